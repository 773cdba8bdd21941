#!/usr/bin/env python3
"""Kills wavelode-cli at every file-system call that a save makes and checks
that the user always finds the old files or the new ones, complete, and, once
one more command ran in the folder, no debris.

  kill_every_step.py CLI EXAMPLE steps   every kill point of three commands,
                                         by SIGKILL (then a recovery run) and
                                         by SIGINT (no recovery)
  kill_every_step.py CLI EXAMPLE race    exporters of one set at once, and
                                         the notice of one that waits

strace stops the process at the Nth call of one system call
(inject=NAME:signal=SIG:when=N). The kill points are the calls that change
something (create, write, flush, close, link, rename, remove, lock, owner and
mode): a kill before a call that only looks is the same as a kill before the
next one that changes something. They are counted from a traced run of the
command, from its first call that names the target folder on.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

CHANGING = ["openat", "close", "write", "fsync", "fdatasync", "rename", "renameat",
            "renameat2", "link", "linkat", "unlink", "unlinkat", "flock", "fchown",
            "fchmod", "ftruncate"]
ENV = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")  # LeakSanitizer cannot run under ptrace


def run(args, **kw):
    return subprocess.run(args, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def check(ok, what):
    if not ok:
        raise AssertionError(what)


class Scenario:
    """A command over a folder prepared with old files; `final` maps every
    name the command may create to the bytes it ends with, `old` the names
    that exist before to their bytes; `sets` the names that must all be old
    or all new once the folder is repaired."""

    def __init__(self, name, command, prepare, sets):
        self.name = name
        self.command = command  # folder -> argv
        self.prepare = prepare  # folder -> None
        self.sets = sets
        self.prepared = None

    def fresh(self, root, tag):
        """A folder with the old files: prepared once, by the program, then
        copied for every kill point (a run of the program under the
        sanitizers costs far more than the copy)."""
        if self.prepared is None:
            self.prepared = os.path.join(root, f"{self.name}-prepared")
            os.mkdir(self.prepared)
            self.prepare(self.prepared)
        folder = os.path.join(root, f"{self.name}-{tag}")
        shutil.copytree(self.prepared, folder)
        return folder


def contents(folder):
    out = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


def kill_points(cli, scenario, root):
    """(syscall, ordinal) of each changing call from the first that names the
    folder on, in order."""
    folder = scenario.fresh(root, "trace")
    log = os.path.join(root, f"{scenario.name}.trace")
    done = run(["strace", "-f", "-qq", "-o", log, "-e", "trace=" + ",".join(CHANGING), "--"] +
               scenario.command(folder))
    check(done.returncode == 0, f"{scenario.name}: the traced run failed: {done.stderr!r}")
    seen = {}
    points = []
    started = False
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"\d+ +(\w+)\(", line)
            if not m or m.group(1) not in CHANGING:
                continue
            call = m.group(1)
            seen[call] = seen.get(call, 0) + 1
            started = started or folder in line
            if started:
                points.append((call, seen[call]))
    return points, contents(folder)


def verify(scenario, folder, old, new, repaired, how):
    """Every name holds its old or its new bytes; once repaired, nothing else
    is there and each set is whole."""
    now = contents(folder)
    for name, data in now.items():
        if name in old or name in new:
            check(data in (old.get(name), new.get(name)),
                  f"{how}: {name} is neither old nor new ({len(data)} bytes)")
        else:
            check(not repaired, f"{how}: debris left: {name}")
    for name in old:
        check(name in now, f"{how}: {name} is gone")
    if repaired:
        for names in scenario.sets:
            whole = [all(now.get(n) == side.get(n) for n in names) for side in (old, new)]
            check(any(whole), f"{how}: a mixed set: {sorted(now)}")


def one_point(cli, scenario, root, old, new, index, point, sig, recovery):
    folder = scenario.fresh(root, f"{sig.name}-{index}")
    call, ordinal = point
    how = f"{scenario.name}, {sig.name} at call {index + 1} ({call} #{ordinal})"
    done = run(["strace", "-f", "-qq", "-o", os.devnull, "-e", "trace=" + call, "-e",
                f"inject={call}:signal={sig.name}:when={ordinal}", "--"] + scenario.command(folder))
    if sig == signal.SIGKILL:
        check(done.returncode == -signal.SIGKILL, f"{how}: not killed ({done.returncode})")
    else:
        # Before the save began the default action ends the program.
        check(done.returncode in (128 + signal.SIGINT, -signal.SIGINT),
              f"{how}: exit {done.returncode}, {done.stderr!r}")
    verify(scenario, folder, old, new, sig != signal.SIGKILL, how)
    if recovery:
        after = run(recovery(folder))
        check(after.returncode == 0, f"{how}: the recovery failed: {after.stderr!r}")
        verify(scenario, folder, old, dict(new, **contents_of(recovery, folder)), True,
               how + ", recovered")
    shutil.rmtree(folder)
    return how


def contents_of(recovery, folder):
    name = os.path.basename(recovery(folder)[-1])
    with open(os.path.join(folder, name), "rb") as f:
        return {name: f.read()}


def steps(cli, example):
    root = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    fuw = [f"set-{i}.fuw" for i in range(1, 9)]

    # --offset spares the search: the blocks of ranks 1 and 2.
    def export(folder, offset):
        return [cli, "export", example, "--offset", offset, "--format", "fuw", "-o",
                os.path.join(folder, "set.fuw")]

    scenarios = [
        Scenario("save", lambda d: [cli, "save", example, "-o", os.path.join(d, "x.fxb")],
                 lambda d: run([cli, "save", example, "--rank", "2", "-o",
                                os.path.join(d, "x.fxb")], check=True), [["x.fxb"]]),
        Scenario("save-d-all", lambda d: [cli, "save", example, "-d", d, "--all"],
                 lambda d: None, []),
        Scenario("export-fuw", lambda d: export(d, "0x929"),
                 lambda d: run(export(d, "0x400"), check=True), [fuw]),
    ]
    # One more ordinary command in the folder: a save of another set.
    def recovery(folder):
        return [cli, "save", example, "--offset", "0x1234", "-o", os.path.join(folder, "after.dat")]

    failures = []
    try:
        for scenario in scenarios:
            started = time.monotonic()
            points, new = kill_points(cli, scenario, root)
            old_folder = scenario.fresh(root, "old")
            old = contents(old_folder)
            for sig, after in ((signal.SIGKILL, recovery), (signal.SIGINT, None)):
                with ThreadPoolExecutor(max_workers=2) as pool:
                    jobs = [pool.submit(one_point, cli, scenario, root, old, new, i, p, sig, after)
                            for i, p in enumerate(points)]
                    bad = []
                    for job in jobs:
                        try:
                            job.result()
                        except AssertionError as e:
                            bad.append(str(e))
                print(f"{scenario.name}: {len(points)} {sig.name} points, "
                      f"{len(points) - len(bad)} hold ({time.monotonic() - started:.0f} s)")
                failures += bad
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def race(cli, example):
    root = tempfile.mkdtemp()
    failures = []
    try:
        sets = {}
        for rank in range(1, 5):
            folder = os.path.join(root, f"rank{rank}")
            os.mkdir(folder)
            run([cli, "export", example, "--rank", str(rank), "-o",
                 os.path.join(folder, "set.fuw")], check=True)
            sets[rank] = contents(folder)
        for round_ in range(5):
            folder = os.path.join(root, f"round{round_}")
            os.mkdir(folder)
            procs = [subprocess.Popen([cli, "export", example, "--rank", str(rank), "-o",
                                       os.path.join(folder, "set.fuw")], env=ENV,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                     for rank in (1, 2, 3, 4)]
            for proc in procs:
                _, err = proc.communicate()
                if proc.returncode != 0:
                    failures.append(f"round {round_}: an exporter failed: {err!r}")
            now = contents(folder)
            if now not in sets.values():
                failures.append(f"round {round_}: not one exporter's set: {sorted(now)}")
        # A writer held up inside its commit: the second one says it waits.
        folder = os.path.join(root, "wait")
        os.mkdir(folder)
        slow = subprocess.Popen(["strace", "-f", "-qq", "-o", os.devnull, "-e", "trace=rename",
                                 "-e", "inject=rename:delay_enter=4000000:when=1", "--", cli,
                                 "export", example, "--rank", "1", "-o",
                                 os.path.join(folder, "set.fuw")], env=ENV,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        journal = os.path.join(folder, ".set-1.fuw.wavelode-journal")
        while not os.path.exists(journal) and slow.poll() is None:
            time.sleep(0.01)
        waiter = run([cli, "export", example, "--rank", "2", "-o",
                      os.path.join(folder, "set.fuw")])
        slow.communicate()
        expected = (f"wavelode-cli: waiting for another process that writes "
                    f"{folder}/set-1.fuw to finish\n").encode()
        if waiter.returncode != 0 or waiter.stderr != expected:
            failures.append(f"the waiting exporter: {waiter.returncode} {waiter.stderr!r}")
        if contents(folder) != sets[2]:
            failures.append("the waiting exporter's set is not the one left")
        print(f"race: 5 rounds of 4 exporters and one wait, {len(failures)} failures")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    cli_path, example_path, mode = sys.argv[1:4]
    sys.exit(steps(cli_path, example_path) if mode == "steps" else race(cli_path, example_path))
