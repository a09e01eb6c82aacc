"""The authored textbook: reading the content files, checking them, and the names and
encodings the program's word-data loader expects.

Content files are blocks of "key: value" lines separated by blank lines; lines starting
with '#' are comments. book.txt names the series, the book number, the up volume's
curriculum ID and the volume files; each volume file holds one "volume:" block, then
"unit:" blocks, each followed by its "word:" and "listen:" blocks. The format is described
in docs/content.md.
"""

import base64
import os
import re
from dataclasses import dataclass, field

# The book key is built from these; the second number gains 2 for these book numbers.
BOOK_KEY_SHIFTED = (2, 3, 5, 6, 8)

WORD_FIELDS = ("word", "phonetic", "meaning", "example", "translation")
LISTEN_FIELDS = ("listen", "chinese")

# Sizes of the loader's work buffers: the encoded meaning is read into 511 bytes, the
# decoded GBK text into 255, and a converted text must fit 511 UTF-8 bytes.
MAX_ENCODED = 511
MAX_GBK = 255
MAX_UTF8 = 511
# A word card shows words of up to 13 bytes in the big font; longer ones still fit the
# small font, but not beyond this.
MAX_WORD_BYTES = 24
MAX_SENTENCE_BYTES = 120
# An option card of the choice screens holds a shown meaning of this many columns (a
# Chinese character two, other characters one) on a phone, where the cards are smallest.
MAX_MEANING_COLUMNS = 17

WORDS_PER_UNIT = (8, 12)
# A unit's theme is shown under its label on the unit card, in two lines at most.
MAX_UNIT_TITLE = 18
UNIT_TITLE_RE = re.compile(r"^[A-Z][A-Za-z' ]*[A-Za-z!?]$")
MIN_LISTEN_PER_UNIT = 4

# Phonetic symbols the phonetic font draws (besides ':' and '`', which the program makes of
# the length and stress marks).
IPA_VOWELS = set("aeiouæɑɒɔəɜɪʊʌ")
IPA_CONSONANTS = set("bdfghjklmnprstvwzʃʒθðŋ")
STRESS = "ˈ"
LENGTH = "ː"
# Only these vowels are long in the transcription the textbook uses.
LONG_VOWELS = set("iɑɔuɜ")

# Words that keep their capital letter wherever they stand; every other single word is
# written small, and a phrase (part of speech "phr.") starts with a capital as it is said
# on its own ("Good morning", "Thank you", "How many").
ALWAYS_CAPITAL = {"Miss", "Mr", "Mrs", "I", "I'm", "New", "Year", "English", "TV"}

WORD_RE = re.compile(r"^[A-Za-z][A-Za-z' -]*[A-Za-z]$|^[A-Za-z]$")
SENTENCE_RE = re.compile(r"^[A-Z][A-Za-z0-9 ,.!?'-]*[.!?]$")
MEANING_RE = re.compile(r"^(n|v|adj|adv|num|pron|prep|int|phr)\. \S")


class ContentError(Exception):
    """Raised with every problem found, one per line, so an author sees them all at once."""


@dataclass(frozen=True)
class Rules:
    """What a book must carry beyond what the program itself needs. The authored book
    names every person in its sentences and transcribes every word; a teacher's imported
    list may leave a transcription out (the card then shows none and the voice says the
    word from its own dictionary) and its names are said the same way."""

    names_required: bool = True
    phonetic_required: bool = True


AUTHORED = Rules()
IMPORTED = Rules(names_required=False, phonetic_required=False)


@dataclass
class Word:
    word: str
    phonetic: str
    meaning: str
    example: str
    translation: str
    where: str = ""

    @property
    def part_of_speech(self):
        return self.meaning.split(" ", 1)[0]


@dataclass
class Listen:
    sentence: str
    chinese: str
    where: str = ""


@dataclass
class Name:
    """A person's name met in a sentence, with the pronunciation the voice must use (the
    voice would read a Chinese name such as Zhang by English spelling rules)."""

    name: str
    phonetic: str
    where: str = ""


