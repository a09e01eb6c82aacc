#!/usr/bin/env python3
"""Makes the sounds and the music of the two mini-games with sox.

    make_game_sounds.py --out <public dir>

The games are louder and brighter than the word screens: a pop is a burst and a sparkle, a
win a fanfare. A loss is a soft, friendly falling tune, never a buzzer. Four music loops:
three bouncy ones for the balloon game (one per background) and a hopping one for the moles.
"""

import argparse
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_effects import NOTE, RATE, figure, level_mp3, music_loop, sox  # noqa: E402

EFFECT_RMS = -19.0
WIN_RMS = -17.0
SOFT_RMS = -22.0
CLICK_RMS = -24.0
GAME_MUSIC_RMS = -25.0

BRIGHT = ["lowpass", "8000", "reverb", "25", "50", "40", "100", "10", "pad", "0", "0.1"]
SOFT = ["lowpass", "2500", "reverb", "20", "50", "30", "100", "5", "pad", "0", "0.08"]


def noise_burst(path, length, low, high):
    """A short filtered noise burst: the pop of a balloon, the thump of a hammer."""
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", path, "synth", "%.3f" % length, "pinknoise",
        "sinc", "%d-%d" % (low, high), "fade", "l", "0.002", "%.3f" % length, "%.3f" % (length * 0.9))


def with_figure(tmp, name, burst, notes, note_len, post, mp3, rms):
    parts = []
    if burst:
        b = os.path.join(tmp, name + "-burst.wav")
        noise_burst(b, *burst)
        parts.append(b)
    if notes:
        fig = figure(tmp, name, notes, note_len, 0.2, ["channels", "1"])
        parts.append(fig)
    raw = os.path.join(tmp, name + "-mix.wav")
    if len(parts) == 1:
        sox(parts[0], raw, *post)
    else:
        sox("-m", "-v", "1", parts[0], "-v", "0.8", parts[1], raw, *post)
    level_mp3(raw, mp3, rms, tmp)


def make_effects(tmp, out):
    def mp3(name):
        return os.path.join(out, name)

    # "Ready... ready... go!": two bleeps and a high long one.
    with_figure(tmp, "readygo", None, [("C5", 0.0), ("C5", 0.5), ("G5", 1.0), ("C6", 1.0)], 0.6,
                BRIGHT, mp3("readygo.mp3"), EFFECT_RMS)
    # A pop and a sparkle going up.
    with_figure(tmp, "boom", (0.09, 300, 6000), [("E5", 0.04), ("G5", 0.09), ("C6", 0.14)], 0.3,
                BRIGHT, mp3("boom.mp3"), EFFECT_RMS)
    # A wrong balloon: a small pop and a soft "uh-oh".
    with_figure(tmp, "miss", (0.06, 200, 3000), [("E4", 0.05), ("C4", 0.22)], 0.28, SOFT,
                mp3("miss.mp3"), SOFT_RMS)
    # The right balloon got away: a falling whistle.
    with_figure(tmp, "Miss", None, [(("G5", "C5"), 0.0)], 0.5, SOFT, mp3("Miss.mp3"), SOFT_RMS)
    # Two clicks: the result window's round tick and the pause window's softer one.
    for name, sweep, length in (("button", "1500:800", 0.06), ("Button", "600:950", 0.08)):
        raw = os.path.join(tmp, name + "-raw.wav")
        sox("-n", "-r", RATE, "-c", "1", "-b", "16", raw, "synth", length, "sine", sweep,
            "fade", "l", "0.003", length, length * 0.85, "lowpass", "5000", "pad", "0.005", "0.02")
        level_mp3(raw, mp3(name + ".mp3"), CLICK_RMS, tmp)
    # A fanfare for a win; a gentle "never mind" for a loss.
    with_figure(tmp, "win", None, [("C5", 0.0), ("E5", 0.12), ("G5", 0.24), ("C6", 0.36), ("G5", 0.56),
                                   ("C6", 0.7), ("E5", 0.7), ("G5", 0.7)], 0.7, BRIGHT, mp3("win.mp3"),
                WIN_RMS)
    with_figure(tmp, "lose", None, [("G4", 0.0), ("E4", 0.25), ("D4", 0.5), ("C4", 0.75), ("E4", 0.75)],
                0.5, SOFT, mp3("lose.mp3"), SOFT_RMS)
    # The moles: the hammer's thump, a ding for the right letters, a boing for a wrong one,
    # and a little tune when the clock runs out.
    with_figure(tmp, "ddshit", (0.12, 60, 900), None, 0, ["lowpass", "1200", "pad", "0", "0.05"],
                mp3("ddshit.mp3"), EFFECT_RMS)
    with_figure(tmp, "ddsright", None, [("G5", 0.0), ("C6", 0.1), ("E5", 0.1)], 0.45, BRIGHT,
                mp3("ddsright.mp3"), EFFECT_RMS)
    with_figure(tmp, "ddswrong", None, [(("A4", "E4"), 0.0), (("E4", "A3"), 0.18)], 0.3, SOFT,
                mp3("ddswrong.mp3"), SOFT_RMS)
    with_figure(tmp, "ddsend", None, [("C5", 0.0), ("D5", 0.15), ("E5", 0.3), ("G5", 0.45), ("C6", 0.6),
                                      ("E5", 0.6)], 0.6, BRIGHT, mp3("ddsend.mp3"), EFFECT_RMS)


