"""Reads the built word databases back with plain SQLite, the way the program's loader
does: "select *" and columns by position, codes and units as bound text values, encoded
texts decoded from '|'-hex GBK, listening sentences from Base64.

    test_databases.py <built public dir>
"""

import base64
import binascii
import os
import re
import sqlite3
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
import textbook  # noqa: E402

PUBLIC = None


def decode(text):
    """'|' and two hex digits are one byte, every other byte stands for itself; GBK."""
    data = text.encode("utf-8")
    out, i = bytearray(), 0
    while i < len(data):
        if data[i : i + 1] == b"|" and re.fullmatch(rb"[0-9A-Fa-f]{2}", data[i + 1 : i + 3] or b""):
            out += binascii.unhexlify(data[i + 1 : i + 3])
            i += 3
        else:
            out.append(data[i])
            i += 1
    return out.decode("gbk")


def cut(text):
    return text.split("&", 1)[0]


def rows(db, sql, *values):
    """All columns as text, the way sqlite3_get_table hands them over."""
    return [[None if v is None else str(v) for v in row] for row in db.execute(sql, values)]


class Databases(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.book = textbook.read_book(os.path.join(ROOT, "resources", "content"))

    def open(self, name):
        path = os.path.join(PUBLIC, name)
        self.assertTrue(os.path.isfile(path), "%s not built" % path)
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        self.addCleanup(db.close)
        return db

    def book_ids(self):
        ovra = self.open("ovra.db")
        main = rows(ovra, "select * from main where ID='1';")
        self.assertEqual(len(main), 1)
        return main[0]

    def test_ovra_names_the_book(self):
        row = self.book_ids()
        self.assertEqual(decode(row[1]), "Veltaro快乐英语")
        self.assertTrue(row[1].isascii())
        number, up = int(row[2]), int(row[3])
        self.assertEqual((number, up), (7, 5))
        down = up + 1
        key = "%d-%d" % (number, down // 2 + (2 if number in (2, 3, 5, 6, 8) else 0))
        self.assertEqual(key, "7-3")
        self.assertEqual(key, self.book.key)

    def test_volumes_carry_code_title_and_unit_count(self):
        row = self.book_ids()
        up = int(row[3])
        for name in ("%s.db" % row[2], "%sl.db" % row[2]):
            db = self.open(name)
            for cid, title, units in ((up, "三年级上册", 8), (up + 1, "三年级下册", 8)):
                with self.subTest(file=name, volume=title):
                    found = rows(db, "select * from curriculum where ID='%d';" % cid)
                    self.assertEqual(len(found), 1)
                    self.assertEqual(decode(found[0][1]), title)
                    self.assertRegex(found[0][1], r"^(\|[0-9A-F]{2})+$")
                    self.assertEqual(int(found[0][2]), units)

    def test_every_unit_reads_back_word_for_word(self):
        number = self.book_ids()[2]
        words = self.open("%s.db" % number)
        liju = self.open("liju.db")
        total = 0
        for volume in self.book.volumes:
            code = rows(words, "select * from curriculum where ID=?", volume.curriculum_id)[0][1]
            for unit in volume.units:
                found = rows(words, "select * from word where SME=? and CA=?", code, str(unit.number))
                with self.subTest(volume=volume.title, unit=unit.number):
                    self.assertEqual([r[2] for r in found], [w.word for w in unit.words])
                    for r, w in zip(found, unit.words):
                        self.assertEqual(decode(r[5]), w.meaning)
                        self.assertEqual(cut(decode(r[5])), textbook.cut_meaning(w.meaning))
                        self.assertLessEqual(len(r[5]), 511)
                        self.assertLessEqual(len(decode(r[5]).encode("gbk")), 255)
                        self.assertEqual(r[7], w.phonetic)
                        example = rows(liju, "select * from word where Word=?", r[2])
                        self.assertEqual(len(example), 1, r[2])
                        self.assertEqual(example[0][3], w.example)
                        self.assertEqual(example[0][4], w.translation)
                        total += 1
            after = rows(words, "select * from word where SME=? and CA=?", code, str(len(volume.units) + 1))
            self.assertEqual(after, [], "rows beyond the last unit")
        self.assertGreaterEqual(total, 150)

    def test_unit_titles_read_back_by_volume_and_unit(self):
        number = self.book_ids()[2]
        words = self.open("%s.db" % number)
        for volume in self.book.volumes:
            code = rows(words, "select * from curriculum where ID=?", volume.curriculum_id)[0][1]
            for unit in volume.units:
                found = rows(words, "select * from unit where SME=? and CA=?", code, str(unit.number))
                with self.subTest(volume=volume.title, unit=unit.number):
                    self.assertEqual(len(found), 1)
                    self.assertEqual(found[0][3], unit.title)
        up_code = rows(words, "select * from curriculum where ID=?", self.book.volumes[0].curriculum_id)[0][1]
        self.assertEqual(rows(words, "select * from unit where SME=? and CA='1'", up_code)[0][3], "Hello!")

    def test_new_word_book_finds_every_word_by_format(self):
        number = self.book_ids()[2]
        words = self.open("%s.db" % number)
        liju = self.open("liju.db")
        for w in self.book.all_words():
            with self.subTest(word=w.word):
                found = rows(words, "select * from word where Format=?", w.word)
                self.assertEqual(len(found), 1)
                self.assertEqual(found[0][2], w.word)
                # Adding to the book decodes and cuts the example: it must survive that.
                example = rows(liju, "select * from word where Word=?", w.word)[0][3]
                self.assertEqual(cut(decode(example)), example)
        self.assertEqual(len(rows(words, "select * from word where Format=?", "I'm fine")), 1)

    def test_listening_sentences_read_back_from_base64(self):
        number = self.book_ids()[2]
        listen = self.open("%sl.db" % number)
        for volume in self.book.volumes:
            code = rows(listen, "select * from curriculum where ID=?", volume.curriculum_id)[0][1]
            for unit in volume.units:
                found = rows(listen, "select * from word where SME=? and CA=?", code, str(unit.number))
                with self.subTest(volume=volume.title, unit=unit.number):
                    self.assertGreaterEqual(len(found), 4)
                    for r in found:
                        self.assertRegex(r[1], r"^[A-Za-z0-9+/]+={0,2}$")
                    self.assertEqual([base64.b64decode(r[1]).decode("ascii") for r in found],
                                     [item.sentence for item in unit.listens])
                    self.assertEqual([r[4] for r in found], [item.chinese for item in unit.listens])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_databases.py <built public dir>")
    PUBLIC = sys.argv.pop(1)
    unittest.main()
