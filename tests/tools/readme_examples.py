#!/usr/bin/env python3
"""Runs the README's examples as a reader would paste them, so they cannot drift.

An example is the indented block after a line "<!-- example: NAME -->". It runs in bash with
-e -u -o pipefail from a folder that stands for the top of a clone: build/release there is the
build under test and tests/ the source's, so the block's paths work unchanged. Lines that build
(cmake ...) are left out: the build under test is already there. The block gets its own TMPDIR,
so its mktemp folders go away with it, and runs in a process group of its own, which is ended
afterwards (a server it started in the background included).

    readme_examples.py README BUILD_DIR --example NAME   # run one example
    readme_examples.py README BUILD_DIR --list           # the names, one a line
    readme_examples.py README BUILD_DIR --lint           # every game run is an example, offline
                                                         # or online, in a folder of its own
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

MARK = re.compile(r"^<!-- example: ([a-z0-9-]+) -->$")
TIME_LIMIT = 120  # seconds for one example; they take a few each


def blocks(readme):
    """[(name or None, [lines])] for every indented block of the README."""
    lines = open(readme, encoding="utf-8").read().split("\n")
    found, name, i = [], None, 0
    while i < len(lines):
        m = MARK.match(lines[i])
        if m:
            name = m.group(1)
            i += 1
            continue
        if lines[i].startswith("    ") and (i == 0 or not lines[i - 1].strip()):
            block = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
            while block and not block[-1].strip():
                block.pop()
            found.append((name, block))
            name = None
            continue
        if lines[i].strip():
            name = None
        i += 1
    return found


def commands(block):
    """The block's commands, continuation lines joined."""
    out, current = [], ""
    for line in block:
        current += line
        if current.endswith("\\"):
            current = current[:-1] + " "
            continue
        out.append(current)
        current = ""
    if current:
        out.append(current)
    return out


def examples(readme):
    named = {}
    for name, block in blocks(readme):
        if name:
            if name in named:
                sys.exit("README: two examples named %s" % name)
            named[name] = block
    return named


def lint(readme):
    problems = []
    for name, block in blocks(readme):
        for command in commands(block):
            if "desktop/embervale" not in command and not re.search(r"\$G\b", command):
                continue
            if "--headless" not in command:
                continue
            where = name or "an unmarked block"
            if not name:
                problems.append("%s runs the game but is not an example: %s" % (where, command))
            for flag in ("--data-dir", "--api-url"):
                if flag not in command:
                    problems.append("%s runs the game without %s: %s" % (where, flag, command))
            if re.search(r"--data-dir\s+/tmp/", command):
                problems.append("%s names a fixed folder instead of a fresh one: %s" % (where, command))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def run(readme, build, name):
    named = examples(readme)
    if name not in named:
        sys.exit("README has no example %s (it has %s)" % (name, ", ".join(sorted(named))))
    script = "\n".join(line for line in named[name] if not line.lstrip().startswith("cmake "))
    source = os.path.dirname(os.path.abspath(readme))
    root = tempfile.mkdtemp(prefix="readme-%s-" % name)
    try:
        os.makedirs(os.path.join(root, "build"))
        os.symlink(os.path.abspath(build), os.path.join(root, "build", "release"))
        os.symlink(os.path.join(source, "tests"), os.path.join(root, "tests"))
        os.makedirs(os.path.join(root, "tmp"))
        env = dict(os.environ, TMPDIR=os.path.join(root, "tmp"), SDL_VIDEODRIVER="offscreen",
                   SDL_AUDIODRIVER="dummy")
        print("$ " + script.replace("\n", "\n$ "), flush=True)
        child = subprocess.Popen(["bash", "-euo", "pipefail", "-c", script], cwd=root, env=env,
                                 start_new_session=True)
        try:
            code = child.wait(timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            print("example %s: still running after %d s" % (name, TIME_LIMIT))
            code = 1
        finally:
            try:
                os.killpg(child.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            child.wait()
        print("example %s: exit code %d" % (name, code))
        return 0 if code == 0 else 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("readme")
    parser.add_argument("build")
    parser.add_argument("--example")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--lint", action="store_true")
    args = parser.parse_args()
    if args.list:
        print("\n".join(examples(args.readme)))
        return 0
    if args.lint:
        return lint(args.readme)
    return run(args.readme, args.build, args.example)


if __name__ == "__main__":
    sys.exit(main())
