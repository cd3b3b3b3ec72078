#!/usr/bin/env python3
"""Launcher that records a compiler command, then runs it.

Used as `command_recorder.py <compiler> <arguments...>` (as CC="... gcc", as
CMAKE_C_COMPILER_LAUNCHER, or as the LIBTOOL-run compiler). Appends one JSON
line to $SPANLIGHT_RECORD_LOG: the project ($SPANLIGHT_RECORD_PROJECT), the
working directory, the arguments, the contents of any `@file` argument, and
what the compiler itself plans for the command (its `-###` output and exit
code), which make_command_table.py turns into the expected classification.
With SPANLIGHT_RECORD_DRY set the command is recorded and not run.
"""
import fcntl
import json
import os
import subprocess
import sys


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit("usage: command_recorder.py <compiler> <arguments...>")
    response_files = {}
    for a in args[1:]:
        if a.startswith("@") and os.path.isfile(a[1:]):
            with open(a[1:], encoding="utf-8", errors="replace") as f:
                response_files[a[1:]] = f.read()
    plan = subprocess.run([args[0], "-###"] + args[1:], capture_output=True, text=True,
                          errors="replace")
    entry = {
        "project": os.environ.get("SPANLIGHT_RECORD_PROJECT", ""),
        "cwd": os.getcwd(),
        "args": args,
        "response_files": response_files,
        "plan_exit": plan.returncode,
        "plan": plan.stderr,
    }
    with open(os.environ["SPANLIGHT_RECORD_LOG"], "a") as log:
        fcntl.flock(log, fcntl.LOCK_EX)
        log.write(json.dumps(entry) + "\n")
    if not os.environ.get("SPANLIGHT_RECORD_DRY"):
        os.execvp(args[0], args)


if __name__ == "__main__":
    main()
