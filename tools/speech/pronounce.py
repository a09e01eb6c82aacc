"""The book's own pronunciations for the voice: the British transcription a word card shows
(and a name's from names.txt) turned into the phones of Festival's English voices, so the
voice says what the card prints instead of what its American dictionary says.

The voice's phone set is American: it has no short rounded o (ɒ), no long ɜː without an r
colour, and no centring diphthongs. The nearest phones stand in for them: ɒ the rounded ɔ
("ao"), ɜː "er", ɪə/eə/ʊə a vowel followed by ə. Every r stands only before a vowel, as the
transcriptions write it, which is what makes the accent non-rhotic.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
import textbook  # noqa: E402

# Two-character symbols first: diphthongs, affricates and long vowels.
_VOWELS = [
    ("aɪ", ["ay"]), ("aʊ", ["aw"]), ("eɪ", ["ey"]), ("ɔɪ", ["oy"]), ("əʊ", ["ow"]),
    # Centring diphthongs stay one nucleus until the syllables are cut.
    ("ɪə", ["ih_ax"]), ("eə", ["eh_ax"]), ("ʊə", ["uh_ax"]),
    ("iː", ["iy"]), ("ɑː", ["aa"]), ("ɔː", ["ao"]), ("uː", ["uw"]), ("ɜː", ["er"]),
    ("i", ["iy"]), ("ɪ", ["ih"]), ("e", ["eh"]), ("æ", ["ae"]), ("ʌ", ["ah"]), ("ɒ", ["ao"]),
    ("ɔ", ["ao"]), ("ʊ", ["uh"]), ("u", ["uw"]), ("ə", ["ax"]), ("ɑ", ["aa"]), ("ɜ", ["er"]),
    ("a", ["ae"]), ("o", ["ao"]),
]
_CONSONANTS = [
    ("tʃ", "ch"), ("dʒ", "jh"),
    ("p", "p"), ("b", "b"), ("t", "t"), ("d", "d"), ("k", "k"), ("g", "g"), ("f", "f"),
    ("v", "v"), ("θ", "th"), ("ð", "dh"), ("s", "s"), ("z", "z"), ("ʃ", "sh"), ("ʒ", "zh"),
    ("h", "hh"), ("m", "m"), ("n", "n"), ("ŋ", "ng"), ("l", "l"), ("r", "r"), ("w", "w"),
    ("j", "y"),
]
_SYMBOLS = sorted(_VOWELS + [(ipa, [ph]) for ipa, ph in _CONSONANTS], key=lambda p: -len(p[0]))
VOWEL_PHONES = {"ay", "aw", "ey", "oy", "ow", "iy", "aa", "ao", "uw", "er", "ih", "eh", "ae",
                "ah", "uh", "ax", "ih_ax", "eh_ax", "uh_ax"}
# Consonant pairs an English syllable may begin with; a longer run between two vowels
# gives its first consonants to the syllable before.
_ONSETS = {("p", "l"), ("b", "l"), ("k", "l"), ("g", "l"), ("f", "l"), ("s", "l"), ("p", "r"),
           ("b", "r"), ("t", "r"), ("d", "r"), ("k", "r"), ("g", "r"), ("f", "r"), ("th", "r"),
           ("s", "p"), ("s", "t"), ("s", "k"), ("s", "m"), ("s", "n"), ("s", "w"), ("t", "w"),
           ("k", "w"), ("p", "y"), ("b", "y"), ("t", "y"), ("d", "y"), ("k", "y"), ("f", "y"),
           ("m", "y"), ("n", "y"), ("s", "y")}


def phones(ipa_word):
    """(phones, index of the phone the stress mark stood before or None) of one word's
    transcription without slashes."""
    out, stress_at, i = [], None, 0
    body = ipa_word
    while i < len(body):
        if body[i] == "ˈ":
            stress_at = len(out)
            i += 1
            continue
        for ipa, ph in _SYMBOLS:
            if body.startswith(ipa, i):
                out += ph
                i += len(ipa)
                break
        else:
            raise ValueError("no phone for %r in %r" % (body[i], ipa_word))
    return out, stress_at


def syllables(ipa_word):
    """The word as Festival's lexicon wants it: [(phones, stress)], one vowel a syllable; a
    syllabic l or n (ˈpensl, ˈsevn) becomes ə and the consonant."""
    ph, stress_at = phones(ipa_word)
    fixed = []
    for i, p in enumerate(ph):
        syllabic = (p in ("l", "n", "m") and i > 0 and ph[i - 1] not in VOWEL_PHONES
                    and ph[i - 1] not in ("l", "n", "m", "ng", "r")
                    and not any(q in VOWEL_PHONES for q in ph[i:]))
        if syllabic:
            if stress_at is not None and stress_at > len(fixed):
                stress_at += 1
            fixed.append("ax")
        fixed.append(p)
    ph = fixed
    nuclei = [i for i, p in enumerate(ph) if p in VOWEL_PHONES]
    if len(nuclei) <= 1:
        return [(_expand(ph), 1)]
    # Syllable starts: the stress mark fixes one; between two vowels the last consonant
    # (or a permitted pair) begins the next syllable.
    starts = [0]
    for a, b in zip(nuclei, nuclei[1:]):
        between = list(range(a + 1, b))
        if stress_at is not None and a < stress_at <= b:
            start = stress_at
        elif not between:
            start = b
        elif len(between) >= 2 and (ph[between[-2]], ph[between[-1]]) in _ONSETS:
            start = between[-2]
        else:
            start = between[-1]
        starts.append(start)
    stressed = 0
    if stress_at is not None:
        stressed = max(n for n, start in enumerate(starts) if start <= stress_at)
    ends = starts[1:] + [len(ph)]
    return [(_expand(ph[start:end]), 1 if n == stressed else 0)
            for n, (start, end) in enumerate(zip(starts, ends))]


def _expand(part):
    return [q for p in part for q in p.split("_")]


def tokens(text):
    return textbook.speech_tokens(text)


def festival_entry(token, ipa_word):
    """A Scheme expression adding the token to Festival's lexicon."""
    syl = " ".join("((%s) %d)" % (" ".join(p), s) for p, s in syllables(ipa_word))
    return '(lex.add.entry \'("%s" nil (%s)))' % (token.replace('"', ""), syl)
