#!/usr/bin/env python3
"""veltaro-import: makes a Veltaro textbook out of a teacher's word list.

    veltaro-import LIST --title TITLE --out DIR [--grade N] [--volumes UP,DOWN]
                   [--up-units K] [--edition NAME] [--number N] [--cache DIR] [-j N]
                   [--check]

LIST is a UTF-8 table, tab-separated (or comma-separated when its name ends in .csv),
whose first line names the columns:

    unit        the unit's number, optionally followed by its theme: "1 My Classroom"
    word        the English word or phrase
    phonetic    optional: its British IPA between slashes, /ˈpensl/
    meaning     part of speech, a space, the Chinese meaning: "n. 铅笔"
    example     an English sentence that uses the word
    translation the sentence in Chinese
    listen      optional: a listening sentence of the unit (a row may hold only this)
    chinese     its Chinese text, with listen
    picture     optional: a PNG or SVG picture of the word, relative to LIST

Units are numbered 1, 2, 3 ... through the list; the first K units (--up-units, half of
them by default) form the up volume, the rest the down volume, each counted again from 1
on the unit maps. A unit with fewer than four listening sentences is given its examples
as further ones.

DIR receives book.tar (the databases, recordings and pictures the program installs),
book.json (what the service lists), cover.png (the entry's picture) and edition.png (the
picture of its edition, should the edition list not name it yet). Every bad row is
reported with its line number and nothing is written; the book is built in a temporary
folder beside DIR and takes DIR's place only when whole.
"""

import argparse
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zlib

sys.dont_write_bytecode = True  # keep the source tree free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import build_databases  # noqa: E402
import textbook  # noqa: E402

SYNTHESIZE = os.path.join(HERE, "..", "speech", "synthesize.py")
COLUMNS = ("unit", "word", "phonetic", "meaning", "example", "translation", "listen", "chinese",
           "picture")
REQUIRED = ("unit", "word", "meaning", "example", "translation")
GRADES = {1: "一", 2: "二", 3: "三", 4: "四", 5: "五", 6: "六"}
NUMBER_WORDS = ("One Two Three Four Five Six Seven Eight Nine Ten Eleven Twelve Thirteen "
                "Fourteen Fifteen Sixteen Seventeen Eighteen Nineteen Twenty").split()
# Deep enough for the white title on the picture to read (4.5:1 and more).
COVER_COLOURS = {1: "#b7472a", 2: "#996000", 3: "#2e7d32", 4: "#1976d2", 5: "#673ab7", 6: "#c62828"}
MANIFEST_FORMAT = 1
PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


class ListError(Exception):
    """Every problem of the list, one a line."""


def read_rows(path):
    """(line number, {column: value}) for every row of the list after its header, and the
    problems of rows that cannot be read as such (the other rows are still checked)."""
    name = os.path.basename(path)
    try:
        with open(path, encoding="utf-8-sig", newline="") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise ListError("%s: cannot be read as UTF-8 text (%s)" % (name, e))
    delimiter = "," if path.lower().endswith(".csv") else "\t"
    reader = csv.reader(io.StringIO(text), delimiter=delimiter)
    problems = []
    try:
        header = next(reader)
    except StopIteration:
        raise ListError("%s: empty list" % name)
    except csv.Error as e:
        raise ListError("%s:1: %s" % (name, e))
    columns = [c.strip().lower() for c in header]
    unknown = [c for c in columns if c not in COLUMNS]
    missing = [c for c in REQUIRED if c not in columns]
    if unknown:
        problems.append("%s:1: unknown column(s) %s (known: %s)" % (name, ", ".join(unknown), ", ".join(COLUMNS)))
    if missing:
        problems.append("%s:1: the header lacks %s" % (name, ", ".join(missing)))
    if len(set(columns)) != len(columns):
        problems.append("%s:1: a column is named twice" % name)
    if problems:
        raise ListError("\n".join(problems))
    rows = []
    try:
        for fields in reader:
            line = reader.line_num
            if not any(f.strip() for f in fields):
                continue
            if len(fields) != len(columns):
                problems.append("%s:%d: %d fields where the header names %d" % (name, line, len(fields), len(columns)))
                continue
            rows.append((line, {c: f.strip() for c, f in zip(columns, fields)}))
    except csv.Error as e:
        problems.append("%s:%d: %s" % (name, reader.line_num, e))
    return rows, problems


