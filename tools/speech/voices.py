"""The speech synthesisers the pipeline knows, and the one recordings are made with.

Each voice turns one text into a WAV file. The chosen voice and its after-treatment are
the only place that decides how Veltaro's recordings sound; compare_voices.py measures
the candidates (docs/content.md keeps the figures).
"""

import os
import shutil
import subprocess
import tempfile

# Festival's HTS voice of the CMU Arctic speaker "slt": the most natural of the Debian
# voices, a calm female voice. Stretched a little, because children follow slower speech,
# and given a small lift around 3 kHz where consonants live.
CHOSEN = "festival-slt"

# Sox effects applied to every raw recording: cut the hum and hiss bands, lift the
# consonants, trim the silence around the speech and leave a little air before and after;
# the compand keeps loud and soft syllables close together. levels.level() then brings
# every file to the same loudness.
FINISH = [
    "highpass", "90", "lowpass", "7500",
    "equalizer", "3000", "1.2q", "+3",
    "silence", "1", "0.02", "0.3%", "reverse", "silence", "1", "0.02", "0.3%", "reverse",
    "gain", "-n", "-3",
    "compand", "0.01,0.25", "-60,-60,-30,-18,-10,-9,0,-6", "0", "-90", "0.05",
    "pad", "0.12", "0.25",
    "rate", "-v", "22050",
    "channels", "1",
]
SPEECH_RMS_DB = -18.0


def _festival(voice, setting):
    def run(text, wav):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="ascii") as f:
            f.write(text + "\n")
            txt = f.name
        try:
            subprocess.run(
                ["text2wave", "-eval", "(%s)" % voice,
                 "-eval", setting,
                 txt, "-o", wav],
                check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        finally:
            os.unlink(txt)
    return run


def _flite(voice):
    def run(text, wav):
        subprocess.run(["flite", "-voice", voice, "-t", text, "-o", wav], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return run


def _espeak(voice, speed):
    def run(text, wav):
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-w", wav, text], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return run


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
        "voice_cmu_us_slt_arctic_hts",
        '(set! hts_engine_params (append hts_engine_params (list (list "-r" 0.88))))')),
}


def available(name):
    return shutil.which(VOICES[name][0]) is not None


def synthesise(name, text, wav):
    VOICES[name][1](text, wav)


def finish(raw_wav, out_wav):
    subprocess.run(["sox", raw_wav, out_wav] + FINISH, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
