#!/usr/bin/env python3
"""Refuses textbook content the program could not use.

    check_content.py --content resources/content [--public <built public dir>]
                     [--art resources/art/svg]

Checks the content files (every field present, no word twice in a unit, phonetics between
slashes with the stress and length marks where they belong, Chinese inside GB2312, texts
within the loader's limits, nothing a test question or a game would mistake for another)
with --art, that every word has its picture, and, with --public, that the sound pipeline
produced every recording the program will look for, and every effect. Exits 1 listing every problem.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import textbook  # noqa: E402

EFFECTS = (["button_sound.wav", "button_sound2.wav", "Background.mp3"]
           + ["select_true%d.mp3" % i for i in range(1, 7)]
           + ["select_false%d.mp3" % i for i in range(1, 8)])

# Anything shorter is no recording of a word: a frame header and a few frames at least.
MIN_MP3_BYTES = 1000


def is_mp3(path):
    with open(path, "rb") as f:
        head = f.read(4)
    if head[:3] == b"ID3":
        return True
    return len(head) == 4 and head[0] == 0xFF and (head[1] & 0xE0) == 0xE0


def is_wav(path):
    with open(path, "rb") as f:
        head = f.read(12)
    return head[:4] == b"RIFF" and head[8:12] == b"WAVE"


def check_sounds(book, public):
    problems = []
    for text, target in textbook.sound_jobs(book):
        path = os.path.join(public, target)
        if not os.path.isfile(path):
            problems.append("no recording %s of %r" % (target, text))
        elif os.path.getsize(path) < MIN_MP3_BYTES or not is_mp3(path):
            problems.append("%s is no MP3 recording of %r" % (target, text))
    for name in EFFECTS:
        path = os.path.join(public, name)
        if not os.path.isfile(path):
            problems.append("effect %s missing" % name)
        elif not (is_wav(path) if name.endswith(".wav") else is_mp3(path)):
            problems.append("effect %s is not a %s file" % (name, name.rsplit(".", 1)[1]))
    return problems


def check_pictures(book, art):
    """Every word has its picture among the art's sources (word card and meaning choice)."""
    problems = []
    for w in book.all_words():
        name = textbook.picture_name(w.word) + ".svg"
        if not os.path.isfile(os.path.join(art, name)):
            problems.append("%s: no picture %s of %r" % (w.where, name, w.word))
    return problems


def check(content, public=None, art=None):
    """Every problem found, as lines; empty when the content is sound."""
    try:
        book = textbook.read_book(content)
    except textbook.ContentError as e:
        return str(e).split("\n")
    problems = check_pictures(book, art) if art else []
    return problems + (check_sounds(book, public) if public else [])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--content", required=True)
    parser.add_argument("--public")
    parser.add_argument("--art", help="the folder of the pictures' sources (resources/art/svg)")
    args = parser.parse_args()
    problems = check(args.content, args.public, args.art)
    if problems:
        print("textbook content refused (%d problems):" % len(problems))
        for p in problems:
            print("  " + p)
        return 1
    print("textbook content accepted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
