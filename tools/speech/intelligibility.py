#!/usr/bin/python3
"""How many of the textbook's word recordings a speech recogniser understands.

    intelligibility.py --content resources/content --public <public dir> [--voice NAME]
                       [--raw] [--own-dictionary] [--show]

Each word recording (or, with --voice, a fresh recording of the word in that voice; with
--raw before the after-treatment) is decoded by pocketsphinx with its US-English model,
restricted to a grammar of the book's own words, as a child's ear is restricted to the
words on the card. A word counts as understood when the recogniser picks exactly it.
Needs the Debian packages pocketsphinx-en-us and python3-pocketsphinx (the system
Python's module), which only this measuring tool uses.
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "content"))
import textbook  # noqa: E402

MODEL = "/usr/share/pocketsphinx/model/en-us"


def tokens(word):
    return re.sub(r"[^a-z' ]", " ", word.lower().replace("-", " ")).split()


def _grammar(words, path):
    alternatives = " | ".join(" ".join(tokens(w)) for w in words)
    with open(path, "w") as f:
        f.write("#JSGF V1.0;\ngrammar book;\npublic <word> = %s;\n" % alternatives)


def _dictionary(words, lexicon, path):
    """The recogniser's own entries of the grammar's words, plus the pronunciation the card
    prints as one more variant: a British "chair" is then heard as chair, not refused for
    its missing r (the acoustic model stays American)."""
    import pronounce

    wanted = {t for w in words for t in tokens(w)}
    lines = []
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as f:
        for line in f:
            head = line.split(" ", 1)[0]
            if head.split("(")[0] in wanted:
                lines.append(line.rstrip("\n"))
    for token in sorted(wanted):
        if token in lexicon:
            said = [p.upper() for part, _ in pronounce.syllables(lexicon[token]) for p in part]
            lines.append("%s(9) %s" % (token, " ".join("AH" if p == "AX" else p for p in said)))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def _decoder(grammar, dictionary):
    from pocketsphinx import pocketsphinx as ps

    config = ps.Decoder.default_config()
    config.set_string("-hmm", os.path.join(MODEL, "en-us"))
    config.set_string("-dict", dictionary)
    config.set_string("-jsgf", grammar)
    config.set_string("-logfn", "/dev/null")
    return ps.Decoder(config)


def _pcm(path, tmp):
    wav = os.path.join(tmp, os.path.basename(path) + ".raw")
    # Half a second of quiet around the word, as a listener has it: the recogniser sets
    # its noise floor and cepstral mean from the first frames.
    subprocess.run(["sox", path, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed", "-t", "raw", wav,
                    "pad", "0.5", "0.5"],
                   check=True, stderr=subprocess.DEVNULL)
    with open(wav, "rb") as f:
        return f.read()


def recognise(decoder, pcm):
    decoder.start_utt()
    decoder.process_raw(pcm, False, True)
    decoder.end_utt()
    hyp = decoder.hyp()
    return hyp.hypstr if hyp else ""


def _fresh(voice, word, tmp, raw_only, lexicon):
    import voices

    raw = os.path.join(tmp, "%s.raw.wav" % abs(hash(word)))
    voices.synthesise(voice, word, raw, lexicon)
    if raw_only:
        return raw
    done = os.path.join(tmp, "%s.done.wav" % abs(hash(word)))
    voices.finish(raw, done)
    return done


def _accent(book, lexicon, show):
    import pronounce
    import voices

    card = textbook.pronunciations(book)
    agree, differ = 0, []

    def said(w):
        return w, voices.phones_said(w.word, lexicon)

    with concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
        results = list(pool.map(said, book.all_words()))
    for w, phones in results:
        shown = [p for t in tokens(w.word) for part, _ in pronounce.syllables(card[t]) for p in part]
        if phones == shown:
            agree += 1
        else:
            differ.append((w.word, " ".join(phones), " ".join(shown)))
    print("%d of %d words said with the phones of their card" % (agree, agree + len(differ)))
    if show:
        for word, phones, shown in differ:
            print("  %-18s says %-24s card %s" % (word, phones, shown))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--content", required=True)
    parser.add_argument("--public")
    parser.add_argument("--voice")
    parser.add_argument("--raw", action="store_true")
    parser.add_argument("--own-dictionary", action="store_true",
                        help="let the voice use its own dictionary, not the book's transcriptions")
    parser.add_argument("--show", action="store_true")
    parser.add_argument("--accent", action="store_true",
                        help="count the words whose phones, as the voice says them, are those of their card")
    args = parser.parse_args()
    book = textbook.read_book(args.content)
    words = [w.word for w in book.all_words()]
    lexicon = {} if args.own_dictionary else textbook.pronunciations(book)
    if args.accent:
        return _accent(book, lexicon, args.show)
    with tempfile.TemporaryDirectory(prefix="veltaro-asr-") as tmp:
        grammar = os.path.join(tmp, "book.gram")
        _grammar(words, grammar)
        dictionary = os.path.join(tmp, "book.dict")
        _dictionary(words, lexicon, dictionary)
        decoder = _decoder(grammar, dictionary)
        if args.voice:
            with concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
                paths = list(pool.map(lambda w: _fresh(args.voice, w, tmp, args.raw, lexicon), words))
        else:
            paths = [os.path.join(args.public, textbook.word_sound_path(w)) for w in words]
        understood, missed = 0, []
        for word, path in zip(words, paths):
            heard = recognise(decoder, _pcm(path, tmp))
            if heard == " ".join(tokens(word)):
                understood += 1
            else:
                missed.append((word, heard))
    print("understood %d of %d words" % (understood, len(words)))
    if args.show:
        for word, heard in missed:
            print("  %-18s heard as %r" % (word, heard))
    return 0


if __name__ == "__main__":
    sys.exit(main())
