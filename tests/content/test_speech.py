"""The voice is given the book's own pronunciations, and recordings are levelled by their
speech, not by their silence."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
sys.path.insert(0, os.path.join(ROOT, "tools", "speech"))
import levels  # noqa: E402
import pronounce  # noqa: E402
import textbook  # noqa: E402
import voices  # noqa: E402


class Pronunciations(unittest.TestCase):
    def test_transcriptions_become_syllables_of_the_voice(self):
        cases = [
            # non-rhotic: no r after the vowel, a centring diphthong is one syllable
            ("tʃeə", [(["ch", "eh", "ax"], 1)]),
            ("ˈtiːtʃə", [(["t", "iy"], 1), (["ch", "ax"], 0)]),
            # the stress mark opens the stressed syllable, wherever it stands
            ("ɑːftəˈnuːn", [(["aa", "f"], 0), (["t", "ax"], 0), (["n", "uw", "n"], 1)]),
            ("gʊdˈbaɪ", [(["g", "uh", "d"], 0), (["b", "ay"], 1)]),
            # a syllabic l or n gets its vowel
            ("ˈpensl", [(["p", "eh", "n"], 1), (["s", "ax", "l"], 0)]),
            ("ˈnuːdlz", [(["n", "uw"], 1), (["d", "ax", "l", "z"], 0)]),
            # /j/ stays in student, and a permitted pair begins the next syllable
            ("ˈstjuːdnt", [(["s", "t", "y", "uw"], 1), (["d", "ax", "n", "t"], 0)]),
            ("ˈæpl", [(["ae"], 1), (["p", "ax", "l"], 0)]),
            ("dʒɑːŋ", [(["jh", "aa", "ng"], 1)]),
        ]
        for ipa, expected in cases:
            with self.subTest(ipa):
                self.assertEqual(pronounce.syllables(ipa), expected)

    def test_every_word_and_name_of_the_book_reaches_the_voice(self):
        book = textbook.read_book(os.path.join(ROOT, "resources", "content"))
        lexicon = textbook.pronunciations(book)
        for w in book.all_words():
            for token in textbook.speech_tokens(w.word):
                self.assertIn(token, lexicon, w.word)
                pronounce.syllables(lexicon[token])  # every symbol has a phone
        self.assertEqual(lexicon["zhang"], "dʒɑːŋ")
        self.assertEqual(lexicon["fine"], "ˈfaɪn")
        self.assertEqual(lexicon["i'm"], "aɪm")
        self.assertEqual(pronounce.festival_entry("chair", "tʃeə"),
                         "(lex.add.entry '(\"chair\" nil (((ch eh ax) 1))))")


    def test_the_voice_says_the_card_and_drops_the_american_r(self):
        book = textbook.read_book(os.path.join(ROOT, "resources", "content"))
        said = " ".join(voices.phones_said("Sit on the chair, Mr Zhang.", textbook.pronunciations(book)))
        self.assertIn("ao n", said)  # on /ɒn/, the book's word, not the voice's "aa n"
        self.assertIn("ch eh ax", said)  # chair /tʃeə/
        self.assertIn("m ih s t ax", said)  # Mr: the voice's word without its r
        self.assertIn("jh aa ng", said)  # the name as in Mandarin, not "zang"


class SpeechLevel(unittest.TestCase):
    def test_quiet_around_the_speech_does_not_count(self):
        with tempfile.TemporaryDirectory(prefix="veltaro-level-") as tmp:
            short = os.path.join(tmp, "short.wav")
            long_ = os.path.join(tmp, "long.wav")
            # A short word and a long sentence of the same loudness, each with the same
            # quiet lead and tail.
            for path, seconds in ((short, "0.3"), (long_, "2.5")):
                subprocess.run(["sox", "-n", "-r", "22050", path, "synth", seconds, "sine", "300",
                                "gain", "-12", "pad", "0.12", "0.25"], check=True)
            self.assertAlmostEqual(levels.speech_rms(short), levels.speech_rms(long_), delta=0.3)
            self.assertGreater(levels.stats(long_)[0] - levels.stats(short)[0], 2.5)
            levelled = os.path.join(tmp, "levelled.wav")
            levels.level(short, levelled, -18.0, speech=True)
            self.assertAlmostEqual(levels.speech_rms(levelled), -18.0, delta=0.3)


if __name__ == "__main__":
    unittest.main()
