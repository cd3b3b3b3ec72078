#!/usr/bin/env python3
"""spreport's HTML report against its -line -uncov report at the same
level: each module page marks as missed exactly the lines that the text
report lists for the module, and each decision's truth table marks as
missed exactly the rows the text report lists; the index has a column per
measure (and the static metrics with --metrics) and links each module to
its first missed line.

    check_html.py HTML_DIR UNCOVERED_LINE_REPORT.txt [--metrics]

--metrics: the maps carry static metrics, so the index must show them.
"""
import collections
import html.parser
import os
import re
import sys

WIDTH = 60  # the report's -nw


def text_report(path):
    """{module base name: {line: [missed truth-table rows]}}"""
    modules = {}
    module = None
    line = None
    lines = open(path).read().split("\n")
    title = next(i for i, text in enumerate(lines) if "Coverage results for" in text)
    for text in lines[title + 2:]:
        if not text.strip():
            continue
        indent = len(text) - len(text.lstrip(" "))
        if indent == 3:
            module = modules.setdefault(text[3:3 + WIDTH].rstrip(), {})
        elif indent == 9:
            m = re.match(r"(Branch|Case|Catch) +(\d+):", text[9:])
            assert m, "location row %r" % text
            line = int(m.group(2))
            module.setdefault(line, [])
        elif indent > 12 and text.rstrip().endswith("|  -"):
            # A truth-table row: a blank name cell, then the letters.
            module[line].append("".join(text.split("|")[0].split()))
    return modules


class Page(html.parser.HTMLParser):
    """Missed rows (id, data-line), missed truth-table rows by line, table
    headings and links."""

    def __init__(self):
        super().__init__()
        self.missed = {}  # anchor -> line
        self.rows = collections.defaultdict(list)
        self.headings = []
        self.links = []
        self.title = ""
        self._line = None
        self._table = []
        self._row = None
        self._cell = None
        self._in = collections.Counter()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self._in[tag] += 1
        classes = (a.get("class") or "").split()
        if tag == "tr" and "data-line" in a:
            self._line = int(a["data-line"])
            if "missed" in classes:
                self.missed[a["id"]] = self._line
        elif tag == "table":
            self._table.append(classes)
        elif tag == "tr" and self._table and "mcc" in self._table[-1]:
            self._row = [] if "rowmiss" in classes else None
        elif tag == "td" and self._row is not None:
            self._cell = ""
        elif tag == "a" and "href" in a:
            self.links.append((a["href"], classes))

    def handle_endtag(self, tag):
        self._in[tag] -= 1
        if tag == "table" and self._table:
            self._table.pop()
        elif tag == "td" and self._cell is not None:
            self._row.append(self._cell)
            self._cell = None
        elif tag == "tr" and self._row is not None:
            self.rows[self._line].append("".join(self._row[:-1]))
            self._row = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._in["th"]:
            self.headings.append(data)
        if self._in["h1"]:
            self.title += data


def parse(path):
    page = Page()
    page.feed(open(path, encoding="utf-8").read())
    return page


def main():
    directory, report = sys.argv[1], sys.argv[2]
    expected = text_report(report)
    index = parse(os.path.join(directory, "index.html"))
    problems = []
    headings = ["Function", "Branch", "Condition/Decision", "Multiple Condition"]
    if "--metrics" in sys.argv[3:]:
        headings.append("Cyclomatic Complexity")
    for heading in headings:
        if heading not in index.headings:
            problems.append("index: no column %r" % heading)
    pages = sorted({href for href, _ in index.links if "#" not in href})
    firsts = {href.split("#")[0]: href.split("#")[1] for href, classes in index.links if "first-missed" in classes}
    seen = set()
    for name in pages:
        page = parse(os.path.join(directory, name))
        base = page.title.rsplit("/", 1)[-1]
        seen.add(base)
        want = expected.get(base, {})
        got_lines = sorted(set(page.missed.values()))
        if got_lines != sorted(want):
            problems.append("%s: missed lines %s, spreport lists %s" % (base, got_lines, sorted(want)))
        for line in sorted(want):
            if sorted(page.rows.get(line, [])) != sorted(want[line]):
                problems.append("%s line %d: missed rows %s, spreport lists %s"
                                % (base, line, sorted(page.rows.get(line, [])), sorted(want[line])))
        if got_lines:
            first = firsts.get(name)
            if first is None or page.missed.get(first) != got_lines[0]:
                problems.append("%s: the index links to %r, the first missed line is %d" % (base, first, got_lines[0]))
        elif name in firsts:
            problems.append("%s: nothing missed, yet the index links to %r" % (base, firsts[name]))
    if seen != set(expected):
        problems.append("module pages %s, spreport lists %s" % (sorted(seen), sorted(expected)))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
