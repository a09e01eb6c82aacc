#!/usr/bin/env python3
"""Builds the exam papers of the book into the service's content, refusing bad papers.

    build_papers.py --papers resources/papers --content resources/content --out SERVICE_DIR

Each paper source (resources/papers/*.paper, format in resources/papers/README.md) becomes
SERVICE_DIR/ovra/testpaper/<id>.json, the paper file the program downloads, and one entry of
SERVICE_DIR/testPapers.json, the service's paper list. A paper is refused, with every problem
listed and exit 1, when an answer names no shown option, a picture has no source, an
ordering or matching cannot be solved, or a word is not in its volume of the book.
"""
import argparse
import json
import os
import random
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
import textbook  # noqa: E402

BASE = "${BASE_URL}/ovra/testpaper/img/"
# Words every sentence needs that a word list leaves out.
GLUE = {"a", "an", "the", "is", "are", "am", "i", "it", "this", "that", "what", "who", "how", "my",
        "your", "his", "her", "he", "she", "they", "we", "you", "and", "in", "on", "of", "to",
        "yes", "no", "not", "do", "does", "can", "have", "has", "like", "s", "t", "isn", "let",
        "look", "at", "me", "please", "too", "with", "for", "there", "these", "those", "old",
        "many", "much", "where", "colour", "under", "big", "small", "very", "its", "our",
        # names of the book's children
        "amy", "tom", "lily", "lucy", "sarah"}
KINDS = {"choice": 1, "match": 4, "reading": 5, "order": 6}


class Paper:
    def __init__(self, path):
        self.path = path
        self.head = {}
        self.questions = []  # (line number, kind, fields)


