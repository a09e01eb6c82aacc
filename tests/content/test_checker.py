"""The content checker refuses each kind of bad content, and accepts the real textbook."""

import os
import re
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
import check_content  # noqa: E402
import textbook  # noqa: E402

CONTENT = os.path.join(ROOT, "resources", "content")

# (what is wrong, file, pattern, replacement, expected words in a problem line)
MUTATIONS = [
    ("missing phonetic", "volume-up.txt", r"phonetic: /ˈpensl/\n", "", "lacks phonetic"),
    ("empty meaning", "volume-up.txt", r"meaning: n\. 钢笔", "meaning:", "lacks meaning"),
    ("missing translation", "volume-down.txt", r"translation: 我爱我的家人。\n", "", "lacks translation"),
    ("missing listening text", "volume-up.txt", r"chinese: 我饿了。\n", "", "lacks chinese"),
    ("misspelt field", "volume-up.txt", r"example: Open your book", "exmple: Open your book", "unknown field"),
    ("duplicate word in a unit", "volume-up.txt", r"word: hi\n", "word: hello\n", "duplicate word"),
    ("same word in another case", "volume-up.txt", r"word: hi\nphonetic: /haɪ/", "word: Hello\nphonetic: /haɪ/", "duplicate word"),
    ("phonetic without slashes", "volume-up.txt", r"/ˈpensl/", "ˈpensl", "between two slashes"),
    ("phonetic with one slash", "volume-up.txt", r"phonetic: /pen/", "phonetic: /pen", "between two slashes"),
    ("stress mark at the end", "volume-up.txt", r"/həˈləʊ/", "/hələʊˈ/", "stress mark"),
    ("stress mark before a length mark", "volume-up.txt", r"/ˈruːlə/", "/ˈruˈːlə/", "mark"),
    ("length mark after a consonant", "volume-up.txt", r"/griːn/", "/grːin/", "length mark"),
    ("length mark after a short vowel", "volume-up.txt", r"/ˈpɜːpl/", "/ˈpɜpeːl/", "length mark"),
    ("no stress on a long word", "volume-up.txt", r"/ˈelɪfənt/", "/elɪfənt/", "no stress mark"),
    ("two stress marks in a word", "volume-up.txt", r"/ˈelɪfənt/", "/ˈelɪˈfənt/", "more than one stress"),
    ("symbol outside the phonetic font", "volume-up.txt", r"/pen/", "/pɛn/", "not in the phonetic font"),
    ("ASCII colon for the length mark", "volume-up.txt", r"/bluː/", "/blu:/", "not in the phonetic font"),
    ("meaning without a part of speech", "volume-up.txt", r"meaning: n\. 钢笔", "meaning: 钢笔", "part of speech"),
    ("meaning outside GB2312", "volume-up.txt", r"meaning: n\. 钢笔", "meaning: n. 鋼筆", "outside GB2312"),
    ("translation outside GB2312", "volume-up.txt", r"translation: 我有一只小狗。", "translation: 我有一只小狗。😀", "outside GB2312"),
    ("bar in a meaning", "volume-up.txt", r"meaning: n\. 钢笔", "meaning: n. 钢笔|C8", "must not hold '|'"),
    ("meaning only after the cut", "volume-up.txt", r"meaning: n\. 钢笔", "meaning: n. &钢笔", "no Chinese"),
    ("example without the word", "volume-up.txt", r"example: I have a red pen\.", "example: I have a red crayon.", "does not use"),
    ("example with an ampersand", "volume-up.txt", r"example: I have a red pen\.", "example: I have a red pen & a cat.", "plain English sentence"),
    ("word with a slash", "volume-up.txt", r"word: pen\n", "word: pen/ink\n", "may hold only"),
    ("too few listening sentences", "volume-up.txt", r"listen: Colour it brown\.\nchinese: 把它涂成棕色。\n", "", "at least 4"),
    ("too few words", "volume-up.txt", r"word: brown\n(.+\n){4}\nword: pink\n(.+\n){4}\nword: purple\n(.+\n){4}", "", "7 words, a unit has"),
    ("unit numbers out of order", "volume-down.txt", r"unit: 3 Toys", "unit: 4 Toys", "was due"),
    ("same listening sound twice", "volume-down.txt", r"listen: Yes, she is\.", "listen: This is my family.", "sounds like"),
    ("word spoken under another's file", "volume-down.txt", r"word: toy\n", "word: Fish\n", "sounds like"),
    ("two words of a unit share a meaning", "volume-up.txt", r"meaning: int\. 嗨（打招呼）", "meaning: int. 你好（口语）", "shares the meaning '你好'"),
    ("a meaning term shared in the unit", "volume-down.txt", r"meaning: n\. 爸爸（口语）", "meaning: n. 父亲；爸爸", "shares the meaning '父亲'"),
    ("the same meaning in another unit", "volume-down.txt", r"meaning: n\. 家庭；家人", "meaning: n. 家；家庭", "elsewhere in the book"),
    ("a name without its pronunciation", "names.txt", r"name: Zhang\nphonetic: .*\n", "", "'Zhang' has no pronunciation"),
    ("a name block without its phonetic", "names.txt", r"phonetic: /wuː/\n", "", "holds 'name' and 'phonetic'"),
    ("a meaning too wide for an option card", "volume-up.txt", r"meaning: int\. 嗨（打招呼）", "meaning: int. 嗨（熟人间打招呼）", "too wide"),
    ("a unit without its title", "volume-up.txt", r"unit: 2 My School Bag", "unit: 2", "unit title"),
    ("a unit title too long for its card", "volume-up.txt", r"unit: 2 My School Bag", "unit: 2 My Very Big School Bag", "unit title"),
    ("a word with a capital letter", "volume-up.txt", r"word: pen\n", "word: Pen\n", "must be written small"),
    ("a phrase in small letters", "volume-up.txt", r"word: Thank you\n", "word: thank you\n", "must start with a capital"),
    ("a phrase with a transcription of too few words", "volume-up.txt", r"/aɪm ˈfaɪn/", "/aɪmˈfaɪn/", "one part for each"),
    ("a phrase without its stress", "volume-up.txt", r"/naɪs tə ˈmiːt juː/", "/naɪs tə miːt juː/", "needs a stress mark"),
    ("overlapping translations", "volume-up.txt", r"translation: 这支铅笔很长。", "translation: 我有一支红色的钢笔", "overlap"),
    ("forbidden series title", "book.txt", r"series: .*", "series: 新概念英语青少版", "must not contain"),
    ("missing book number", "book.txt", r"book: 7\n", "", "missing 'book'"),
    ("book key read as an AB edition", "book.txt", r"book: 7\n", "book: 10\n", "AB edition"),
]


