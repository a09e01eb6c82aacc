#!/usr/bin/env python3
"""How evenly loud the recordings are: the level of the speech alone (levels.speech_rms)
of every word, example and listening recording, by kind, with the spread from the quietest
to the loudest.

    loudness.py <public dir>
"""

import os
import statistics
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels  # noqa: E402

KINDS = (("words", "sound"), ("examples", "lijusound"), ("listening", "listen"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().split("\n\n")[1])
    public = sys.argv[1]
    every = []
    for kind, folder in KINDS:
        found = []
        for root, _dirs, files in os.walk(os.path.join(public, folder)):
            found += [levels.speech_rms(os.path.join(root, name)) for name in files if name.endswith(".mp3")]
        if found:
            print("%-9s %3d files, speech level %.1f dB (%.1f to %.1f)"
                  % (kind, len(found), statistics.mean(found), min(found), max(found)))
        every += found
    if every:
        print("all       %3d files, spread %.1f dB, standard deviation %.2f dB"
              % (len(every), max(every) - min(every), statistics.pstdev(every)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
