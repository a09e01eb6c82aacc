#!/usr/bin/env python3
"""Compiles the authored textbook into the four packaged word databases.

    build_databases.py --content resources/content --out <public dir> [--jobs <tsv>]
                       [--lexicon <tsv>]

Writes ovra.db, <book>.db, <book>l.db and liju.db into the output folder (each built
under a temporary name and moved into place, so a failed run leaves the old files), and,
with --jobs, the list of recordings the speech step must produce (text, then path under
the output folder, tab-separated), and with --lexicon the book's own pronunciations (a
spoken word, then its IPA) that the voice is to use.

The program reads every table with "select *" and addresses columns by position, so the
column order below is the file format; the names are those its queries use (ID, SME, CA,
Format, Word) plus descriptive names for the rest.
"""

import argparse
import os
import sqlite3
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import textbook  # noqa: E402

OVRA_SCHEMA = """
CREATE TABLE main (
  ID INTEGER PRIMARY KEY,  -- 0: the row the program reads is '1'
  Title TEXT NOT NULL,     -- 1: series title, encoded
  Book INTEGER NOT NULL,   -- 2: book number: names <book>.db and <book>l.db
  UpID INTEGER NOT NULL    -- 3: curriculum ID of the up volume; the down one is UpID + 1
);
"""

CURRICULUM_SCHEMA = """
CREATE TABLE curriculum (
  ID INTEGER PRIMARY KEY,  -- 0: curriculum ID
  Code TEXT NOT NULL,      -- 1: volume code = encoded volume title; SME of its rows
  Units INTEGER NOT NULL,  -- 2: number of units
  Title TEXT NOT NULL      -- 3: the volume title in plain UTF-8, for people reading the file
);
"""

BOOK_WORD_SCHEMA = """
CREATE TABLE word (
  ID INTEGER PRIMARY KEY,  -- 0: row order = teaching order
  SME TEXT NOT NULL,       -- 1: volume code
  Format TEXT NOT NULL,    -- 2: the English word, also the new-word book's key
  CA TEXT NOT NULL,        -- 3: unit number as text, 1-based
  Position INTEGER NOT NULL, -- 4: 1-based place of the word in its unit
  Meaning TEXT NOT NULL,   -- 5: Chinese meaning, encoded; the program shows it up to '&'
  Speech TEXT NOT NULL,    -- 6: part of speech ("n.", "adj.", ...)
  Phonetic TEXT NOT NULL   -- 7: IPA between slashes, UTF-8
);
CREATE INDEX word_unit ON word (SME, CA);
CREATE INDEX word_format ON word (Format);
CREATE TABLE unit (
  ID INTEGER PRIMARY KEY,  -- 0: row order
  SME TEXT NOT NULL,       -- 1: volume code
  CA TEXT NOT NULL,        -- 2: unit number as text, 1-based
  Title TEXT NOT NULL      -- 3: the unit's theme ("Hello!"), UTF-8, shown under its label
);
CREATE INDEX unit_volume ON unit (SME, CA);
"""

LISTEN_WORD_SCHEMA = """
CREATE TABLE word (
  ID INTEGER PRIMARY KEY,  -- 0: row order
  Sentence TEXT NOT NULL,  -- 1: the sentence in standard Base64
  SME TEXT NOT NULL,       -- 2: volume code
  CA TEXT NOT NULL,        -- 3: unit number as text, 1-based
  Chinese TEXT NOT NULL    -- 4: its Chinese text, UTF-8, shown as it stands
);
CREATE INDEX word_unit ON word (SME, CA);
"""

LIJU_SCHEMA = """
CREATE TABLE word (
  ID INTEGER PRIMARY KEY,  -- 0
  Word TEXT NOT NULL UNIQUE, -- 1: the English word the example belongs to
  BookKey TEXT NOT NULL,   -- 2: the book the example was written for
  Example TEXT NOT NULL,   -- 3: example sentence, plain ASCII
  Chinese TEXT NOT NULL    -- 4: its translation, UTF-8, shown as it stands
);
"""


