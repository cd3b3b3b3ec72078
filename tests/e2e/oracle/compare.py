#!/usr/bin/env python3
"""Compares spreport's view of one run with llvm-cov's view of the same run.

  compare.py --export EXPORT.json --conditions CONDITIONS.txt
             --functions FUNC_REPORT.txt --lines LINE_REPORT.txt --width W
             --root CLANG_SOURCE_DIR

EXPORT.json is `llvm-cov export -skip-expansions` of the clang build;
CONDITIONS.txt is clang_conditions' output over the same sources (the
decisions, conditions, case labels and branch regions as clang's parser sees
them); FUNC_REPORT.txt is `spreport -fc -func -nw W` and LINE_REPORT.txt
`spreport -cdc -line -nw W` of the instrumented build's results; the
functions compared are those defined below CLANG_SOURCE_DIR. Both builds
are of the same sources, so files are matched by their base names.

Compared, function by function and condition by condition:
  - whether each function was entered (spreport's H or -, llvm's count);
  - for each decision (file, line, order on the line) the number of its
    conditions, and for each condition whether its true and whether its false
    outcome were seen (spreport's Cond rows, llvm's branch counts);
  - for each case label whether it was taken (spreport's Case rows, llvm's
    branch counts of the label).
Every difference is put under the first rule below that explains it; what
no rule explains is printed and makes the exit status 1.
"""
import argparse
import collections
import json
import os
import re
import sys

# ---------------------------------------------------------------------------
# Rules: each explains a kind of difference and says why it is no fault.

RULES = collections.OrderedDict([
    ("folded",
     "condition clang folds that is no constant expression to instcc (an "
     "enumerator, x * 0): llvm-cov reports no outcomes, instcc measures it"),
    ("system-macro",
     "condition spelled in a system header's macro (ctype.h, waitstatus.h): "
     "clang maps no region into system headers"),
    ("empty-for",
     "for (;;): a condition of no expression cannot go both ways; instcc "
     "writes no probe and clang has no condition"),
    ("asks-constant",
     "decision over __builtin_constant_p (glibc's ctype macros): instcc "
     "leaves it without probes so that gcc can still fold it"),
    ("constant",
     "decision over a constant expression (while (1), sizeof tests): it "
     "cannot go both ways, and instcc writes no probe for it"),
    ("constant-branch",
     "decision in the branch __builtin_constant_p guards (glibc's ctype "
     "macros at -O2): it runs only where the compiler folded it, and "
     "instcc writes no probe there"),
    ("failure-report",
     "decision of an assertion whose other branch only reports the failure "
     "(__assert_fail): no passing run takes it, and instcc writes no probe"),
    ("setjmp",
     "condition over setjmp's value: after a longjmp it returns a second "
     "time and the condition is false, which instcc sees and llvm's counters "
     "(false = reached - true) do not"),
])


class Differences:
    def __init__(self):
        self.by_rule = collections.Counter()
        self.unexplained = []

    def explained(self, rule):
        assert rule in RULES
        self.by_rule[rule] += 1

    def fault(self, text):
        self.unexplained.append(text)


def base(path):
    return os.path.basename(path)


# ---------------------------------------------------------------------------
# llvm-cov's side

def llvm_functions(export, root):
    """(file name, function name) -> function record, for functions in root."""
    functions = {}
    for fn in export["data"][0]["functions"]:
        main = os.path.normpath(fn["filenames"][0])
        if not main.startswith(root):
            continue
        name = fn["name"]
        prefix = base(main) + ":"
        if name.startswith(prefix):
            name = name[len(prefix):]
        functions[(base(main), name)] = fn
    return functions


def llvm_branches(fn):
    """The function's branches as (key, spelled, true count, false count):
    spelled = (file, line, col, end line, end col) of the branch, key =
    spelled and the chain of macro expansions it lies in, found through the
    expansion regions; None when an expansion has lost its parent."""
    names = [os.path.normpath(n) for n in fn["filenames"]]
    parent = {}
    for r in fn["regions"]:
        if r[7] == 1:  # expansion region: r[5] its file, r[6] the file it expands
            parent[r[6]] = (r[5], r[0], r[1])
    out = []
    for b in fn["branches"]:
        spelled = (names[b[6]], b[0], b[1], b[2], b[3])
        chain = []
        at = b[6]
        while at != 0 and at in parent:
            at, line, col = parent[at]
            chain.append((line, col, names[at]))
        key = spelled + tuple(chain) if at == 0 else None
        out.append((key, spelled, b[4], b[5]))
    return out


# ---------------------------------------------------------------------------
# clang_conditions' side

class Region:
    def __init__(self, fields):
        self.id, self.kind, flags, file, line, col, end_line, end_col, chain = fields
        self.folded = "f" in flags
        self.returns_twice = "t" in flags
        self.in_system_header = "s" in flags
        self.spelled = (os.path.normpath(file), int(line), int(col), int(end_line), int(end_col))
        expansions = []
        for step in filter(None, chain.split("|")):
            l, c, f = step.split(",", 2)
            expansions.append((int(l), int(c), os.path.normpath(f)))
        self.key = self.spelled + tuple(expansions)
        self.outcomes = None  # (true seen, false seen) once matched with llvm