# Four loops of 8 bars: quicker than the home music, in major keys, a tune that hops.
LOOPS = [
    ("gamebg1.mp3", [("C3", "E3", "G3", "C4"), ("F2", "A3", "C4", "F4"), ("G2", "B3", "D4", "G4"),
                     ("C3", "E3", "G3", "C4")],
     ["C5 E5 G5 E5 C5 E5 G5 -", "A5 G5 F5 A5 C6 - A5 -", "G5 F5 D5 F5 G5 - D5 -", "E5 G5 C6 G5 E5 - C5 -",
      "C5 D5 E5 G5 A5 G5 E5 -", "F5 A5 C6 A5 F5 - D5 -", "D5 G5 B4 D5 G5 F5 D5 -", "C5 E5 G5 C6 G5 - - -"]),
    ("gamebg2.mp3", [("F2", "A3", "C4", "F4"), ("C3", "E3", "G3", "C4"), ("A2", "C3", "E3", "A3"),
                     ("G2", "B3", "D4", "G4")],
     ["F5 A5 C6 A5 F5 - C5 -", "E5 G5 C6 G5 E5 - G5 -", "A5 E5 C5 E5 A5 - E5 -", "G5 D5 B4 D5 G5 - - -",
      "C6 A5 F5 A5 C6 - A5 -", "G5 E5 C5 E5 G5 - E5 -", "E5 A5 C6 A5 E5 - C5 -", "D5 G5 B4 D5 G5 - - -"]),
    ("gamebg3.mp3", [("A2", "C3", "E3", "A3"), ("F2", "A3", "C4", "F4"), ("C3", "E3", "G3", "C4"),
                     ("G2", "B3", "D4", "G4")],
     ["E5 - A5 - C6 - A5 -", "F5 - A5 - C6 - F5 -", "E5 - G5 - C6 - G5 -", "D5 - G5 - B4 - - -",
      "A5 G5 E5 - A5 G5 E5 -", "F5 E5 C5 - F5 A5 C6 -", "G5 E5 C5 E5 G5 - C6 -", "B4 D5 G5 - - - - -"]),
    ("ddsgamebg.mp3", [("C3", "E3", "G3", "C4"), ("G2", "B3", "D4", "G4"), ("A2", "C3", "E3", "A3"),
                       ("F2", "A3", "C4", "F4")],
     ["C5 - G5 - E5 G5 C6 -", "B4 - D5 - G5 D5 B4 -", "C5 - E5 - A5 E5 C5 -", "A4 - C5 - F5 C5 A4 -",
      "C5 E5 G5 E5 C6 - G5 -", "D5 G5 B4 G5 D5 - B4 -", "E5 A5 C6 A5 E5 - C5 -", "F5 C5 A4 C5 F5 - - -"]),
]


def make_music(tmp, out):
    for name, chords, tune in LOOPS:
        # 144 beats a minute, eight to a bar: a bar of 1.67 s, a loop of 13 s.
        music_loop(tmp, os.path.join(out, name), chords, tune, 60.0 / 144 * 4, 60.0 / 144 / 2,
                   pluck_vol=0.4, pad_vol=0.18, rms=GAME_MUSIC_RMS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="veltaro-game-sounds-") as tmp:
        make_effects(tmp, args.out)
        make_music(tmp, args.out)
    print("game sounds: %d effects, %d music loops" % (16, len(LOOPS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
