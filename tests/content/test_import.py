"""veltaro-import refuses every bad row of a word list with its line number and writes
nothing; the sample book's list is accepted; a refused import leaves an older book whole."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True  # keep the source tree free of caches
IMPORTER = os.path.join(ROOT, "tools", "content", "import_book.py")
SAMPLE = os.path.join(ROOT, "resources", "service", "books", "veltaro-grade4.tsv")

HEADER = "unit\tword\tphonetic\tmeaning\texample\ttranslation\tlisten\tchinese"


def sample_lines():
    with open(SAMPLE, encoding="utf-8") as f:
        return f.read().rstrip("\n").split("\n")


# (what is wrong, the line of the sample list (1-based, the header is 1) replaced by the row,
#  the row, words expected in the problem reported for that line)
BAD_ROWS = [
    ("a word without its meaning", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/\t\tPlease open the window.\t请打开窗户。\t\t",
     "lacks meaning"),
    ("a meaning without a part of speech", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/\t窗户\tPlease open the window.\t请打开窗户。\t\t",
     "part of speech"),
    ("a meaning outside GB2312", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗戶\tPlease open the window.\t请打开窗户。\t\t",
     "outside GB2312"),
    ("a phonetic without slashes", 3, "1 My Classroom\twindow\tˈwɪndəʊ\tn. 窗户\tPlease open the window.\t请打开窗户。\t\t",
     "between two slashes"),
    ("a phonetic outside the font", 3, "1 My Classroom\twindow\t/ˈwɪndɛʊ/\tn. 窗户\tPlease open the window.\t请打开窗户。\t\t",
     "not in the phonetic font"),
    ("an example without the word", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗户\tPlease open the door.\t请打开窗户。\t\t",
     "does not use"),
    ("an example that is no plain sentence", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗户\tplease open the window\t请打开窗户。\t\t",
     "plain English sentence"),
    ("a translation without Chinese", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗户\tPlease open the window.\tOpen it.\t\t",
     "Chinese sentence"),
    ("a word with a capital", 3, "1 My Classroom\tWindow\t/ˈwɪndəʊ/\tn. 窗户\tPlease open the Window.\t请打开窗户。\t\t",
     "written small"),
    ("a word with a digit", 3, "1 My Classroom\twindow2\t/ˈwɪndəʊ/\tn. 窗户\tPlease open the window2.\t请打开窗户。\t\t",
     "may hold only"),
    # The second of the pair is the row named.
    ("the same word twice in a unit", 4, "1 My Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗子\tShut the window.\t关上窗子。\t\t",
     "duplicate word"),
    ("a meaning shared with another word", 4, "1 My Classroom\tdoor\t/dɔː/\tn. 窗户\tClose the door, please.\t请关上门。\t\t",
     "shares the meaning"),
    ("a meaning too wide for a card", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/\tn. 教室里面那扇大大的窗户\tPlease open the window.\t请打开窗户。\t\t",
     "too wide"),
    ("too few fields", 3, "1 My Classroom\twindow\t/ˈwɪndəʊ/", "fields where the header names"),
    ("a unit out of order", 3, "3 My Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗户\tPlease open the window.\t请打开窗户。\t\t",
     "was due"),
    ("a unit without its number", 3, "My Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗户\tPlease open the window.\t请打开窗户。\t\t",
     "must start with its number"),
    ("a listening sentence without its Chinese", 3, "1 My Classroom\t\t\t\t\t\tWelcome to school.\t",
     "needs both listen and chinese"),
    ("a theme that changes within a unit", 3, "1 Our Classroom\twindow\t/ˈwɪndəʊ/\tn. 窗户\tPlease open the window.\t请打开窗户。\t\t",
     "is called"),
    ("a picture that is not there", 3, None, "picture 'nowhere.png' not found"),
]


def run_import(list_path, out, *extra):
    return subprocess.run([sys.executable, "-B", IMPORTER, list_path, "--title", "Veltaro快乐英语",
                           "--grade", "4", "--out", out] + list(extra),
                          capture_output=True, text=True)


class ImporterRefusals(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="veltaro-import-test-")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def write_list(self, lines, name="list.tsv"):
        path = os.path.join(self.tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def test_the_sample_list_is_accepted(self):
        result = subprocess.run([sys.executable, "-B", IMPORTER, SAMPLE, "--title", "Veltaro课堂英语",
                                 "--grade", "4", "--check"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("120 words in 10 units", result.stdout)

    def test_each_bad_row_is_named_by_its_line_and_nothing_is_written(self):
        for what, line, row, expected in BAD_ROWS:
            with self.subTest(what):
                lines = sample_lines()
                if row is None:
                    # A picture column, naming a file that is not there.
                    lines = [l + ("\tpicture" if i == 0 else ("\tnowhere.png" if i == line - 1 else "\t"))
                             for i, l in enumerate(lines)]
                else:
                    lines[line - 1] = row
                out = os.path.join(self.tmp, "book")
                result = run_import(self.write_list(lines), out, "--cache", os.path.join(self.tmp, "cache"))
                self.assertEqual(result.returncode, 1, result.stdout)
                problems = [p.strip() for p in result.stderr.split("\n")[1:] if p.strip()]
                mine = [p for p in problems if p.startswith("list.tsv:%d:" % line)]
                self.assertTrue(any(expected in p for p in mine), "\n".join(problems))
                self.assertFalse(os.path.exists(out))
                self.assertEqual([n for n in os.listdir(self.tmp) if n.startswith(".book")], [])

    def test_list_level_refusals(self):
        cases = [
            ("no header columns it needs", ["unit\tword\tphonetic", "1\tdoor\t/dɔː/"], "the header lacks"),
            ("an unknown column", [HEADER + "\tcolour"], "unknown column"),
            ("one unit only", sample_lines()[:13], "at least two"),
        ]
        for what, lines, expected in cases:
            with self.subTest(what):
                result = run_import(self.write_list(lines), os.path.join(self.tmp, "book"))
                self.assertEqual(result.returncode, 1)
                self.assertIn(expected, result.stderr)

    def test_a_comma_separated_list_is_read_like_a_tab_separated_one(self):
        import csv
        path = os.path.join(self.tmp, "list.csv")
        with open(path, "w", encoding="utf-8", newline="") as f:
            writer = csv.writer(f)
            for line in sample_lines():
                writer.writerow(line.split("\t"))
        result = subprocess.run([sys.executable, "-B", IMPORTER, path, "--title", "T", "--grade", "4", "--check"],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_refused_list_leaves_the_older_book_whole(self):
        out = os.path.join(self.tmp, "book")
        os.makedirs(out)
        with open(os.path.join(out, "book.tar"), "w") as f:
            f.write("the older book")
        lines = sample_lines()
        lines[2] = BAD_ROWS[0][2]
        result = run_import(self.write_list(lines), out)
        self.assertEqual(result.returncode, 1)
        with open(os.path.join(out, "book.tar")) as f:
            self.assertEqual(f.read(), "the older book")

    def test_help_names_the_options(self):
        result = subprocess.run([sys.executable, "-B", IMPORTER, "--help"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0)
        for option in ("--title", "--out", "--grade", "--volumes", "--up-units"):
            self.assertIn(option, result.stdout)


if __name__ == "__main__":
    unittest.main()