def _unit_title(number, theme):
    if theme:
        return theme
    return "Unit " + NUMBER_WORDS[number - 1] if number <= len(NUMBER_WORDS) else "Unit"


def make_book(path, rows, title, grade, volume_titles, up_units, number, problems=()):
    """The book the rows describe; raises ListError with every problem found."""
    name = os.path.basename(path)
    problems = list(problems)
    units = []
    for line, row in rows:
        where = "%s:%d" % (name, line)
        number_text, _, theme = row["unit"].partition(" ")
        if not number_text.isdigit():
            problems.append("%s: unit %r must start with its number" % (where, row["unit"]))
            continue
        unit_number = int(number_text)
        if not units or units[-1].number != unit_number:
            if unit_number != len(units) + 1:
                problems.append("%s: unit %d where unit %d was due (units run 1, 2, 3 ... down the"
                                " list, the rows of a unit together)" % (where, unit_number, len(units) + 1))
                continue
            units.append(textbook.Unit(unit_number, _unit_title(unit_number, theme.strip()), where=where))
        unit = units[-1]
        if theme.strip() and theme.strip() != unit.title:
            problems.append("%s: unit %d is called %r here and %r at %s" % (where, unit_number, theme.strip(), unit.title, unit.where))
        word_fields = [row.get(k, "") for k in ("word", "meaning", "example", "translation")]
        if any(word_fields) or row.get("phonetic") or row.get("picture"):
            empty = [k for k, v in zip(("word", "meaning", "example", "translation"), word_fields) if not v]
            if empty:
                problems.append("%s: the word row lacks %s" % (where, ", ".join(empty)))
            else:
                w = textbook.Word(row["word"], row.get("phonetic", ""), row["meaning"], row["example"],
                                  row["translation"], where=where)
                w.picture = row.get("picture", "")
                unit.words.append(w)
        listen, chinese = row.get("listen", ""), row.get("chinese", "")
        if listen or chinese:
            if not (listen and chinese):
                problems.append("%s: a listening sentence needs both listen and chinese" % where)
            else:
                unit.listens.append(textbook.Listen(listen, chinese, where=where))
    if len(units) < 2:
        problems.append("%s: %d unit(s); a book needs at least two, one for each volume" % (name, len(units)))
        raise ListError(_in_line_order(problems))
    for unit in units:
        _fill_listening(unit)
    split = up_units if up_units else (len(units) + 1) // 2
    if not 1 <= split < len(units):
        problems.append("%s: --up-units %d leaves a volume without units (the list has %d)" % (name, split, len(units)))
        raise ListError(_in_line_order(problems))
    book = textbook.Book(title, number, 2 * grade - 1)
    for index, (volume_title, chosen) in enumerate(zip(volume_titles, (units[:split], units[split:]))):
        volume = textbook.Volume(volume_title, book.up_id + index, where=name)
        for position, unit in enumerate(chosen, start=1):
            unit.number = position
            volume.units.append(unit)
        book.volumes.append(volume)
    problems += textbook.check_book(book, textbook.IMPORTED)
    if problems:
        raise ListError(_in_line_order(problems))
    return book


def _in_line_order(problems):
    def line_of(problem):
        parts = problem.split(":", 2)
        return int(parts[1]) if len(parts) > 2 and parts[1].isdigit() else 0
    return "\n".join(sorted(dict.fromkeys(problems), key=line_of))


def _fill_listening(unit):
    # The listening test plays sentences of the unit; a list without its own takes the
    # examples, which the child has heard on the word cards.
    for w in unit.words:
        if len(unit.listens) >= textbook.MIN_LISTEN_PER_UNIT:
            break
        if not any(item.sentence == w.example for item in unit.listens):
            unit.listens.append(textbook.Listen(w.example, w.translation, where=w.where))


