#!/usr/bin/env python3
"""Makes the program's effects and its background music with sox.

    make_effects.py --out <public dir> [--stamp FILE]

Every sound is built from soft tones (sines with a little second harmonic, bell-like
decays, plucked strings): a right answer is a bright rising major figure, a wrong one a
soft falling "uh-oh", a button a short round tick. Nothing uses square or saw waves, and
all are brought to matched levels (levels.py), the music quieter than speech.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels  # noqa: E402

RATE = "44100"

# Loudness targets (RMS dBFS). Speech sits at -18; feedback a little under it, clicks and
# music well under it so they never cover a word.
RIGHT_RMS = -20.0
WRONG_RMS = -22.0
BUTTON_RMS = -24.0
MUSIC_RMS = -27.0

NOTE = {  # equal temperament, A4 = 440 Hz
    "A3": 220.00, "Bb3": 233.08, "B3": 246.94, "C4": 261.63, "D4": 293.66, "Eb4": 311.13,
    "E4": 329.63, "F4": 349.23, "G4": 392.00, "A4": 440.00, "B4": 493.88, "C5": 523.25,
    "D5": 587.33, "E5": 659.25, "F#5": 739.99, "F5": 698.46, "G5": 783.99, "A5": 880.00,
    "C6": 1046.50, "D6": 1174.66, "F6": 1396.91, "G3": 196.00, "F3": 174.61, "C3": 130.81,
    "E3": 164.81, "A2": 110.00, "F2": 87.31, "G2": 98.00, "C2": 65.41,
}

# Right answers: (note, start in seconds) figures, all rising, all major.
RIGHT = [
    [("C5", 0.00), ("E5", 0.08), ("G5", 0.16), ("C6", 0.24)],
    [("G4", 0.00), ("C5", 0.10), ("E5", 0.20), ("C5", 0.30), ("E5", 0.30), ("G5", 0.30)],
    [("G5", 0.00), ("C6", 0.14)],
    [("C5", 0.00), ("E5", 0.00), ("G5", 0.00), ("C6", 0.16)],
    [("F5", 0.00), ("A5", 0.06), ("C6", 0.12), ("F6", 0.18)],
    [("D5", 0.00), ("F#5", 0.09), ("A5", 0.18), ("D6", 0.27)],
]

# Wrong answers: soft falling figures; a pair of numbers is a slide from one to the other.
WRONG = [
    [("E4", 0.00), ("C4", 0.20)],
    [("G4", 0.00), ("Eb4", 0.20)],
    [(("A4", "C4"), 0.00)],
    [("D4", 0.00), ("B3", 0.18)],
    [("A3", 0.00), ("A3", 0.22)],
    [("C4", 0.00), (("A3", "G3"), 0.20)],
    [("F4", 0.00), ("D4", 0.14), ("Bb3", 0.28)],
]


def sox(*args):
    subprocess.run(["sox"] + [str(a) for a in args], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def tone(path, freq, length, decay="l", harmonic=0.15, start=0.0):
    """A sine with a little second harmonic, a 5 ms attack and a decay to silence.
    freq may be a pair (slide from, to)."""
    if isinstance(freq, tuple):
        a, b = freq
        gens = ["sine", "%.2f:%.2f" % (a, b), "sine", "%.2f:%.2f" % (2 * a, 2 * b)]
    else:
        gens = ["sine", "%.2f" % freq, "sine", "%.2f" % (2 * freq)]
    sox("-n", "-r", RATE, "-c", "2", "-b", "16", path, "synth", "%.3f" % length, *gens,
        "remix", "1v%.2f,2v%.2f" % (1 - harmonic, harmonic),
        "fade", decay, "0.005", "%.3f" % length, "%.3f" % (length * 0.92),
        "pad", "%.3f" % start, "0")


def mix(paths, out):
    if len(paths) == 1:
        sox(paths[0], out)
        return
    args = []
    for p in paths:
        args += ["-v", "1", p]
    sox("-m", *args, out)


def figure(tmp, name, notes, length, harmonic, post):
    parts = []
    for i, (note, start) in enumerate(notes):
        freq = tuple(NOTE[n] for n in note) if isinstance(note, tuple) else NOTE[note]
        part = os.path.join(tmp, "%s-%d.wav" % (name, i))
        tone(part, freq, length, harmonic=harmonic, start=start)
        parts.append(part)
    raw = os.path.join(tmp, name + "-raw.wav")
    mix(parts, raw)
    done = os.path.join(tmp, name + "-done.wav")
    sox(raw, done, *post)
    return done


def make_feedback(tmp, out):
    for i, notes in enumerate(RIGHT, start=1):
        wav = figure(tmp, "true%d" % i, notes, 0.55, 0.2,
                     ["lowpass", "7000", "reverb", "25", "50", "40", "100", "10", "pad", "0", "0.1"])
        level_mp3(wav, os.path.join(out, "select_true%d.mp3" % i), RIGHT_RMS, tmp)
    for i, notes in enumerate(WRONG, start=1):
        slide = any(isinstance(n, tuple) for n, _ in notes)
        wav = figure(tmp, "false%d" % i, notes, 0.42 if slide else 0.3, 0.1,
                     ["lowpass", "2500", "tremolo", "7", "25", "reverb", "20", "50", "30",
                      "100", "5", "pad", "0", "0.08"])
        level_mp3(wav, os.path.join(out, "select_false%d.mp3" % i), WRONG_RMS, tmp)


def make_answer_cues(tmp, out):
    # A piece put in its place: one short bright ping, lighter than a word's fanfare.
    wav = figure(tmp, "true", [("E5", 0.00), ("A5", 0.05)], 0.3, 0.2,
                 ["lowpass", "8000", "reverb", "15", "50", "30", "100", "5", "pad", "0", "0.05"])
    level_mp3(wav, os.path.join(out, "select_true.mp3"), RIGHT_RMS, tmp)
    # The time ran out: a soft low double tone.
    wav = figure(tmp, "timeout", [("C4", 0.00), ("G3", 0.24)], 0.36, 0.1,
                 ["lowpass", "2000", "reverb", "20", "50", "30", "100", "5", "pad", "0", "0.08"])
    level_mp3(wav, os.path.join(out, "select_false.mp3"), WRONG_RMS, tmp)
    # The last seconds: a wooden tick, one a second.
    raw = os.path.join(tmp, "time-raw.wav")
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", raw, "synth", "0.05", "sine", "1800:1200",
        "fade", "l", "0.002", "0.05", "0.04", "lowpass", "4000", "pad", "0.005", "0.05")
    level_mp3(raw, os.path.join(out, "time.mp3"), BUTTON_RMS, tmp)


def make_buttons(tmp, out):
    # A round tick that falls in pitch, and a softer upward "bloop" for the second button.
    for name, sweep, length in (("button_sound", "1400:700", 0.06), ("button_sound2", "520:880", 0.09)):
        raw = os.path.join(tmp, name + "-raw.wav")
        sox("-n", "-r", RATE, "-c", "1", "-b", "16", raw, "synth", length, "sine", sweep,
            "fade", "l", "0.003", length, length * 0.85, "lowpass", "5000", "pad", "0.005", "0.02")
        levels.level(raw, os.path.join(out, name + ".wav"), BUTTON_RMS)


# The music: C - Am - F - G, twice, at 120 beats a minute (a chord a bar of 2 s), a soft
# pad under a plucked pentatonic tune. 16 bars = 32 s, and the reverb tail is folded back
# onto the start so the loop has no seam.
CHORDS = [("C3", "E3", "G3", "C4"), ("A2", "C3", "E3", "A3"), ("F2", "A3", "C4", "F4"),
          ("G2", "B3", "D4", "G4")]
TUNE = [
    "E5 G5 A5 G5", "E5 D5 C5 D5", "C5 D5 E5 G5", "D5 - - -",
    "E5 G5 A5 C6", "A5 G5 E5 D5", "C5 A4 C5 D5", "D5 - G4 -",
    "G5 - E5 G5", "A5 G5 E5 C5", "A4 C5 D5 E5", "D5 - B4 -",
    "C5 E5 G5 E5", "A5 G5 E5 C5", "D5 E5 C5 A4", "G4 - - -",
]
BAR = 2.0
BEAT = 0.5


def make_music(tmp, out):
    music_loop(tmp, os.path.join(out, "Background.mp3"), CHORDS, TUNE, BAR, BEAT)


def music_loop(tmp, mp3, chords, tune, bar_s, beat_s, pluck_vol=0.35, pad_vol=0.22, rms=MUSIC_RMS):
    """A seamless loop: a soft pad of one chord a bar under a plucked tune of one note a beat
    ("-" rests), with the reverb tail folded back onto the start."""
    name = os.path.splitext(os.path.basename(mp3))[0]
    parts = []
    bars = len(tune)
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for k, note in enumerate(chord):
            p = os.path.join(tmp, "%s-pad-%d-%d.wav" % (name, bar, k))
            f = NOTE[note]
            sox("-n", "-r", RATE, "-c", "1", "-b", "16", p, "synth", bar_s + 0.4, "sine", "%.2f" % f,
                "fade", "h", "0.35", bar_s + 0.4, "0.7", "vol", "%.2f" % pad_vol if k else "0.3",
                "pad", bar * bar_s, "0")
            parts.append(p)
        for beat, note in enumerate(tune[bar].split()):
            if note == "-":
                continue
            p = os.path.join(tmp, "%s-tune-%d-%d.wav" % (name, bar, beat))
            sox("-n", "-r", RATE, "-c", "1", "-b", "16", p, "synth", "0.9", "pluck", "%.2f" % NOTE[note],
                "fade", "l", "0.005", "0.9", "0.8", "vol", "%.2f" % pluck_vol,
                "pad", bar * bar_s + beat * beat_s, "0")
            parts.append(p)
    # Mix in groups: sox opens every input at once.
    groups = []
    for g in range(0, len(parts), 24):
        gp = os.path.join(tmp, "%s-group-%d.wav" % (name, g))
        mix(parts[g : g + 24], gp)
        groups.append(gp)
    full = os.path.join(tmp, name + "-full.wav")
    mix(groups, full)
    length = bars * bar_s
    wet = os.path.join(tmp, name + "-wet.wav")
    sox(full, wet, "lowpass", "4500", "tremolo", "3", "10", "reverb", "45", "50", "70",
        "pad", "0", "3")
    body = os.path.join(tmp, name + "-body.wav")
    tail = os.path.join(tmp, name + "-tail.wav")
    sox(wet, body, "trim", "0", length)
    sox(wet, tail, "trim", length)
    looped = os.path.join(tmp, name + "-loop.wav")
    sox("-m", "-v", "1", body, "-v", "1", tail, looped, "trim", "0", length)
    level_mp3(looped, mp3, rms, tmp, bitrate=96)


def level_mp3(wav, mp3, target, tmp, bitrate=64):
    leveled = os.path.join(tmp, os.path.basename(mp3) + ".wav")
    levels.level(wav, leveled, target, extra=["channels", "1"])
    part = mp3 + ".part"
    levels.encode_mp3(leveled, part, bitrate)
    os.replace(part, mp3)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="veltaro-effects-") as tmp:
        make_buttons(tmp, args.out)
        make_feedback(tmp, args.out)
        make_answer_cues(tmp, args.out)
        make_music(tmp, args.out)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("effects\n")
    print("effects: 2 buttons, %d right, %d wrong, background music" % (len(RIGHT), len(WRONG)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
