#!/usr/bin/env python3
"""Measures every installed candidate voice on the same words and sentences.

    compare_voices.py [--finished]

For each voice: speaking rate (syllables a second), median pitch, loudness (RMS), the
share of energy in the 1-4 kHz band that carries consonants (clarity), the share above
6 kHz (hiss and buzz) and the time to synthesise. With --finished the figures are taken
after the pipeline's after-treatment. Prints a Markdown table.
"""

import argparse
import array
import os
import subprocess
import sys
import tempfile
import time
import wave

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voices  # noqa: E402

# Syllable counts are written by hand, to measure the rate.
SAMPLES = [
    ("elephant", 3),
    ("Good afternoon", 4),
    ("strawberry", 3),
    ("Good morning, boys and girls.", 6),
    ("I have a red pen and a yellow pencil.", 11),
    ("What's the weather like today?", 7),
]


def _sox_rms_db(wav, *effects):
    out = subprocess.run(["sox", wav, "-n"] + list(effects) + ["stats"],
                         capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("RMS lev dB"):
            return float(line.split()[3])
    return float("nan")


def _pitch_hz(wav):
    """Median F0 of voiced 40 ms frames by autocorrelation (70-400 Hz)."""
    with wave.open(wav) as w:
        rate = w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    frame = int(rate * 0.04)
    lo, hi = rate // 400, rate // 70
    found = []
    for start in range(0, len(data) - frame - hi, frame):
        x = data[start : start + frame + hi]
        energy = sum(v * v for v in x[:frame])
        if energy < frame * 1500 ** 2:
            continue
        best, best_lag = 0.0, 0
        for lag in range(lo, hi, 2):
            c = sum(x[i] * x[i + lag] for i in range(0, frame, 2))
            if c > best:
                best, best_lag = c, lag
        if best > 0.45 * energy / 2 and best_lag:
            found.append(rate / best_lag)
    found.sort()
    return found[len(found) // 2] if found else float("nan")


def measure(name, finished):
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        seconds = syllables = 0.0
        spent = 0.0
        pitch, rms, clarity, hiss = [], [], [], []
        for i, (text, count) in enumerate(SAMPLES):
            raw = os.path.join(tmp, "%d.wav" % i)
            began = time.monotonic()
            voices.synthesise(name, text, raw)
            spent += time.monotonic() - began
            wav = raw
            if finished:
                wav = os.path.join(tmp, "%d-f.wav" % i)
                voices.finish(raw, wav)
            # 16-bit mono for the pitch reader.
            mono = os.path.join(tmp, "%d-m.wav" % i)
            subprocess.run(["sox", wav, "-b", "16", "-c", "1", "-r", "16000", mono], check=True)
            trimmed = os.path.join(tmp, "%d-t.wav" % i)
            subprocess.run(["sox", mono, trimmed, "silence", "1", "0.02", "1%", "reverse",
                            "silence", "1", "0.02", "1%", "reverse"], check=True)
            with wave.open(trimmed) as w:
                seconds += w.getnframes() / w.getframerate()
            syllables += count
            total = _sox_rms_db(mono)
            rms.append(total)
            clarity.append(_sox_rms_db(mono, "sinc", "1000-4000") - total)
            hiss.append(_sox_rms_db(wav, "sinc", "6000") - _sox_rms_db(wav))
            pitch.append(_pitch_hz(mono))
        pitch = [p for p in pitch if p == p]
        rows = [name,
                "%.1f" % (syllables / seconds),
                "%.0f" % (sorted(pitch)[len(pitch) // 2] if pitch else float("nan")),
                "%.1f" % (sum(rms) / len(rms)),
                "%.1f" % (sum(clarity) / len(clarity)),
                "%.1f" % (sum(hiss) / len(hiss)),
                "%.2f" % (spent / len(SAMPLES))]
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--finished", action="store_true")
    parser.add_argument("voices", nargs="*")
    args = parser.parse_args()
    names = args.voices or list(voices.VOICES)
    print("| voice | syllables/s | pitch Hz | RMS dB | 1-4 kHz dB | >6 kHz dB | s/item |")
    print("|---|---|---|---|---|---|---|")
    for name in names:
        if not voices.available(name):
            print("| %s | (not installed) ||||||" % name)
            continue
        print("| " + " | ".join(measure(name, args.finished)) + " |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
