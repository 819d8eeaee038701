#!/usr/bin/env python3
"""Where the GUI thread's long stretches of work go.

Starts a program from a fresh home folder (as bench_playlist_adds does), samples its first
thread (the GUI thread) with `perf record` at 1 kHz with call graphs for a while, then finds the
stretches in which the thread ran without a break (samples less than 4 ms apart) for longer than
the threshold and prints, for each, its length and the program's own functions that were on the
stack in most of its samples.

    gui_stalls.py [--seconds S] [--threshold MS] [--delay S] [--gap MS] program [argument...]

e.g. `gui_stalls.py build/app/mirelo-player --addfolder /tmp/mirelo-player-bench/adds-1000`.
It needs `perf` and a display (DISPLAY). Time the thread spends waiting on a lock or the driver
is not sampled: such stalls show as breaks, not as stretches. On a loaded machine the thread is
also taken off its core within a stretch: a larger `--gap` (e.g. 12) joins such pieces.
"""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Frames of the event loop and of Qt's dispatch, which every stretch has.
GENERIC = re.compile(
    r"^(main|_start|__libc|QCoreApplication|QApplication|QGuiApplication|QEventLoop|"
    r"QEventDispatcher|g_main|QTimerInfoList|QObject::event|QWidget::event|QtPrivate::|"
    r"QMetaObject|QMetaCallEvent|QSingleShotTimer|QTimer|doActivate|postEventSourceDispatch|"
    r"timerSourceDispatch|\[unknown\]|0x)"
)
# The program's own code: classes and functions of the application and the engine.
OWN = re.compile(r"^(vl::|[A-Z][A-Za-z0-9]*(Dialog|Controller|Window|Item|Table|Sidebar|Movie|"
                 r"Media|Playlist|PlayList|Thumbnail|Mirelo|Group|Panel)\w*::)|PlayList|Playlist")


def fresh_home():
    home = tempfile.mkdtemp(prefix="mirelo-stalls-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env.pop(name, None)
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
               QTWEBENGINE_DISABLE_SANDBOX="1")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return home, env


def samples(script_text):
    """(time in ms, [frames, innermost first]) of every sample in `perf script` output."""
    out = []
    current = None
    for line in script_text.splitlines():
        if not line.strip():
            if current:
                out.append(current)
            current = None
            continue
        if not line.startswith("\t"):
            match = re.search(r"(\d+\.\d+):", line)
            current = (float(match.group(1)) * 1000.0, []) if match else None
            continue
        if current is not None:
            parts = line.strip().split(None, 1)
            if len(parts) == 2:
                symbol = re.sub(r"\+0x[0-9a-f]+$", "", parts[1].rsplit(" (", 1)[0])
                current[1].append(symbol)
    if current:
        out.append(current)
    return out


def stretches(all_samples, gap_ms):
    run = []
    for sample in all_samples:
        if run and sample[0] - run[-1][0] > gap_ms:
            yield run
            run = []
        run.append(sample)
    if run:
        yield run


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=40.0)
    parser.add_argument("--threshold", type=float, default=50.0)
    parser.add_argument("--delay", type=float, default=0.0,
                        help="seconds after the start before sampling begins")
    parser.add_argument("--gap", type=float, default=4.0,
                        help="the longest break in milliseconds between samples of one stretch")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.program or not shutil.which("perf"):
        parser.error("a program to start, and perf, are needed")
    home, env = fresh_home()
    data = os.path.join(home, "perf.data")
    child = subprocess.Popen(args.program, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        time.sleep(args.delay)
        subprocess.run(["perf", "record", "-q", "-F", "1000", "-g", "--call-graph",
                        "dwarf,16384", "-t", str(child.pid), "-o", data, "--", "sleep",
                        str(args.seconds)], check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    finally:
        child.terminate()
        child.wait()
    text = subprocess.run(["perf", "script", "-i", data, "-F", "time,ip,sym"],
                          capture_output=True, text=True, check=False).stdout
    shutil.rmtree(home, ignore_errors=True)
    found = 0
    every = samples(text)
    origin = every[0][0] if every else 0.0
    for run in stretches(every, args.gap):
        length = run[-1][0] - run[0][0] + 1.0
        if length < args.threshold:
            continue
        found += 1
        counts = collections.Counter()
        for _, frames in run:
            for symbol in set(frames):
                # The program's own functions first, then the libraries' busiest.
                if not GENERIC.search(symbol):
                    counts[symbol] += len(run) + 1 if OWN.search(symbol) else 1
        print("%8.1f ms at %.3f s of the sampling, %d samples" %
              (length, (run[0][0] - origin) / 1000.0, len(run)))
        for symbol, count in counts.most_common(8):
            share = count // (len(run) + 1) if count > len(run) else count
            print("    %3d%%  %s" % (100 * share // len(run), symbol[:150]))
    print("%d stretches of %.0f ms or more" % (found, args.threshold))
    return 0


if __name__ == "__main__":
    sys.exit(main())