def read_paper(path, problems):
    paper = Paper(path)
    with open(path, encoding="utf-8") as fh:
        for number, raw in enumerate(fh, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            key, sep, value = line.partition(":")
            if not sep:
                problems.append("%s:%d: no 'key: value'" % (path, number))
                continue
            key, value = key.strip(), value.strip()
            if key in KINDS:
                paper.questions.append((number, key, [v.strip() for v in value.split("|")]))
            elif key in ("id", "volume", "name", "time"):
                paper.head[key] = value
            else:
                problems.append("%s:%d: unknown key %r" % (path, number, key))
    return paper


def words_of(text):
    return [w.lower() for w in re.findall(r"[A-Za-z]+", text)]


def vocabulary(volume):
    known = set(GLUE)
    for unit in volume.units:
        for w in unit.words:
            known.update(words_of(w.word))
            known.update(words_of(w.example))
    return known


def picture(name, pictures, where, problems, ext):
    if name not in pictures:
        problems.append("%s: no picture %r" % (where, name))
    return BASE + name + ext


def check_words(text, known, where, problems):
    for w in words_of(text):
        if w not in known and not (w.endswith("s") and w[:-1] in known):
            problems.append("%s: %r is not in the book" % (where, w))


def build_question(paper_id, index, kind, fields, known, pictures, where, problems):
    q = {"type": KINDS[kind]}
    rnd = random.Random("%s-%d" % (paper_id, index))
    if kind in ("choice", "reading"):
        need = 4 if kind == "reading" else 3
        if len(fields) < need:
            problems.append("%s: too few fields" % where)
            return None
        if kind == "reading":
            instruction, passage, body, options = fields[0], fields[1], fields[2], fields[3:]
            q["reading"] = passage
            check_words(passage, known, where, problems)
        else:
            instruction, body, options = fields[0], fields[1], fields[2:]
        if body.startswith("@"):
            body = picture(body[1:], pictures, where, problems, ".png")
        else:
            check_words(body, known, where, problems)
        q["title"] = instruction + "\n" + body
        right = [o for o in options if o.startswith("*")]
        if len(right) != 1:
            problems.append("%s: needs exactly one right option (*)" % where)
            return None
        if not 2 <= len(options) <= 4:
            # The page shows items 1 to 4 only.
            problems.append("%s: %d options, the page shows 2 to 4" % (where, len(options)))
            return None
        rnd.shuffle(options)
        for k, o in enumerate(options, 1):
            if o.startswith("*"):
                q["option"] = k
                o = o[1:]
            if o.startswith("@"):
                if kind == "reading":
                    problems.append("%s: reading pages show no pictures" % where)
                o = picture(o[1:], pictures, where, problems, ".png")
            else:
                check_words(o, known, where, problems)
            q[str(k)] = o
        texts = [q[str(k)] for k in range(1, len(options) + 1)]
        if len(set(texts)) != len(texts):
            problems.append("%s: two options are the same" % where)
    elif kind == "match":
        instruction, pairs = fields[0], fields[1:]
        with_pictures = all(p.startswith("@") for p in pairs)
        if not 3 <= len(pairs) <= (5 if with_pictures else 4):
            problems.append("%s: %d pairs (3 to %d)" % (where, len(pairs), 5 if with_pictures else 4))
            return None
        q["title"] = instruction
        for k, p in enumerate(pairs, 1):
            left, sep, word = p.partition("=")
            if not sep or not word.strip():
                problems.append("%s: pair %r needs 'item=word'" % (where, p))
                return None
            left, word = left.strip(), word.strip()
            if left.startswith("@"):
                # Matching pages take the picture layout for ".jpg" pictures.
                left = picture(left[1:], pictures, where, problems, ".jpg")
            q[str(k)] = left
            q["option%d" % k] = word
            check_words(word, known, where, problems)
        words = [q["option%d" % k] for k in range(1, len(pairs) + 1)]
        if len(set(words)) != len(words):
            # A word dropped on one slot clears every slot that holds the same text.
            problems.append("%s: a word appears twice, the question cannot be solved" % where)
    elif kind == "order":
        instruction, words = fields[0], fields[1:]
        if not 3 <= len(words) <= 5:
            problems.append("%s: %d words (3 to 5)" % (where, len(words)))
            return None
        if len(set(words)) != len(words) or not all(words):
            problems.append("%s: words must differ and not be empty, or it cannot be solved" % where)
        q["title"] = instruction
        for k, w in enumerate(words, 1):
            q[str(k)] = str(k)
            q["option%d" % k] = w
            check_words(w, known, where, problems)
    return q


def build(papers_dir, content_dir, out, public=None):
    problems = []
    try:
        book = textbook.read_book(content_dir)
    except textbook.ContentError as e:
        print(e, file=sys.stderr)
        return 1
    volumes = {"up": book.volumes[0], "down": book.volumes[1]}
    pictures = {n[:-4] for n in os.listdir(os.path.join(papers_dir, "pictures")) if n.endswith(".svg")}
    entries, files, seen = [], {}, set()
    for name in sorted(os.listdir(papers_dir)):
        if not name.endswith(".paper"):
            continue
        path = os.path.join(papers_dir, name)
        paper = read_paper(path, problems)
        head = paper.head
        if not head.get("id", "").isdigit() or int(head["id"]) <= 0 or head["id"] in seen:
            problems.append("%s: needs a new whole-number id" % name)
            continue
        seen.add(head["id"])
        if head.get("volume") not in volumes or not head.get("name") or '"' in head["name"]:
            problems.append("%s: needs volume up|down and a name without quotes" % name)
            continue
        volume = volumes[head["volume"]]
        known = vocabulary(volume)
        questions = []
        for index, (line, kind, fields) in enumerate(paper.questions, 1):
            q = build_question(head["id"], index, kind, fields, known, pictures,
                               "%s:%d" % (name, line), problems)
            if q:
                questions.append(q)
        if not 10 <= len(paper.questions) <= 25:
            problems.append("%s: %d questions (10 to 25)" % (name, len(paper.questions)))
        kinds = {q["type"] for q in questions}
        if not {1, 4, 5, 6} <= kinds:
            problems.append("%s: every paper mixes choice, matching, reading and ordering" % name)
        grade = volume.title
        for suffix in ("上册", "下册"):
            grade = grade[:-2] if grade.endswith(suffix) else grade
        entries.append({"edition": book.series, "grade": grade,
                        "book": "上册" if head["volume"] == "up" else "下册", "id": int(head["id"]),
                        "name": head["name"], "questionCount": len(questions),
                        "time": int(head.get("time", "45"))})
        files[head["id"]] = questions
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    folder = os.path.join(out, "ovra", "testpaper")
    os.makedirs(folder, exist_ok=True)
    for paper_id, questions in files.items():
        write(os.path.join(folder, paper_id + ".json"), questions)
    entries.sort(key=lambda e: (e["book"] != "上册", e["id"]))
    write(os.path.join(out, "testPapers.json"), entries)
    if public:
        # The list files of the two editions whose lists ship with the program, in the
        # service's list form.
        os.makedirs(public, exist_ok=True)
        for volume, book in [("up", "上册"), ("down", "下册")]:
            items = ['{"examCount":"%d","id":"%d","name":"%s","needLeisTime":"0","testTime":"%d",'
                     '"username":"0"}' % (e["questionCount"], e["id"], e["name"], e["time"])
                     for e in entries if e["book"] == book]
            write_text(os.path.join(public, "testpaperlist_%s.json" % volume), "[" + ",".join(items) + "]\n")
    return 0


def write(path, value):
    write_text(path, json.dumps(value, ensure_ascii=False, indent=1) + "\n")


def write_text(path, text):
    try:
        with open(path, encoding="utf-8") as fh:
            if fh.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--papers", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--public")
    a = ap.parse_args()
    return build(a.papers, a.content, a.out, a.public)


if __name__ == "__main__":
    sys.exit(main())