def make_word(word, meaning, translation):
    return textbook.Word(word, "/pen/", meaning, "I see a %s." % word, translation, where="t")


class CheckerRefuses(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="veltaro-content-")
        self.content = os.path.join(self.tmp, "content")
        shutil.copytree(CONTENT, self.content, ignore=shutil.ignore_patterns("CMakeLists.txt"))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_real_content_is_accepted(self):
        self.assertEqual(check_content.check(self.content), [])

    def test_each_fault_is_refused(self):
        for what, name, pattern, replacement, expected in MUTATIONS:
            with self.subTest(what):
                path = os.path.join(self.content, name)
                with open(path, encoding="utf-8") as f:
                    original = f.read()
                changed, count = re.subn(pattern, replacement, original, count=1)
                self.assertEqual(count, 1, "pattern of %r not found" % what)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(changed)
                try:
                    problems = check_content.check(self.content)
                finally:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(original)
                self.assertTrue(any(expected in p for p in problems),
                                "%s: expected %r among %r" % (what, expected, problems))

    def test_word_taken_for_an_earlier_one(self):
        # The test scene looks a question's word up as the first word containing both its
        # word and its meaning: "pen" after "pencil box" meaning "n. 钢笔盒" is found as
        # "pencil box".
        unit = textbook.Unit(1, "", [make_word("pencil box", "n. 钢笔盒", "一"),
                                     make_word("pen", "n. 钢笔", "二")])
        problems = textbook._check_unit_duplicates(unit)
        self.assertTrue(any("taken for" in p for p in problems), problems)
        unit.words.reverse()
        self.assertEqual(textbook._check_unit_duplicates(unit), [])

    def test_repeated_meaning_is_refused(self):
        # A note in brackets does not make a meaning another one.
        unit = textbook.Unit(1, "", [make_word("dad", "n. 爸爸（口语）", "一"), make_word("father", "n. 父亲；爸爸", "二")])
        self.assertTrue(any("shares the meaning '爸爸'" in p for p in textbook._check_unit_duplicates(unit)))
        unit.words[1].meaning = "n. 父亲&爸爸"
        self.assertEqual(textbook._check_unit_duplicates(unit), [])


