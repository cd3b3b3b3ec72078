#!/usr/bin/env python3
"""Turns the log of command_recorder.py into the table of real command lines.

For every recorded command the expectation is taken from the compiler's own
plan (its `-###` output), not from Spanlight's rules:
  - the stage: a link (collect2) 5, an assembler run 3, a compiler run that
    writes assembly 2, a preprocessor run only 1;
  - each input the compiler proper or the assembler reads, in order, with its
    kind (source, preprocessed, assembly) and language (cc1 C, cc1plus C++)
    and, below stage 5, the file its last step writes;
  - the objects and libraries the link reads from the command line, the -l
    libraries, the output and whether it is a shared library.
Commands that only ask the driver something (-v, --version, -dump..., -print...)
or that the compiler refuses are expected to run unchanged.

usage: make_command_table.py LOG ROOT > real_commands.txt
ROOT, the directory the builds ran in, is written as /build.
"""
import json
import os
import re
import shlex
import sys

QUERIES = ("-v", "--version", "-###", "--help", "--target-help")
QUERY_PREFIXES = ("-dump", "-print-", "--print-")
# Options whose value is the next argument, in the user's command.
USER_SEPARATE = {"-o", "-x", "-I", "-D", "-U", "-L", "-l", "-MF", "-MT", "-MQ", "-include", "-imacros",
                 "-iquote", "-isystem", "-idirafter", "-iprefix", "-iwithprefix", "-iwithprefixbefore",
                 "-isysroot", "-imultilib", "-Xlinker", "-Xpreprocessor", "-Xassembler", "-T", "-u", "-z",
                 "-e", "-A", "-B", "-aux-info", "-dumpbase", "-dumpdir", "-dumpbase-ext", "-wrapper",
                 "--param", "--sysroot", "-target", "-mllvm", "-Xclang"}
# Options of cc1 whose value is the next argument.
CC1_SEPARATE = {"-o", "-MF", "-MT", "-MQ", "-MD", "-MMD", "-dumpbase", "-dumpdir", "-dumpbase-ext",
                "-imultiarch", "-include", "-imacros", "-isystem", "-iquote", "-idirafter", "-iprefix",
                "-iwithprefix", "-iwithprefixbefore", "-isysroot", "-imultilib", "-auxbase",
                "-auxbase-strip", "-aux-info", "-D", "-U", "-I", "-A", "--param"}
DEFAULT_LIBRARIES = {"gcc", "gcc_s", "gcc_eh", "gcov", "c", "pthread", "stdc++", "m"}


def is_temporary(name):
    return name.startswith("/tmp/cc")


def user_files(args):
    """The words of the user's command that name files (not options or option values)."""
    files = []
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in USER_SEPARATE:
            skip = True
            continue
        if a.startswith("-") or a.startswith("@"):
            continue
        files.append(a)
    return files


def expected(entry):
    args = entry["args"]
    words = list(args)
    for name, text in entry["response_files"].items():
        at = "@" + name
        if at in words:
            i = words.index(at)
            words[i:i + 1] = shlex.split(text)
    result = {"outcome": "instrument"}
    if any(a in QUERIES or a.startswith(QUERY_PREFIXES) for a in words[1:]):
        return {"outcome": "original"}
    if entry["plan_exit"] != 0:
        return {"outcome": "fail-or-original"}
    commands = [shlex.split(line) for line in entry["plan"].splitlines() if line.startswith(" ")]
    files = user_files(words)
    inputs = []       # [kind, lang, name, output]
    produced = {}     # intermediate file -> index into inputs
    stage = 1
    link = None
    for command in commands:
        program = os.path.basename(command[0])
        if program.startswith("cc1"):
            lang = "c++" if program == "cc1plus" else "c"
            candidates = []
            for i, a in enumerate(command[1:], 1):
                if not a.startswith("-") and command[i - 1] not in CC1_SEPARATE:
                    candidates.append(a)
            source = next((c for c in candidates if c in files), None)
            if source is None:
                continue
            kind = "preprocessed" if "-fpreprocessed" in command else "source"
            if "-lang-asm" in command:
                kind, lang = "assembly", "-"
            output = command[command.index("-o") + 1] if "-o" in command else "-"
            inputs.append([kind, lang, source, "-" if is_temporary(output) else output])
            if "-E" not in command:
                stage = max(stage, 2)
            produced[output] = len(inputs) - 1
        elif program == "as":
            output = command[command.index("-o") + 1]
            source = [a for a in command[1:] if not a.startswith("-") and a != output][-1]
            stage = max(stage, 3)
            if source in produced:
                index = produced[source]
            else:
                inputs.append(["assembly", "-", source, "-"])
                index = len(inputs) - 1
            inputs[index][3] = "-" if is_temporary(output) else output
            produced[output] = index
        elif program in ("collect2", "ld"):
            stage = 5
            link = command
            # With a command file the driver hands the user's link words on in
            # a temporary command file: in their place, the user's words that
            # name files the compiler does not read and the -l libraries.
            for i, a in enumerate(link):
                if a.startswith("@/tmp/"):
                    compiled = {x[2] for x in inputs}
                    own = [w for w in words[1:] if (w in files and w not in compiled) or w.startswith("-l")]
                    link = link[:i] + own + link[i + 1:]
                    break
    if not inputs and link is None:
        return {"outcome": "original"}
    result["stage"] = stage
    result["inputs"] = inputs
    if link is not None:
        for i in inputs:
            i[3] = "-"
        result["link"] = [a for a in link[1:] if a in files]
        result["libraries"] = sorted(a[2:] for a in link if a.startswith("-l") and a[2:] not in DEFAULT_LIBRARIES)
        result["output"] = link[link.index("-o") + 1]
        result["dll"] = "yes" if "-shared" in link else "no"
    return result


def main():
    log, root = sys.argv[1], os.path.realpath(sys.argv[2])
    seen = set()
    entries = []
    with open(log) as f:
        for line in f:
            # zlib's configure names its test files after its process number.
            entry = json.loads(re.sub(r"ztest[0-9]+", "ztest", line.replace(root, "/build")))
            key = (entry["project"], tuple(entry["args"]))
            if key not in seen:
                seen.add(key)
                entries.append(entry)
    # Parallel builds record in any order: projects in the order they were
    # built, their commands sorted, so that a new recording differs only
    # where the commands do.
    projects = []
    for entry in entries:
        if entry["project"] not in projects:
            projects.append(entry["project"])
    entries.sort(key=lambda e: (projects.index(e["project"]), e["cwd"], e["args"]))
    print("# Real command lines recorded from the builds of zlib, lua5.4 and bzip2, with the")
    print("# classification the compiler's own plan (gcc -###) implies. Written by")
    print("# record_real_commands.sh; read by real_commands_test.cpp.")
    for entry in entries:
        e = expected(entry)
        print()
        print("project\t" + entry["project"])
        print("cwd\t" + entry["cwd"])
        print("command\t" + "\t".join(entry["args"]))
        for name, text in sorted(entry["response_files"].items()):
            print("response\t" + name + "\t" + text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t"))
        print("outcome\t" + e["outcome"])
        if "stage" in e:
            print("stage\t%d" % e["stage"])
            for i in e["inputs"]:
                print("input\t" + "\t".join(i))
            if "link" in e:
                print("link\t" + "\t".join(e["link"]))
                print("libraries\t" + "\t".join(e["libraries"]))
                print("output\t" + e["output"])
                print("dll\t" + e["dll"])
        print("end")


if __name__ == "__main__":
    main()
