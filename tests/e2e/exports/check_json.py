#!/usr/bin/env python3
"""The numbers of spreport's JSON export against its -func report at one
coverage level: the summary lines, the application, module and function
rows (percent, or H/- at function level) must be what the JSON's covered
and total counts give.

    check_json.py EXPORT.json FUNC_REPORT.txt LEVEL
"""
import json
import sys

MEASURE = {"fc": "function", "dc": "branch", "cdc": "condition_decision", "mcc": "multiple_condition"}
SUMMARY = [("Function Coverage:", "function"), ("Branch Coverage:", "branch"),
           ("C/D Coverage:", "condition_decision"), ("Mult-Cd Coverage:", "multiple_condition")]
WIDTH = 60  # the report's -nw


def percent(tally):
    covered, total = tally["covered"], tally["total"]
    return 0.0 if covered == 0 or total == 0 else covered / total * 100.0


def cell(summary, measure, level, blank_when_empty):
    tally = summary[measure]
    if blank_when_empty and level in ("cdc", "mcc") and tally["total"] == 0:
        return ""
    return "%.2f" % percent(tally)


def main():
    doc = json.load(open(sys.argv[1]))
    lines = open(sys.argv[2]).read().split("\n")
    level = sys.argv[3]
    measure = MEASURE[level]
    assert doc["format"] == "spanlight-coverage" and doc["version"] == 1, "format or version"
    app = doc["application"]
    assert app["level"] == level, "level %s" % app["level"]
    problems = []

    def check(what, got, want):
        if got != want:
            problems.append("%s: report %r, JSON %r" % (what, got, want))

    for label, name in SUMMARY:
        for line in lines:
            if line.strip().startswith(label) and name in app["summary"]:
                check("summary " + label, line.split(":")[1].strip(), "%.2f" % percent(app["summary"][name]))
    title = next(i for i, line in enumerate(lines) if "Coverage results for" in line)
    rows = [line for line in lines[title + 1:] if line.strip()]
    expected = [(0, app["name"], cell(app["summary"], measure, level, False))]
    for module in doc["modules"]:
        base = module["name"].rsplit("/", 1)[-1]
        expected.append((3, base, cell(module["summary"], measure, level, True)))
        for function in module["functions"]:
            value = ("H" if function["entered"] else "-") if level == "fc" else \
                cell(function["summary"], measure, level, True)
            expected.append((6, function["name"], value))
    check("row count", len(rows), len(expected))
    for row, (indent, name, value) in zip(rows, expected):
        check("indent of " + name, len(row) - len(row.lstrip(" ")), indent)
        check("name", row[indent:indent + WIDTH].rstrip(), name)
        check("value of " + name, row[indent + WIDTH:].strip(), value)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