class CheckerWantsEveryPicture(unittest.TestCase):
    def test_the_art_has_a_picture_of_every_word(self):
        book = textbook.read_book(CONTENT)
        self.assertEqual(check_content.check_pictures(book, os.path.join(ROOT, "resources", "art", "svg")), [])

    def test_a_word_without_its_picture_is_refused(self):
        book = textbook.read_book(CONTENT)
        with tempfile.TemporaryDirectory(prefix="veltaro-art-") as art:
            for w in book.all_words():
                if w.word != "I'm fine":
                    open(os.path.join(art, textbook.picture_name(w.word) + ".svg"), "w").close()
            problems = check_content.check(CONTENT, art=art)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("no picture word_im_fine.svg", problems[0])


class CheckerWantsEverySound(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="veltaro-sounds-")
        self.book = textbook.read_book(CONTENT)
        for _text, target in textbook.sound_jobs(self.book):
            self._write(target, b"\xff\xfb\x50\xc4" + bytes(2000))
        for name in check_content.EFFECTS:
            self._write(name, b"RIFF\0\0\0\0WAVEfmt " if name.endswith(".wav") else b"ID3" + bytes(50))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def _write(self, target, data):
        path = os.path.join(self.tmp, target)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def test_complete_set_is_accepted(self):
        self.assertEqual(check_content.check_sounds(self.book, self.tmp), [])

    def test_missing_or_broken_recordings_are_refused(self):
        listen = textbook.listen_sound_path("What's your name?")
        self.assertEqual(listen, "listen/what`s_your_name`.mp3")
        cases = [
            ("listening sentence never spoken", listen, None, "no recording listen/what`s_your_name`.mp3"),
            ("example never spoken", "lijusound/i/i'm_fine1.mp3", None, "no recording lijusound/i/i'm_fine1.mp3"),
            ("word recording is text", "sound/i/ice_cream.mp3", b"not a sound" * 200, "is no MP3"),
            ("word recording is empty", "sound/g/good_morning.mp3", b"", "is no MP3"),
            ("effect missing", "select_false7.mp3", None, "effect select_false7.mp3 missing"),
            ("click is no WAV", "button_sound.wav", b"ID3" + bytes(40), "not a wav file"),
        ]
        for what, target, data, expected in cases:
            with self.subTest(what):
                path = os.path.join(self.tmp, target)
                with open(path, "rb") as f:
                    kept = f.read()
                if data is None:
                    os.remove(path)
                else:
                    self._write(target, data)
                problems = check_content.check_sounds(self.book, self.tmp)
                self._write(target, kept)
                self.assertTrue(any(expected in p for p in problems), "%s: %r" % (what, problems))


if __name__ == "__main__":
    unittest.main()
