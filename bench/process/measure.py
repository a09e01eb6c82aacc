#!/usr/bin/python3
# Starts one program under the X server of $DISPLAY and measures it from outside:
#   first   ms from the start to the first picture: the first damage of its window after
#           which at least half the window's pixels are painted (not black); the mapping of
#           the window alone does not count
#   rss     resident memory (MiB) AT seconds after the start
#   cpu     its CPU (user + system, % of one core) over the SAMPLE seconds after that
#   redraws damage reports a second over those seconds (one per burst of drawing)
# Prints one line "first=.. rss=.. cpu=.. redraws=..". Needs python3-xlib.
#
#   measure.py [--at 20] [--sample 10] [--click-at 8] [--click X,Y ...] -- PROGRAM ARGS...
#
# Each --click (fractions of the window) is made in order, the first CLICK_AT seconds after
# the start and the others 2 s apart: the way to a scene other than the first.
import argparse
import array
import os
import select
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import damage, xtest


def painted_fraction(win, width, height):
    try:
        image = win.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    except Exception:  # the window went away meanwhile
        return 0
    pixels = array.array("I", image.data)
    black = pixels.count(0) + pixels.count(0xFF000000)
    return 1 - black / max(1, len(pixels))


def window_pid(d, win):
    atom = d.intern_atom("_NET_WM_PID")
    try:
        prop = win.get_full_property(atom, X.AnyPropertyType)
    except Exception:
        return None
    return prop.value[0] if prop and len(prop.value) else None


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--at", type=float, default=20)
    parser.add_argument("--sample", type=float, default=10)
    parser.add_argument("--click", action="append", default=[])
    parser.add_argument("--click-at", type=float, default=8)
    parser.add_argument("--timeout", type=float, default=20)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    d = display.Display()
    # A window that goes away between an event and a request is not an error here.
    d.set_error_handler(lambda *_: None)
    if not d.has_extension("DAMAGE"):
        sys.exit("measure.py: the X server has no DAMAGE extension")
    d.damage_query_version()
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    fd = d.fileno()

    log = open(os.environ.get("MEASURE_LOG", os.devnull), "ab")
    t0 = time.monotonic()
    proc = subprocess.Popen(command, stdout=log, stderr=log)
    elapsed = lambda: time.monotonic() - t0

    win = None
    width = height = 0
    first = None
    reports = []  # arrival times of damage reports
    damage_id = None

    def handle(event):
        nonlocal win, width, height, damage_id
        if event.type == X.MapNotify and win is None:
            candidate = event.window
            try:
                geometry = candidate.get_geometry()
            except Exception:  # already gone again
                return False
            pid = window_pid(d, candidate)
            if geometry.width >= 100 and geometry.height >= 100 and pid in (None, proc.pid):
                win, width, height = candidate, geometry.width, geometry.height
                damage_id = win.damage_create(damage.DamageReportNonEmpty)
                try:
                    d.sync()
                except Exception:
                    win = None
                    return False
                return True  # look at the pixels at once: drawing may have come first
        elif event.type in (X.UnmapNotify, X.DestroyNotify) and win is not None and event.window == win:
            # SDL re-creates its window for OpenGL: the picture comes in the next one.
            win = None
        elif event.type == d.extension_event.DamageNotify:
            reports.append(elapsed())
            d.damage_subtract(damage_id)
            return True
        return False

    def pump(until):
        nonlocal first
        while True:
            left = until - elapsed()
            if d.pending_events() == 0:
                if left <= 0:
                    return
                select.select([fd], [], [], left)
            changed = False
            while d.pending_events():
                changed |= bool(handle(d.next_event()))
            if proc.poll() is not None:
                sys.exit(f"measure.py: {command[0]} ended ({proc.returncode})")
            if changed and first is None and win is not None:
                at = elapsed()
                if painted_fraction(win, width, height) >= 0.5:
                    first = reports[-1] if reports else at
                    return

    try:
        pump(args.timeout)
        if first is None:
            sys.exit("measure.py: no first picture within the timeout")
        for i, click in enumerate(args.click):
            pump(args.click_at + 2 * i)
            fx, fy = (float(v) for v in click.split(","))
            geometry = win.get_geometry()
            win.warp_pointer(int(fx * geometry.width), int(fy * geometry.height))
            d.sync()
            xtest.fake_input(d, X.ButtonPress, 1)
            d.sync()
            xtest.fake_input(d, X.ButtonRelease, 1)
            d.sync()
        pump(args.at)
        rss = rss_kib(proc.pid) / 1024
        ticks = cpu_ticks(proc.pid)
        start = elapsed()
        before = len(reports)
        pump(args.at + args.sample)
        seconds = elapsed() - start
        cpu = 100 * (cpu_ticks(proc.pid) - ticks) / os.sysconf("SC_CLK_TCK") / seconds
        redraws = (len(reports) - before) / seconds
        print(f"first={first * 1000:.0f} rss={rss:.1f} cpu={cpu:.2f} redraws={redraws:.1f}")
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


if __name__ == "__main__":
    main()