@dataclass
class Unit:
    number: int
    title: str
    words: list = field(default_factory=list)
    listens: list = field(default_factory=list)
    where: str = ""


@dataclass
class Volume:
    title: str
    curriculum_id: int
    units: list = field(default_factory=list)
    where: str = ""


@dataclass
class Book:
    series: str
    number: int
    up_id: int
    volumes: list = field(default_factory=list)
    names: list = field(default_factory=list)

    @property
    def down_id(self):
        return self.up_id + 1

    @property
    def key(self):
        second = self.down_id // 2
        if self.number in BOOK_KEY_SHIFTED:
            second += 2
        return "%d-%d" % (self.number, second)

    def all_words(self):
        for volume in self.volumes:
            for unit in volume.units:
                yield from unit.words

    def all_listens(self):
        for volume in self.volumes:
            for unit in volume.units:
                yield from unit.listens


# ---- names and encodings the program uses --------------------------------------------


def picture_name(text):
    """The picture of a word (without .png): its text in small letters, spaces as '_',
    apostrophes left out ("I'm fine" → word_im_fine)."""
    return "word_" + text.lower().replace(" ", "_").replace("'", "")


def word_sound_path(text):
    name = text.replace(" ", "_").lower()
    return "sound/%s/%s.mp3" % (name[0], name)


def example_sound_path(text):
    name = text.replace(" ", "_").lower()
    return "lijusound/%s/%s1.mp3" % (name[0], name)


def listen_sound_path(text):
    name = text.replace(" ", "_").replace("'", "`").replace("?", "`").lower()
    return "listen/%s.mp3" % name


def speech_tokens(text):
    """The words of an English text as the voice looks them up: small letters, an
    apostrophe inside a word kept, hyphens and punctuation as breaks."""
    return re.findall(r"[a-z]+(?:'[a-z]+)?", text.lower().replace("-", " "))


def pronunciations(book):
    """{spoken word: IPA without slashes} of every word of the book and every name: the
    voice says these as the cards print them. A phrase pairs its words with the words of
    its transcription."""
    lexicon = {}
    for item, phonetic in [(w.word, w.phonetic) for w in book.all_words()] + \
            [(n.name, n.phonetic) for n in book.names]:
        parts = phonetic.strip("/").split()
        words = speech_tokens(item)
        if len(parts) == len(words):
            for token, ipa in zip(words, parts):
                lexicon.setdefault(token, ipa)
    return lexicon


def encode_text(text):
    """GBK bytes with every non-ASCII byte written as '|' and two capital hex digits."""
    out = []
    for byte in text.encode("gb2312"):
        out.append(chr(byte) if byte < 0x80 else "|%02X" % byte)
    return "".join(out)


def decode_text(encoded):
    """The loader's reading of encode_text: '|' and two hex digits stand for one byte."""
    data = encoded.encode("utf-8")
    raw = bytearray()
    i = 0
    while i < len(data):
        pair = data[i + 1 : i + 3]
        if data[i] == ord("|") and len(pair) == 2 and all(c in b"0123456789abcdefABCDEF" for c in pair):
            raw.append(int(pair, 16))
            i += 3
        else:
            raw.append(data[i])
            i += 1
    return raw.decode("gb2312")


def cut_meaning(text):
    return text.split("&", 1)[0]


def encode_sentence(sentence):
    return base64.b64encode(sentence.encode("ascii")).decode("ascii")


# ---- reading ---------------------------------------------------------------------------