def _create(path, schema, fill):
    tmp = path + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    try:
        db.executescript(schema)
        fill(db)
        db.commit()
    finally:
        db.close()
    os.replace(tmp, path)


def _fill_curriculum(db, book):
    for volume in book.volumes:
        db.execute(
            "INSERT INTO curriculum VALUES (?, ?, ?, ?)",
            (volume.curriculum_id, textbook.encode_text(volume.title), len(volume.units), volume.title),
        )


def _fill_book_words(db, book):
    _fill_curriculum(db, book)
    for volume in book.volumes:
        code = textbook.encode_text(volume.title)
        for unit in volume.units:
            db.execute("INSERT INTO unit (SME, CA, Title) VALUES (?, ?, ?)",
                       (code, str(unit.number), unit.title))
            for position, w in enumerate(unit.words, start=1):
                db.execute(
                    "INSERT INTO word (SME, Format, CA, Position, Meaning, Speech, Phonetic)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?)",
                    (code, w.word, str(unit.number), position, textbook.encode_text(w.meaning),
                     w.part_of_speech, w.phonetic),
                )


def _fill_listening(db, book):
    _fill_curriculum(db, book)
    for volume in book.volumes:
        code = textbook.encode_text(volume.title)
        for unit in volume.units:
            for item in unit.listens:
                db.execute(
                    "INSERT INTO word (Sentence, SME, CA, Chinese) VALUES (?, ?, ?, ?)",
                    (textbook.encode_sentence(item.sentence), code, str(unit.number), item.chinese),
                )


def _fill_examples(db, book):
    for w in book.all_words():
        db.execute(
            "INSERT INTO word (Word, BookKey, Example, Chinese) VALUES (?, ?, ?, ?)",
            (w.word, book.key, w.example, w.translation),
        )


def build(book, out):
    os.makedirs(out, exist_ok=True)
    _create(
        os.path.join(out, "ovra.db"),
        OVRA_SCHEMA,
        lambda db: db.execute(
            "INSERT INTO main VALUES (1, ?, ?, ?)",
            (textbook.encode_text(book.series), book.number, book.up_id),
        ),
    )
    _create(os.path.join(out, "%d.db" % book.number), CURRICULUM_SCHEMA + BOOK_WORD_SCHEMA,
            lambda db: _fill_book_words(db, book))
    _create(os.path.join(out, "%dl.db" % book.number), CURRICULUM_SCHEMA + LISTEN_WORD_SCHEMA,
            lambda db: _fill_listening(db, book))
    _create(os.path.join(out, "liju.db"), LIJU_SCHEMA, lambda db: _fill_examples(db, book))


def write_jobs(book, path):
    _write_if_changed(path, "".join("%s\t%s\n" % job for job in textbook.sound_jobs(book)))


def write_lexicon(book, path):
    lexicon = textbook.pronunciations(book)
    _write_if_changed(path, "".join("%s\t%s\n" % (t, lexicon[t]) for t in sorted(lexicon)))


def _write_if_changed(path, text):
    # Left untouched when nothing changed, so the speech step is not woken for nothing.
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--content", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--jobs")
    parser.add_argument("--lexicon")
    args = parser.parse_args()
    try:
        book = textbook.read_book(args.content)
    except textbook.ContentError as e:
        print("textbook content refused:\n" + str(e), file=sys.stderr)
        return 1
    build(book, args.out)
    if args.jobs:
        write_jobs(book, args.jobs)
    if args.lexicon:
        write_lexicon(book, args.lexicon)
    print("wrote %s: book %d (key %s), %d words, %d listening sentences"
          % (args.out, book.number, book.key, sum(1 for _ in book.all_words()),
             sum(1 for _ in book.all_listens())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
