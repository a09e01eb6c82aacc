"""Loudness matching with sox: every recording and effect is brought to a target RMS level,
never letting its peak go above a ceiling, so nothing jumps out at a child's ears."""

import subprocess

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


def level(src, dst, target_rms_db, extra=()):
    """Writes src to dst with its RMS at target_rms_db (or lower when the peak would clip)."""
    rms, peak = stats(src)
    gain = min(target_rms_db - rms, PEAK_CEILING_DB - peak)
    subprocess.run(["sox", src, dst] + list(extra) + ["gain", "%.2f" % gain], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def encode_mp3(wav, mp3, bitrate=48):
    """MP3 with lame: mono, constant bit rate (small and starts instantly on any player)."""
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), "-q", "2", wav, mp3],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
