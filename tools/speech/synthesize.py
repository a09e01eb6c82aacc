#!/usr/bin/env python3
"""Speaks every word, example and listening sentence of the textbook into MP3 files.

    synthesize.py --jobs jobs.tsv --out <public dir> --cache <dir> [--lexicon lexicon.tsv]
                  [-j N] [--stamp FILE]

jobs.tsv holds "text<TAB>path under --out" lines (written by the database tool). A
recording is kept in the cache under a digest of its text and of everything that shapes
its sound (voice, after-treatment, level, encoder), so a rebuild only speaks what changed,
and renaming a word only copies. Files under sound/, lijusound/ and listen/ that no job
names any more are removed. The synthesisers run in parallel (-j, default: all cores).
"""

import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels  # noqa: E402
import pronounce  # noqa: E402
import voices  # noqa: E402

SPEECH_FOLDERS = ("sound", "lijusound", "listen")
# Bumped whenever a change of the code here alters the sound of recordings; a change of
# the voice or level modules counts by itself (their text is part of the digest).
RECIPE_VERSION = "1"


def _recipe():
    parts = [RECIPE_VERSION.encode()]
    for module in (voices, levels, pronounce):
        with open(module.__file__, "rb") as f:
            parts.append(f.read())
    return b"\n".join(parts)


RECIPE = _recipe()


def _digest(text, lexicon):
    # The book's pronunciations of the text's words shape its sound as much as the text.
    used = voices.lexicon_for(text, lexicon)
    said = "".join("\n%s %s" % (t, used[t]) for t in sorted(used))
    return hashlib.sha1(RECIPE + b"\n" + (text + said).encode("utf-8")).hexdigest()


def _speak(text, cached, lexicon):
    with tempfile.TemporaryDirectory(prefix="veltaro-speech-") as tmp:
        raw = os.path.join(tmp, "raw.wav")
        done = os.path.join(tmp, "done.wav")
        level = os.path.join(tmp, "level.wav")
        voices.synthesise(voices.CHOSEN, text, raw, lexicon)
        voices.finish(raw, done)
        levels.level(done, level, voices.SPEECH_RMS_DB, speech=True)
        part = cached + ".part"
        levels.encode_mp3(level, part)
        os.replace(part, cached)


def _place(cached, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    part = target + ".part"
    shutil.copyfile(cached, part)
    os.replace(part, target)


def read_jobs(path):
    jobs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.rstrip("\n")
            if not line:
                continue
            text, sep, target = line.partition("\t")
            if not sep or not text or not target or os.path.isabs(target) or ".." in target.split("/"):
                raise ValueError("%s:%d: bad job line %r" % (path, number, line))
            jobs.append((text, target))
    return jobs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--jobs", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", required=True)
    parser.add_argument("--lexicon", help="the book's pronunciations: word<TAB>IPA lines")
    parser.add_argument("-j", type=int, default=len(os.sched_getaffinity(0)) or 2)
    parser.add_argument("--stamp")
    args = parser.parse_args()

    if not voices.available(voices.CHOSEN):
        print("speech: %s needs %s" % (voices.CHOSEN, voices.VOICES[voices.CHOSEN][0]), file=sys.stderr)
        return 1
    jobs = read_jobs(args.jobs)
    lexicon = voices.read_lexicon(args.lexicon) if args.lexicon else {}
    os.makedirs(args.cache, exist_ok=True)

    wanted = {}
    for text, target in jobs:
        wanted.setdefault(_digest(text, lexicon), text)
    missing = {d: t for d, t in wanted.items() if not os.path.exists(os.path.join(args.cache, d + ".mp3"))}
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        futures = {pool.submit(_speak, t, os.path.join(args.cache, d + ".mp3"), lexicon): t for d, t in missing.items()}
        for future in concurrent.futures.as_completed(futures):
            try:
                future.result()
            except (subprocess.CalledProcessError, RuntimeError, OSError) as e:
                failures.append("%r: %s" % (futures[future], e))
    if failures:
        print("speech failed for:\n  " + "\n  ".join(failures), file=sys.stderr)
        return 1

    placed = set()
    for text, target in jobs:
        cached = os.path.join(args.cache, _digest(text, lexicon) + ".mp3")
        path = os.path.join(args.out, target)
        placed.add(os.path.normpath(path))
        if not os.path.exists(path) or os.path.getsize(path) != os.path.getsize(cached) \
                or _file_digest(path) != _file_digest(cached):
            _place(cached, path)
    removed = _remove_stale(args.out, placed)
    # Recordings of texts or recipes no longer used would only pile up.
    for name in os.listdir(args.cache):
        if name.endswith(".mp3") and name[:-4] not in wanted:
            os.remove(os.path.join(args.cache, name))
    print("speech: %d recordings (%d spoken now, %d stale removed)" % (len(jobs), len(missing), removed))
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d\n" % len(jobs))
    return 0


def _file_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).digest()


def _remove_stale(out, placed):
    removed = 0
    for folder in SPEECH_FOLDERS:
        for root, _dirs, files in os.walk(os.path.join(out, folder)):
            for name in files:
                path = os.path.normpath(os.path.join(root, name))
                if path not in placed:
                    os.remove(path)
                    removed += 1
    return removed


if __name__ == "__main__":
    sys.exit(main())