class Program:
    def __init__(self, path):
        self.functions = []          # (file, line, name)
        self.regions = {}            # id -> Region
        self.regions_of = collections.defaultdict(list)  # (file, name) -> [Region]
        # id -> [kind, file, line, [(region id, negated)], asks constant]
        self.decisions = collections.OrderedDict()
        self.cases = []              # (region id, file, line)
        function = None
        for line in open(path):
            f = line.rstrip("\n").split("\t")
            if f[0] == "F":
                function = (base(f[1]), f[3])
                self.functions.append((base(f[1]), int(f[2]), f[3]))
            elif f[0] == "R":
                r = Region(f[1:])
                self.regions[r.id] = r
                self.regions_of[function].append(r)
            elif f[0] == "D":
                self.decisions[f[1]] = [f[2], base(f[3]), int(f[4]), [], f[5]]
            elif f[0] == "C":
                self.decisions[f[1]][3].append((None if f[2] == "-" else f[2], f[3] == "1"))
            elif f[0] == "K":
                self.cases.append((f[1], base(f[2]), int(f[3])))


def match_regions(program, llvm, differences):
    """Gives each region the outcomes of the llvm branch at its place; every
    llvm branch must find its region."""
    matched = 0
    for (file, name), fn in llvm.items():
        waiting = collections.defaultdict(list)
        for r in program.regions_of.get((file, name), []):
            if not r.folded and not r.in_system_header:
                waiting[r.key].append(r)
        orphans = []
        for key, spelled, true, false in llvm_branches(fn):
            if key is None:
                orphans.append((spelled, true, false))
                continue
            candidates = waiting.get(key)
            if not candidates:
                differences.fault("llvm branch of %s in %s at %s has no condition in clang's tree"
                                  % (name, file, key))
                continue
            candidates.pop(0).outcomes = (true > 0, false > 0)
            matched += 1
        # A branch in an expansion whose own expansion region llvm lost has
        # no place to start from: it takes the first waiting region of the
        # same spelling.
        for spelled, true, false in orphans:
            pick = next((c for k, c in waiting.items() if c and k[:5] == spelled), None)
            if pick is None:
                differences.fault("llvm branch of %s in %s at %s has no condition in clang's tree"
                                  % (name, file, spelled))
                continue
            pick.pop(0).outcomes = (true > 0, false > 0)
            matched += 1
    return matched


# ---------------------------------------------------------------------------
# spreport's side

def report_rows(path, width):
    """Yields (indent, name cell, rest) for the rows of a report."""
    for line in open(path):
        line = line.rstrip("\n")
        m = re.match(r"^( *)\S", line)
        if not m:
            continue
        indent = len(m.group(1))
        yield indent, line[indent:indent + width].rstrip(), line[indent + width:].strip()


def function_name(cell):
    return cell.split("(", 1)[0].strip()


def report_functions(path, width):
    entered = {}
    module = None
    for indent, name, rest in report_rows(path, width):
        if indent == 3:
            module = name
        elif indent == 6 and module:
            entered[(module, function_name(name))] = rest == "H"
    return entered


def report_lines(path, width):
    """(module, line) -> list of decisions (each a list of (true, false)
    seen per condition) and (module, line) -> list of case hits."""
    decisions = collections.defaultdict(list)
    cases = collections.defaultdict(list)
    module = None
    current = None
    for indent, name, rest in report_rows(path, width):
        if indent == 3:
            module = name
            current = None
        elif indent == 9:
            m = re.match(r"Branch (\d+):$", name)
            if m:
                current = []
                decisions[(module, int(m.group(1)))].append(current)
                continue
            current = None
            m = re.match(r"Case +(\d+):$", name)
            if m:
                cases[(module, int(m.group(1)))].append(rest == "H")
        elif indent > 9 and current is not None:
            m = re.match(r"Cond(\d+)\s+([H-])\s+([H-])$", (name + " " + rest).strip())
            if m:
                current.append((m.group(2) == "H", m.group(3) == "H"))
    return decisions, cases


# ---------------------------------------------------------------------------

def compare_functions(program, llvm, ours, differences):
    defined = {(file, name): line for file, line, name in program.functions}
    compared = 0
    for file, name in sorted(set(defined) | set(llvm) | set(ours)):
        where = "function %s of %s" % (name, file)
        if (file, name) not in defined:
            differences.fault("%s: not defined in clang's tree" % where)
            continue
        fn = llvm.get((file, name))
        mine = ours.get((file, name))
        if fn is None or mine is None:
            differences.fault("%s (line %d): %s" % (
                where, defined[(file, name)],
                "neither report has it" if fn is None and mine is None else
                "llvm-cov does not have it" if fn is None else "spreport does not have it"))
            continue
        compared += 1
        if (fn["count"] > 0) != mine:
            differences.fault("%s (line %d): spreport %s, llvm-cov count %d" % (
                where, defined[(file, name)], "entered" if mine else "not entered", fn["count"]))
    return compared