def _blocks(path):
    """(line number, {key: value}, [keys in order]) for every block of a content file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    block, keys, start = {}, [], 0
    problems = []
    for number, line in enumerate(lines + [""], start=1):
        stripped = line.strip()
        if stripped.startswith("#"):
            continue
        if not stripped:
            if block:
                yield start, block, keys, problems
                block, keys, problems = {}, [], []
            continue
        if not block:
            start = number
        key, sep, value = line.partition(":")
        key = key.strip()
        if not sep or not key or " " in key:
            problems.append("line %d: expected 'key: value', got %r" % (number, line))
            continue
        if key in block:
            problems.append("line %d: %r given twice in one block" % (number, key))
            continue
        block[key] = value.strip()
        keys.append(key)


def read_book(content_dir):
    """Reads and checks the textbook; raises ContentError listing every problem."""
    problems = []
    book_path = os.path.join(content_dir, "book.txt")
    head = {}
    for start, block, _keys, block_problems in _blocks(book_path):
        problems += ["book.txt " + p for p in block_problems]
        head.update(block)
    for key in ("series", "book", "up-id", "volumes"):
        if not head.get(key):
            problems.append("book.txt: missing %r" % key)
    if problems:
        raise ContentError("\n".join(problems))
    try:
        book = Book(head["series"], int(head["book"]), int(head["up-id"]))
    except ValueError:
        raise ContentError("book.txt: 'book' and 'up-id' must be whole numbers")
    for index, name in enumerate(head["volumes"].split()):
        book.volumes.append(
            _read_volume(os.path.join(content_dir, name), name, book.up_id + index, problems)
        )
    book.names = _read_names(os.path.join(content_dir, "names.txt"), problems)
    problems += check_book(book)
    if problems:
        raise ContentError("\n".join(problems))
    return book


def _read_names(path, problems):
    names = []
    if not os.path.exists(path):
        return names
    for start, block, keys, block_problems in _blocks(path):
        where = "names.txt:%d" % start
        problems += ["names.txt " + p for p in block_problems]
        if keys != ["name", "phonetic"] or not all(block.values()):
            problems.append("%s: a name block holds 'name' and 'phonetic'" % where)
            continue
        names.append(Name(block["name"], block["phonetic"], where))
    return names


def _read_volume(path, name, curriculum_id, problems):
    volume = Volume("", curriculum_id, where=name)
    unit = None
    if not os.path.exists(path):
        problems.append("%s: file missing" % name)
        return volume
    for start, block, keys, block_problems in _blocks(path):
        where = "%s:%d" % (name, start)
        problems += ["%s %s" % (name, p) for p in block_problems]
        kind = keys[0] if keys else ""
        expected = {
            "volume": ("volume",),
            "unit": ("unit",),
            "word": WORD_FIELDS,
            "listen": LISTEN_FIELDS,
        }.get(kind)
        if expected is None:
            problems.append("%s: unknown block %r" % (where, kind))
            continue
        missing = [k for k in expected if not block.get(k)]
        extra = [k for k in keys if k not in expected]
        if missing:
            problems.append("%s: %s block lacks %s" % (where, kind, ", ".join(missing)))
        if extra:
            problems.append("%s: unknown field(s) %s" % (where, ", ".join(extra)))
        if missing or extra:
            continue
        if kind == "volume":
            volume.title = block["volume"]
        elif kind == "unit":
            number, _, title = block["unit"].partition(" ")
            if not number.isdigit():
                problems.append("%s: unit must start with its number" % where)
                continue
            unit = Unit(int(number), title.strip(), where=where)
            volume.units.append(unit)
        elif unit is None:
            problems.append("%s: %s before the first unit" % (where, kind))
        elif kind == "word":
            unit.words.append(Word(*(block[k] for k in WORD_FIELDS), where=where))
        else:
            unit.listens.append(Listen(block["listen"], block["chinese"], where=where))
    if not volume.title:
        problems.append("%s: no volume title" % name)
    return volume


# ---- checking --------------------------------------------------------------------------


def check_phonetic(text):
    """Problems of one transcription: slashes, symbols, stress and length marks."""
    if len(text) < 3 or text[0] != "/" or text[-1] != "/" or text.count("/") != 2:
        return ["phonetic %r must be one transcription between two slashes" % text]
    problems = []
    body = text[1:-1]
    if body != body.strip() or "  " in body:
        problems.append("phonetic %r: stray spaces" % text)
    for part in body.split():
        problems += ["phonetic %r: %s" % (text, p) for p in _check_phonetic_word(part)]
    return problems


def _check_phonetic_word(part):
    problems = []
    for i, ch in enumerate(part):
        if ch == STRESS:
            nxt = part[i + 1] if i + 1 < len(part) else ""
            if nxt not in IPA_VOWELS and nxt not in IPA_CONSONANTS:
                problems.append("stress mark must stand before a sound")
        elif ch == LENGTH:
            prev = part[i - 1] if i else ""
            if prev not in LONG_VOWELS:
                problems.append("length mark must follow i, ɑ, ɔ, u or ɜ")
        elif ch not in IPA_VOWELS and ch not in IPA_CONSONANTS:
            problems.append("symbol %r is not in the phonetic font" % ch)
    stresses = part.count(STRESS)
    nuclei = len(re.findall("[%s]+" % "".join(sorted(IPA_VOWELS)), part.replace(LENGTH, "")))
    if stresses > 1:
        problems.append("more than one stress mark in %r" % part)
    if nuclei >= 2 and stresses == 0:
        problems.append("%r has several syllables but no stress mark" % part)
    return problems


def _gb2312(text, what, where):
    try:
        text.encode("gb2312")
        return []
    except UnicodeEncodeError as e:
        return ["%s: %s %r has %r outside GB2312" % (where, what, text, e.object[e.start])]


def _has_chinese(text):
    return any("\u4e00" <= ch <= "\u9fff" for ch in text)


def check_word(w, rules=AUTHORED):
    problems = []
    where = w.where
    if not WORD_RE.match(w.word) or "  " in w.word:
        problems.append("%s: word %r may hold only letters, single spaces, ' and -" % (where, w.word))
    first = w.word.split(" ")[0]
    if w.part_of_speech == "phr.":
        if not w.word[:1].isupper():
            problems.append("%s: phrase %r must start with a capital letter" % (where, w.word))
    elif w.word[:1].isupper() and first not in ALWAYS_CAPITAL:
        problems.append("%s: word %r must be written small" % (where, w.word))
    if len(w.word.encode()) > MAX_WORD_BYTES:
        problems.append("%s: word %r is longer than %d bytes" % (where, w.word, MAX_WORD_BYTES))
    if w.phonetic or rules.phonetic_required:
        if len(speech_tokens(w.word)) != len(w.phonetic.strip("/").split()):
            problems.append("%s: the transcription of %r needs one part for each of its words" % (where, w.word))
        if " " in w.word and STRESS not in w.phonetic:
            problems.append("%s: phrase %r needs a stress mark on its main word" % (where, w.word))
        problems += ["%s: %s" % (where, p) for p in check_phonetic(w.phonetic)]
    if not MEANING_RE.match(w.meaning):
        problems.append("%s: meaning %r must start with a part of speech like 'n. '" % (where, w.meaning))
    if "|" in w.meaning:
        problems.append("%s: meaning %r must not hold '|'" % (where, w.meaning))
    shown = cut_meaning(w.meaning)
    if sum(2 if ord(c) > 0x2E80 else 1 for c in shown) > MAX_MEANING_COLUMNS:
        problems.append("%s: meaning %r is too wide for an option card" % (where, shown))
    if not _has_chinese(shown):
        problems.append("%s: meaning %r shows no Chinese before '&'" % (where, w.meaning))
    problems += _gb2312(w.meaning, "meaning", where)
    problems += _gb2312(w.translation, "translation", where)
    if not problems:
        encoded = encode_text(w.meaning)
        if len(encoded) > MAX_ENCODED or len(w.meaning.encode("gb2312")) > MAX_GBK:
            problems.append("%s: meaning %r is too long for the loader" % (where, w.meaning))
    if not SENTENCE_RE.match(w.example) or len(w.example) > MAX_SENTENCE_BYTES:
        problems.append("%s: example %r must be one plain English sentence" % (where, w.example))
    elif w.word.lower() not in w.example.lower() and not _inflected_in(w.word, w.example):
        problems.append("%s: example %r does not use %r" % (where, w.example, w.word))
    if not _has_chinese(w.translation) or len(w.translation.encode()) > MAX_UTF8:
        problems.append("%s: translation %r must be a Chinese sentence" % (where, w.translation))
    return problems


def _inflected_in(word, sentence):
    # Some words are met in their irregular plural.
    irregular = {"foot": "feet"}
    return irregular.get(word.lower(), "\0") in sentence.lower()


def check_listen(item):
    where = item.where
    problems = []
    if not SENTENCE_RE.match(item.sentence) or len(item.sentence) > MAX_SENTENCE_BYTES:
        problems.append("%s: listening sentence %r must be one plain English sentence" % (where, item.sentence))
    problems += _gb2312(item.chinese, "Chinese text", where)
    if not _has_chinese(item.chinese) or len(item.chinese.encode()) > MAX_UTF8:
        problems.append("%s: listening text %r must be Chinese" % (where, item.chinese))
    return problems


def check_unit(volume, unit, expected_number, rules=AUTHORED):
    where = unit.where
    problems = []
    if unit.number != expected_number:
        problems.append("%s: unit %d where unit %d was due" % (where, unit.number, expected_number))
    if not UNIT_TITLE_RE.match(unit.title) or len(unit.title) > MAX_UNIT_TITLE or "  " in unit.title:
        problems.append("%s: unit title %r must be plain English of at most %d letters" % (where, unit.title, MAX_UNIT_TITLE))
    low, high = WORDS_PER_UNIT
    if not low <= len(unit.words) <= high:
        problems.append("%s: %d words, a unit has %d to %d" % (where, len(unit.words), low, high))
    if len(unit.listens) < MIN_LISTEN_PER_UNIT:
        problems.append("%s: %d listening sentences, at least %d needed" % (where, len(unit.listens), MIN_LISTEN_PER_UNIT))
    for w in unit.words:
        problems += check_word(w, rules)
    for item in unit.listens:
        problems += check_listen(item)
    problems += _check_unit_duplicates(unit)
    return problems


def _check_unit_duplicates(unit):
    problems = []
    seen = {}
    for w in unit.words:
        key = w.word.lower()
        if key in seen:
            problems.append("%s: duplicate word %r in the unit (first at %s)" % (w.where, w.word, seen[key]))
        seen[key] = w.where
    # A test question finds its word again as the first word whose word and meaning hold
    # the question's: an earlier word that contains both would be taken for it.
    for i, w in enumerate(unit.words):
        m = cut_meaning(w.meaning)
        for other in unit.words[:i]:
            if w.word in other.word and m in cut_meaning(other.meaning):
                problems.append("%s: %r would be taken for the earlier %r" % (w.where, w.word, other.word))
    # The games tell words apart by their example translations, a contained one counts as
    # the same.
    for i, w in enumerate(unit.words):
        for other in unit.words[i + 1 :]:
            if w.translation in other.translation or other.translation in w.translation:
                problems.append("%s: translation of %r and %r overlap" % (other.where, w.word, other.word))
    # The choices of a question are the meanings of the unit's words: two words that share
    # a meaning term would make a question with two right answers.
    problems += _shared_terms(unit.words, "in the unit")
    for i, item in enumerate(unit.listens):
        for other in unit.listens[:i]:
            if item.sentence in other.sentence and item.chinese in other.chinese:
                problems.append("%s: listening sentence %r repeats %r" % (item.where, item.sentence, other.sentence))
    return problems


def meaning_terms(meaning):
    """The terms a child reads in a shown meaning: the part of speech dropped, notes in
    full-width brackets dropped, split at the full-width semicolon."""
    shown = cut_meaning(meaning).split(" ", 1)[-1]
    shown = re.sub("（[^）]*）", "", shown)
    return {t.strip() for t in shown.split("；") if t.strip()}


def _shared_terms(words, scope):
    problems = []
    owners = {}
    for w in words:
        for term in sorted(meaning_terms(w.meaning)):
            if term in owners and owners[term].word != w.word:
                problems.append("%s: %r shares the meaning %r with %r %s"
                                % (w.where, w.word, term, owners[term].word, scope))
            owners.setdefault(term, w)
    return problems


_SENTENCE_WORDS_RE = re.compile(r"[A-Za-z][A-Za-z']*")


def _names_used(book):
    """(name, where) for every capitalised word inside a sentence that is not a word of
    the book or one that is always written with a capital."""
    vocabulary = {part.lower() for w in book.all_words() for part in w.word.split(" ")}
    listed = {n.name for n in book.names}
    items = [(w.example, w.where) for w in book.all_words()]
    items += [(item.sentence, item.where) for item in book.all_listens()]
    for text, where in items:
        for sentence in re.split(r"(?<=[.!?]) +", text):
            yield from _names_in(sentence, where, vocabulary, listed)


def _names_in(sentence, where, vocabulary, listed):
        tokens = _SENTENCE_WORDS_RE.findall(sentence)
        for i, token in enumerate(tokens):
            if not token[0].isupper() or token in ALWAYS_CAPITAL:
                continue
            if token.lower() in vocabulary and token not in listed:
                continue
            # The first word of a sentence is capitalised anyway; it is a name only when
            # the book lists it as one.
            if i == 0 and token not in listed:
                continue
            yield token, where


def check_names(book, rules=AUTHORED):
    problems = []
    seen = set()
    for n in book.names:
        if n.name in seen:
            problems.append("%s: name %r given twice" % (n.where, n.name))
        seen.add(n.name)
        if not re.fullmatch(r"[A-Z][a-z]+", n.name):
            problems.append("%s: name %r must be one capitalised word" % (n.where, n.name))
        problems += ["%s: %s" % (n.where, p) for p in check_phonetic(n.phonetic)]
    missing = {}
    for token, where in _names_used(book) if rules.names_required else ():
        if token not in seen:
            missing.setdefault(token, where)
    for token, where in sorted(missing.items()):
        problems.append("%s: the name %r has no pronunciation in names.txt" % (where, token))
    return problems


def check_book(book, rules=AUTHORED):
    problems = []
    for text in (book.series,) + tuple(v.title for v in book.volumes):
        problems += _gb2312(text, "title", "book.txt")
    for banned in ("新概念英语青少版", "北师大版(三年级起)"):
        if banned in book.series:
            problems.append("book.txt: the series title must not contain %r" % banned)
    if book.number <= 0 or book.up_id <= 0:
        problems.append("book.txt: book number and curriculum ID must be positive")
    if any(k in book.key for k in ("10-1", "10-2", "10-3")):
        problems.append("book.txt: book key %r would be named as an AB edition" % book.key)
    if len(book.volumes) != 2:
        problems.append("book.txt: a book has an up and a down volume")
    for volume in book.volumes:
        if not volume.units:
            problems.append("%s: no units" % volume.where)
        for number, unit in enumerate(volume.units, start=1):
            problems += check_unit(volume, unit, number, rules)
    # The new-word book gathers words of every unit and draws its choices from them.
    problems += _shared_terms(list(book.all_words()), "elsewhere in the book (both can meet in the new-word book)")
    problems += check_names(book, rules)
    # Sound files share folders across the whole book, and liju.db holds one example per
    # word: a name may be used once.
    for kind, items, path_of in (
        ("word", list(book.all_words()), lambda w: word_sound_path(w.word)),
        ("listening sentence", list(book.all_listens()), lambda l: listen_sound_path(l.sentence)),
    ):
        owners = {}
        for item in items:
            path = path_of(item)
            if path in owners:
                problems.append("%s: %s sounds like %s (%s)" % (item.where, kind, owners[path], path))
            else:
                owners[path] = item.where
    return problems


def sound_jobs(book):
    """(text to speak, path under public/) for every recording the program plays."""
    jobs = []
    for w in book.all_words():
        jobs.append((w.word, word_sound_path(w.word)))
        jobs.append((w.example, example_sound_path(w.word)))
    for item in book.all_listens():
        jobs.append((item.sentence, listen_sound_path(item.sentence)))
    return jobs
