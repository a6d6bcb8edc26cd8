#!/usr/bin/env python3
"""Start-up of the desktop program against bare Qt windows, as whole processes, offscreen.

    bench/ui/startup.py BUILD_DIR [ROUNDS] [OTHER_BUILD_DIR]

Runs planwerk_ui_bench on a fresh copy of BUILD_DIR/planwerk and bare_qt_window (empty and with
--label) in interleaved rounds, and prints the median wall time and the median peak resident
memory of each, with the ratios to the bare window and the one-label window; then the median
time from the start of each process to its first paint being done (the programs print that
moment), which leaves out the end of the process. With OTHER_BUILD_DIR, that tree's
planwerk_ui_bench runs in the same rounds too, on a program folder of its own (as
"planwerk_ui_bench (other)"), so that two trees are compared under the same load.
"""
import os, shutil, statistics, subprocess, sys, tempfile, time

build = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 40
other = sys.argv[3] if len(sys.argv) > 3 else None
programs = os.path.join(build, "planwerk")
folder = tempfile.mkdtemp(prefix="pw-startup-")


def program_folder(source, name):
    target = os.path.join(folder, name)
    shutil.copytree(source, target, ignore=shutil.ignore_patterns("*bench*", "bare_qt*"))
    for file in ("config.cfg", "saves/autosave.pwf"):
        try:
            os.remove(os.path.join(target, file))
        except FileNotFoundError:
            pass
    # A start as every later one: the first start's starter plan is done.
    with open(os.path.join(target, "config.cfg"), "wb") as f:
        f.write(b"[Settings]\r\nFirststart=0\r\n")
    return target


runs = {
    "planwerk_ui_bench": [os.path.join(programs, "planwerk_ui_bench"), program_folder(programs, "planwerk")],
    "bare_qt_window": [os.path.join(programs, "bare_qt_window")],
    "bare_qt_window --label": [os.path.join(programs, "bare_qt_window"), "--label"],
}
if other:
    others = os.path.join(other, "planwerk")
    runs["planwerk_ui_bench (other)"] = [os.path.join(others, "planwerk_ui_bench"), program_folder(others, "other")]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", PW_PAINTED_AT="1")
times = {k: [] for k in runs}
painted = {k: [] for k in runs}
rss = {k: [] for k in runs}
for i in range(rounds + 3):
    for name, argv in runs.items():
        start = time.perf_counter()
        start_ns = time.monotonic_ns()
        p = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = p.stdout.read()
        _, status, usage = os.wait4(p.pid, 0)
        elapsed = time.perf_counter() - start
        if status != 0:
            sys.exit(f"{name} failed with status {status}")
        if i >= 3:  # warm-up rounds
            times[name].append(elapsed * 1000)
            rss[name].append(usage.ru_maxrss / 1024)
            marks = [l.split()[1] for l in out.decode().splitlines() if l.startswith("painted-at ")]
            if marks:
                painted[name].append((int(marks[0]) - start_ns) / 1e6)
shutil.rmtree(folder)

bare = statistics.median(times["bare_qt_window"])
label = statistics.median(times["bare_qt_window --label"])
bare_rss = statistics.median(rss["bare_qt_window"])
for name in runs:
    t = statistics.median(times[name])
    m = statistics.median(rss[name])
    print(f"{name:24s} {t:6.1f} ms ({t / bare:4.2f}x bare, {t / label:4.2f}x label)  "
          f"{m:5.1f} MiB ({m / bare_rss:4.2f}x bare)")
if all(painted[name] for name in runs):
    bare_paint = statistics.median(painted["bare_qt_window"])
    label_paint = statistics.median(painted["bare_qt_window --label"])
    print("to the first paint done:")
    for name in runs:
        t = statistics.median(painted[name])
        print(f"{name:24s} {t:6.1f} ms ({t / bare_paint:4.2f}x bare, {t / label_paint:4.2f}x label)")