def default_number(title, grade):
    """A book number of its own for the title: the databases and the child's new-word
    book are named after it, so two imported books should not share one."""
    number = 11 + zlib.crc32(title.encode("utf-8")) % 8900
    while any(k in "%d-%d" % (number, grade) for k in ("10-1", "10-2", "10-3")):
        number += 1
    return number


def _pictures(book, list_dir, stage):
    problems = []
    for w in book.all_words():
        if not w.picture:
            continue
        source = os.path.normpath(os.path.join(list_dir, w.picture))
        target = os.path.join(stage, textbook.picture_name(w.word) + ".png")
        if not os.path.isfile(source):
            problems.append("%s: picture %r not found" % (w.where, w.picture))
        elif source.lower().endswith(".svg"):
            result = subprocess.run(["rsvg-convert", "-w", "512", "-h", "512", "--keep-aspect-ratio",
                                     "-o", target, source], capture_output=True, text=True)
            if result.returncode != 0:
                problems.append("%s: picture %r does not render: %s" % (w.where, w.picture, result.stderr.strip()))
        else:
            with open(source, "rb") as f:
                if f.read(8) != PNG_MAGIC:
                    problems.append("%s: picture %r is neither PNG nor SVG" % (w.where, w.picture))
                    continue
            shutil.copyfile(source, target)
    return problems


def _split_title(title):
    """A title such as 'Veltaro课堂英语' as its Latin name and its Chinese rest."""
    for i, ch in enumerate(title):
        if ord(ch) > 0x2E80:
            return (title[:i].strip() or title[i:], title[i:] if title[:i].strip() else "")
    return title, ""


def _cover(book, grade, out, edition=False):
    """The entry's picture: the grade over the title; for the edition list the title's name
    over its Chinese rest."""
    colour = COVER_COLOURS.get(grade, "#1976d2")
    big, small = _split_title(book.series) if edition else (GRADES[grade] + "年级", book.series)
    size = 60 if len(big) <= 8 else max(30, 480 // len(big))
    svg = """<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
  <rect x="4" y="4" width="392" height="292" rx="37" fill="{colour}" stroke="#ffffff" stroke-width="8"/>
  <circle cx="60" cy="60" r="22" fill="#ffffff" opacity="0.35"/>
  <circle cx="340" cy="240" r="33" fill="#ffffff" opacity="0.25"/>
  <text x="200" y="156" font-family="WenQuanYi Micro Hei, sans-serif" font-size="{size}" font-weight="bold" fill="#ffffff" text-anchor="middle">{big}</text>
  <text x="200" y="225" font-family="WenQuanYi Micro Hei, sans-serif" font-size="27" fill="#ffffff" text-anchor="middle">{small}</text>
</svg>
""".format(colour=colour, size=size, big=_escape(big), small=_escape(small))
    source = out + ".svg"
    with open(source, "w", encoding="utf-8") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "-o", out, source], check=True)
    os.remove(source)


def _escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def _speak(book, stage, cache, jobs_count):
    jobs = os.path.join(stage, "..", "speech-jobs.tsv")
    lexicon = os.path.join(stage, "..", "speech-lexicon.tsv")
    build_databases.write_jobs(book, jobs)
    build_databases.write_lexicon(book, lexicon)
    command = [sys.executable, SYNTHESIZE, "--jobs", jobs, "--out", stage, "--cache", cache,
               "--lexicon", lexicon, "-j", str(jobs_count)]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise ListError("speech failed:\n" + (result.stderr or result.stdout).strip())


def _archive(stage, path):
    # Fixed order and times: the same list makes the same archive, and so the same checksum.
    with tarfile.open(path, "w", format=tarfile.USTAR_FORMAT) as tar:
        for root, dirs, files in os.walk(stage):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(root, name)
                info = tar.gettarinfo(full, os.path.relpath(full, stage))
                info.mtime, info.uid, info.gid, info.uname, info.gname, info.mode = 0, 0, 0, "", "", 0o644
                with open(full, "rb") as f:
                    tar.addfile(info, f)


