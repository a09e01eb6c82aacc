"""Loudness matching with sox: every recording and effect is brought to a target RMS level,
never letting its peak go above a ceiling, so nothing jumps out at a child's ears.

Speech is measured over the speech alone: a short word has as much quiet lead and tail as
a sentence, and an RMS over the whole file would count that quiet and lift the word above
the sentences."""

import array
import math
import subprocess
import sys

# Frames of 20 ms count as speech when they are within 30 dB of the loudest frame and above
# the noise floor of a synthetic recording.
FRAME_SECONDS = 0.02
SPEECH_GATE_DB = 30.0
FLOOR_DB = -60.0
_RATE = 16000

PEAK_CEILING_DB = -1.0


def stats(path):
    """RMS and peak level in dBFS as sox reports them."""
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True).stderr
    rms = peak = None
    for line in out.splitlines():
        if line.startswith("RMS lev dB"):
            rms = float(line.split()[3])
        elif line.startswith("Pk lev dB"):
            peak = float(line.split()[3])
    if rms is None or peak is None:
        raise RuntimeError("sox could not measure %s" % path)
    return rms, peak


def speech_rms(path):
    """RMS in dBFS over the frames that hold speech (the gate above); the whole file's RMS
    when no frame passes."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(_RATE), "-c", "1", "-b", "16",
                          "-e", "signed", "-L", "-"], capture_output=True, check=True).stdout
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    size = int(_RATE * FRAME_SECONDS)
    frames = []
    for start in range(0, len(samples) - size + 1, size):
        frames.append(sum(v * v for v in samples[start : start + size]) / size)
    levels = [10 * math.log10(e / 32768.0**2) if e > 0 else -200.0 for e in frames]
    if not levels:
        return stats(path)[0]
    gate = max(max(levels) - SPEECH_GATE_DB, FLOOR_DB)
    kept = [e for e, db in zip(frames, levels) if db >= gate]
    return 10 * math.log10(sum(kept) / len(kept) / 32768.0**2)


def level(src, dst, target_rms_db, extra=(), speech=False):
    """Writes src to dst with its RMS at target_rms_db (or lower when the peak would clip);
    with speech=True the RMS is that of the speech alone (speech_rms)."""
    rms, peak = stats(src)
    if speech:
        rms = speech_rms(src)
    gain = min(target_rms_db - rms, PEAK_CEILING_DB - peak)
    subprocess.run(["sox", src, dst] + list(extra) + ["gain", "%.2f" % gain], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def encode_mp3(wav, mp3, bitrate=48):
    """MP3 with lame: mono, constant bit rate (small and starts instantly on any player)."""
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), "-q", "2", wav, mp3],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
