"""The speech synthesisers the pipeline knows, and the one recordings are made with.

Each voice turns one text into a WAV file. The chosen voice and its after-treatment are
the only place that decides how Veltaro's recordings sound; compare_voices.py measures
the candidates (docs/content.md keeps the figures).
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pronounce  # noqa: E402

# Festival's HTS voice of the CMU Arctic speaker "slt": the most natural of the Debian
# voices and the best understood, a calm female voice. Stretched a little, because children
# follow slower speech. It says the book's words and names from their transcriptions
# (pronounce.py), so its accent is the British one the cards print.
CHOSEN = "festival-slt"

# Sox effects applied to every raw recording: trim the silence around the speech, leave a
# little air before and after, and make it 22.05 kHz mono. Nothing more: measured with a
# recogniser, every further treatment (a consonant lift, band limits, compression) made the
# words harder to tell apart (docs/content.md). levels.level() then brings every file to
# the same loudness of its speech.
FINISH = [
    "silence", "1", "0.02", "0.3%", "reverse", "silence", "1", "0.02", "0.3%", "reverse",
    "pad", "0.12", "0.25",
    "rate", "-v", "22050",
    "channels", "1",
]
SPEECH_RMS_DB = -18.0


# The words of a sentence that are not the book's own come from the voice's American
# dictionary; this rule after its lexicon makes them non-rhotic like the book's: an r sounds
# only before a vowel ("Where are" keeps its linking r, "for", "your", "Mr" lose theirs), and
# an unstressed r-coloured vowel becomes ə. A stressed ɜː keeps its colour: the voice has
# no other vowel for it.
NON_RHOTIC = """
(define (veltaro_non_rhotic utt)
  (mapcar
   (lambda (seg)
     (cond
      ((and (string-equal (item.name seg) "r")
            (not (string-equal (item.feat seg "n.ph_vc") "+")))
       (item.delete seg))
      ((and (string-equal (item.name seg) "er")
            (string-equal (item.feat seg "R:SylStructure.parent.stress") "0"))
       (item.set_name seg "ax"))))
   (utt.relation.items utt 'Segment))
  utt)
(set! postlex_rules_hooks (append postlex_rules_hooks (list veltaro_non_rhotic)))
"""


def _book_rules(text, lexicon):
    """Scheme that gives the voice the book's pronunciations of the text's words (after the
    voice has chosen its lexicon, so they win over its dictionary) and the non-rhotic rule."""
    entries = [pronounce.festival_entry(token, ipa) for token, ipa in
               sorted(lexicon_for(text, lexicon or {}).items())]
    return NON_RHOTIC + "\n".join(entries) + "\n"


def _festival(voice, setting):
    def run(text, wav, lexicon=None):
        with tempfile.TemporaryDirectory(prefix="veltaro-festival-") as tmp:
            txt = os.path.join(tmp, "text.txt")
            with open(txt, "w", encoding="ascii") as f:
                f.write(text + "\n")
            scm = os.path.join(tmp, "book.scm")
            with open(scm, "w", encoding="utf-8") as f:
                f.write(_book_rules(text, lexicon))
            subprocess.run(["text2wave", "-eval", "(%s)" % voice, "-eval", setting, "-eval", scm,
                            txt, "-o", wav],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return run


def phones_said(text, lexicon=None):
    """The phones the chosen voice says for a text (pauses left out), as Festival lists
    them after its lexicon, the book's pronunciations and the non-rhotic rule."""
    with tempfile.TemporaryDirectory(prefix="veltaro-festival-") as tmp:
        scm = os.path.join(tmp, "phones.scm")
        quoted = text.replace("\\", " ").replace('"', " ")
        with open(scm, "w", encoding="utf-8") as f:
            f.write("(%s)\n%s" % (_CHOSEN_FESTIVAL_VOICE, _book_rules(text, lexicon)))
            f.write('(set! u (utt.synth (eval (list \'Utterance \'Text "%s"))))\n' % quoted)
            f.write("(print (mapcar (lambda (s) (item.name s)) (utt.relation.items u 'Segment)))\n")
        out = subprocess.run(["festival", "-b", scm], check=True, capture_output=True, text=True).stdout
    names = out.strip().splitlines()[-1].strip("()").replace('"', "").split()
    return [n for n in names if n != "pau"]


def _flite(voice):
    def run(text, wav, lexicon=None):
        subprocess.run(["flite", "-voice", voice, "-t", text, "-o", wav], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return run


def _espeak(voice, speed):
    def run(text, wav, lexicon=None):
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-w", wav, text], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return run


_CHOSEN_FESTIVAL_VOICE = "voice_cmu_us_slt_arctic_hts"

# name -> (program it needs, synthesis function)
VOICES = {
    "espeak-en-gb": ("espeak-ng", _espeak("en-gb", 140)),
    "espeak-en-us-f3": ("espeak-ng", _espeak("en-us+f3", 140)),
    "espeak-en-rp-f4": ("espeak-ng", _espeak("en-gb-x-rp+f4", 140)),
    "flite-slt": ("flite", _flite("slt")),
    "flite-kal16": ("flite", _flite("kal16")),
    "flite-awb": ("flite", _flite("awb")),
    "flite-rms": ("flite", _flite("rms")),
    "festival-kal": ("text2wave", _festival("voice_kal_diphone", "(Parameter.set 'Duration_Stretch 1.1)")),
    # hts_engine takes its speed as a rate: 0.88 is about 14 % slower than the voice's own.
    "festival-slt": ("text2wave", _festival(
        _CHOSEN_FESTIVAL_VOICE,
        '(set! hts_engine_params (append hts_engine_params (list (list "-r" 0.88))))')),
}


def available(name):
    return shutil.which(VOICES[name][0]) is not None


def synthesise(name, text, wav, lexicon=None):
    """Speaks text into wav; lexicon ({token: IPA}) gives the pronunciations of the book's
    words and names to the voices that take them (Festival's)."""
    VOICES[name][1](text, wav, lexicon)


def lexicon_for(text, lexicon):
    """The entries of the lexicon that a text uses."""
    return {t: lexicon[t] for t in pronounce.tokens(text) if t in lexicon}


def read_lexicon(path):
    lexicon = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            token, sep, ipa = line.rstrip("\n").partition("\t")
            if sep and token and ipa:
                lexicon[token] = ipa
    return lexicon


def finish(raw_wav, out_wav):
    subprocess.run(["sox", raw_wav, out_wav] + FINISH, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
