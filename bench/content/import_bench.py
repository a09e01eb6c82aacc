#!/usr/bin/env python3
"""Times veltaro-import on a generated list of 500 words (50 units of ten).

    bench/content/import_bench.py [-j N] [--words N]

The words are made-up syllables, so the voice says them from its own letter-to-sound rules
(no transcriptions are given); each has a Chinese meaning of its own and an example. The
list is imported twice: first with an empty recording cache (every word and example
spoken: the figure that counts), then again with the cache filled (only databases and the
archive). Not run by ./test.
"""

import argparse
import itertools
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
IMPORTER = os.path.join(ROOT, "tools", "content", "import_book.py")
CHARACTERS = "山水花鸟鱼虫云雨风雪日月星光天地人口手足木林森田土石火金"
CONSONANTS = "bdfgklmnprstvz"
VOWELS = "aeiou"


def word_list(count):
    syllables = [c + v for c in CONSONANTS for v in VOWELS]
    words = ("".join(p) for p in itertools.permutations(syllables, 2))
    meanings = ("".join(p) for p in itertools.permutations(CHARACTERS, 2))
    lines = ["unit\tword\tmeaning\texample\ttranslation"]
    for i, (word, meaning) in enumerate(zip(words, meanings)):
        if i == count:
            break
        lines.append("%d\t%s\tn. %s\tI can say %s.\t我会说%s。" % (i // 10 + 1, word, meaning, word, meaning))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-j", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--words", type=int, default=500)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="veltaro-import-bench-") as tmp:
        path = os.path.join(tmp, "list.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(word_list(args.words))
        for run in ("cold cache", "warm cache"):
            start = time.monotonic()
            result = subprocess.run([sys.executable, "-B", IMPORTER, path, "--title", "Bench英语",
                                     "--grade", "5", "--out", os.path.join(tmp, "book"),
                                     "--cache", os.path.join(tmp, "cache"), "-j", str(args.j)],
                                    capture_output=True, text=True)
            seconds = time.monotonic() - start
            if result.returncode != 0:
                print(result.stderr, file=sys.stderr)
                return 1
            size = os.path.getsize(os.path.join(tmp, "book", "book.tar"))
            print("%s: %d words, %d jobs at once: %.1f s, archive %.2f MB"
                  % (run, args.words, args.j, seconds, size / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