def build(args):
    rows, row_problems = read_rows(args.list)
    grade = args.grade
    volumes = args.volumes.split(",") if args.volumes else \
        [GRADES[grade] + "年级上册", GRADES[grade] + "年级下册"]
    if len(volumes) != 2 or not all(v.strip() for v in volumes):
        raise ListError("--volumes names the up and the down volume: UP,DOWN")
    number = args.number or default_number(args.title, grade)
    book = make_book(args.list, rows, args.title, grade, [v.strip() for v in volumes], args.up_units, number,
                     row_problems)
    if args.check:
        return book, None
    out = os.path.abspath(args.out)
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix="." + os.path.basename(out) + ".", dir=parent)
    try:
        stage = os.path.join(work, "stage")
        os.makedirs(stage)
        problems = _pictures(book, os.path.dirname(os.path.abspath(args.list)), stage)
        if problems:
            raise ListError("\n".join(problems))
        build_databases.build(book, stage)
        cache = args.cache or os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"),
                                           "veltaro-import")
        _speak(book, stage, cache, args.j)
        book_id = "book%d-%d" % (book.number, grade)
        manifest = {
            "format": MANIFEST_FORMAT,
            "id": book_id,
            "title": book.series,
            "edition": args.edition or book.series,
            "grade": grade,
            "key": book.key,
            "volumes": [v.title for v in book.volumes],
            "units": sum(len(v.units) for v in book.volumes),
            "words": sum(1 for _ in book.all_words()),
        }
        text = json.dumps(manifest, ensure_ascii=False, indent=1) + "\n"
        with open(os.path.join(stage, "book.json"), "w", encoding="utf-8") as f:
            f.write(text)
        result = os.path.join(work, "result")
        os.makedirs(result)
        _archive(stage, os.path.join(result, "book.tar"))
        with open(os.path.join(result, "book.json"), "w", encoding="utf-8") as f:
            f.write(text)
        _cover(book, grade, os.path.join(result, "cover.png"))
        _cover(book, grade, os.path.join(result, "edition.png"), edition=True)
        # The old book, if any, goes only once the new one is whole beside it.
        old = None
        if os.path.exists(out):
            old = os.path.join(work, "old")
            os.rename(out, old)
        os.rename(result, out)
        return book, manifest
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="veltaro-import", description=__doc__.split("\n")[0].split(": ", 1)[1],
        epilog="The list's format, the rules a list must keep and an example: docs/content.md.")
    parser.add_argument("list", metavar="LIST", help="the word list (.tsv or .csv, UTF-8, with a header line)")
    parser.add_argument("--title", required=True, help="the series title the program shows, e.g. 'Veltaro快乐英语'")
    parser.add_argument("--out", help="the folder the book is written to (replaced when it exists)")
    parser.add_argument("--grade", type=int, default=3, choices=sorted(GRADES), help="school year, 1-6 (default 3)")
    parser.add_argument("--volumes", help="titles of the two volumes, UP,DOWN (default e.g. 四年级上册,四年级下册)")
    parser.add_argument("--up-units", type=int, default=0, help="how many units form the up volume (default half)")
    parser.add_argument("--edition", help="the edition the service lists the book under (default the title)")
    parser.add_argument("--number", type=int, default=0, help="the book number (default derived from the title)")
    parser.add_argument("--cache", help="where recordings are kept between runs (default ~/.cache/veltaro-import)")
    parser.add_argument("-j", type=int, default=len(os.sched_getaffinity(0)) or 2,
                        help="speech jobs at once (default every core)")
    parser.add_argument("--check", action="store_true", help="only check the list; write nothing")
    args = parser.parse_args(argv)
    if not args.check and not args.out:
        parser.error("--out is required unless --check is given")
    try:
        book, manifest = build(args)
    except ListError as e:
        lines = str(e).split("\n")
        print("veltaro-import: %s refused (%d problem%s):" % (args.list, len(lines), "" if len(lines) == 1 else "s"),
              file=sys.stderr)
        for line in lines:
            print("  " + line, file=sys.stderr)
        return 1
    words = sum(1 for _ in book.all_words())
    if manifest is None:
        print("%s: %d words in %d units, accepted" % (args.list, words, sum(len(v.units) for v in book.volumes)))
    else:
        print("wrote %s: %s, book %d (key %s), %d words, %d listening sentences"
              % (args.out, manifest["id"], book.number, book.key, words, sum(1 for _ in book.all_listens())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