def compare_conditions(program, ours, differences):
    by_line = collections.defaultdict(list)
    for kind, file, line, conditions, unprobed in program.decisions.values():
        if unprobed != "-":
            differences.explained(unprobed)
            continue
        if kind == "for" and len(conditions) == 1 and not conditions[0][0]:
            differences.explained("empty-for")
            continue
        by_line[(file, line)].append((kind, conditions))
    compared = collections.Counter()  # by decision kind, and "operand" for && and || operands
    for place in sorted(set(by_line) | set(ours)):
        clang_decisions = by_line.get(place, [])
        our_decisions = ours.get(place, [])
        if len(clang_decisions) != len(our_decisions):
            differences.fault("%s line %d: %d decisions in clang's tree, %d in spreport's report"
                              % (place + (len(clang_decisions), len(our_decisions))))
            continue
        for order, ((kind, conditions), mine) in enumerate(zip(clang_decisions, our_decisions)):
            where = "%s line %d, %s decision %d on the line" % (place[0], place[1], kind, order + 1)
            if len(conditions) != len(mine):
                differences.fault("%s: %d conditions in clang's tree, %d in spreport's report"
                                  % (where, len(conditions), len(mine)))
                continue
            for index, ((rid, negated), seen) in enumerate(zip(conditions, mine)):
                region = program.regions.get(rid) if rid else None
                if region is None:
                    if kind == "for" and len(conditions) == 1:
                        differences.explained("empty-for")
                    else:
                        differences.fault("%s, condition %d: clang gives it no branch" % (where, index + 1))
                    continue
                if region.folded:
                    differences.explained("folded")
                    continue
                if region.in_system_header:
                    differences.explained("system-macro")
                    continue
                if region.outcomes is None:
                    differences.fault("%s, condition %d: no llvm branch matched its region %s"
                                      % (where, index + 1, region.key))
                    continue
                true, false = region.outcomes
                if negated:
                    true, false = false, true
                compared[kind] += 1
                if len(conditions) > 1:
                    compared["operand"] += 1
                if (true, false) != seen and region.returns_twice and seen == (true, True) \
                        and not false:
                    differences.explained("setjmp")
                    continue
                if (true, false) != seen:
                    differences.fault("%s, condition %d: spreport T %s F %s, llvm-cov T %s F %s" % (
                        where, index + 1, "H" if seen[0] else "-", "H" if seen[1] else "-",
                        "H" if true else "-", "H" if false else "-"))
    return compared


def compare_cases(program, ours, differences):
    by_line = collections.defaultdict(list)
    for rid, file, line in program.cases:
        by_line[(file, line)].append(program.regions[rid])
    compared = 0
    for place in sorted(set(by_line) | set(ours)):
        labels = by_line.get(place, [])
        mine = ours.get(place, [])
        if len(labels) != len(mine):
            differences.fault("%s line %d: %d case labels in clang's tree, %d in spreport's report"
                              % (place + (len(labels), len(mine))))
            continue
        for region, hit in zip(labels, mine):
            if region.outcomes is None:
                differences.fault("%s line %d: case label without an llvm branch" % place)
                continue
            compared += 1
            # Both count a label as taken only when the switch jumps to it,
            # not when the statement before runs on into it.
            taken = region.outcomes[0]
            if taken != hit:
                differences.fault("%s line %d: case label %s by spreport, %s by llvm-cov" % (
                    place + ("hit" if hit else "not hit", "taken" if taken else "not taken")))
    return compared


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--export", required=True)
    parser.add_argument("--conditions", required=True)
    parser.add_argument("--functions", required=True)
    parser.add_argument("--lines", required=True)
    parser.add_argument("--width", type=int, required=True)
    parser.add_argument("--root", required=True)
    args = parser.parse_args()

    root = os.path.normpath(args.root) + "/"
    with open(args.export) as f:
        llvm = llvm_functions(json.load(f), root)
    program = Program(args.conditions)
    differences = Differences()
    matched = match_regions(program, llvm, differences)
    functions = compare_functions(program, llvm,
                                  report_functions(args.functions, args.width), differences)
    our_decisions, our_cases = report_lines(args.lines, args.width)
    conditions = compare_conditions(program, our_decisions, differences)
    cases = compare_cases(program, our_cases, differences)

    print("oracle: %d functions compared, %d conditions compared, %d case labels compared"
          % (functions, sum(n for k, n in conditions.items() if k != "operand"), cases))
    print("oracle: conditions of if %d, while %d, do %d, for %d, ?: %d; %d of them && or || operands"
          % tuple(conditions[k] for k in ("if", "while", "do", "for", "cond", "operand")))
    print("oracle: %d llvm branches matched to clang's conditions" % matched)
    for rule, text in RULES.items():
        print("  %5d  %-13s %s" % (differences.by_rule[rule], rule, text))
    if differences.unexplained:
        print("oracle: %d unexplained differences:" % len(differences.unexplained))
        for text in differences.unexplained:
            print("  " + text)
        return 1
    print("oracle: no unexplained difference")
    return 0


if __name__ == "__main__":
    sys.exit(main())
