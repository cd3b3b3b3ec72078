// The results tree of one document: the application, its modules (or
// classes), their functions and line rows, with one column per coverage
// measure and static metric. Rows are drawn from the data the server sends;
// line rows are fetched when their function is first expanded.
"use strict";

const COVERAGE_COLUMNS = [
  { key: "fc", title: "Function Cov", javaTitle: "Method Cov", sort: 1 },
  { key: "bc", title: "Branch Cov", sort: 2 },
  { key: "cd", title: "Cond/Dec Cov", sort: 3 },
  { key: "mcc", title: "Mult Cond Cov", sort: 4 },
];
const METRIC_COLUMNS = ["Unique Operators", "Unique Operands", "Total Operators", "Total Operands", "Volume", "Level",
  "Effort", "Cyclomatic Complexity", "Extended Cyclomatic Complexity"];

// The settings every tree follows (Options > Columns, Display, Sorting and
// View > Modules/Classes).
const Settings = {
  coverage: { fc: true, bc: true, cd: true, mcc: true },
  metrics: METRIC_COLUMNS.map(() => false),
  scores: "Percent",            // "Percent", "Hits", "Both"
  paths: "Filename only",       // "Filename only", "Full path"
  sortOrder: "Descending",      // "Ascending", "Descending"
  sortBy: "Unsorted",           // "Unsorted", "Name", a coverage or metric column title
  classes: false,
  sortKey() {
    if (this.sortBy === "Name") return 14;
    const coverage = COVERAGE_COLUMNS.find((c) => c.title === this.sortBy || c.javaTitle === this.sortBy);
    if (coverage) return coverage.sort;
    const metric = METRIC_COLUMNS.indexOf(this.sortBy);
    return metric >= 0 ? 5 + metric : 0;
  },
};

// "Percent": "%.2f"; "Hits": "%d/%d"; "Both": "%.2f (%d/%d)".
function scoreText(score) {
  if (!score) return "";
  const [pct, covered, total] = score;
  if (Settings.scores === "Hits") return `${covered}/${total}`;
  if (Settings.scores === "Both") return `${pct} (${covered}/${total})`;
  return pct;
}

function rowName(row) {
  if (row.kind === "module" && Settings.paths === "Filename only") return row.base || "No-name";
  return row.name || "No-name";
}

class TreeView {
  constructor(doc) {
    this.doc = doc;
    this.data = null;
    this.expanded = new Set(["A"]);
    this.selected = "A";
    this.lineCache = new Map();   // "m.f" -> line rows
    this.opening = new Set();     // rows whose lines are being fetched
    this.element = el("div", { class: "tree-scroll", tabindex: "0" });
    this.element.addEventListener("keydown", (e) => this.key(e));
  }
  title() { return "Results Browser - " + this.doc.name; }

  async reload() {
    this.data = await api("tree", { doc: this.doc.id, classes: Settings.classes, sort: Settings.sortKey(),
                                    ascending: Settings.sortOrder === "Ascending" });
    this.lineCache.clear();
    await Promise.all([...this.expanded].filter((k) => k.includes("F")).map((k) => this.fetchLines(k)));
    this.render();
  }

  functionKey(prefix, row) { return `${prefix}F${row.m}.${row.f}`; }
  async fetchLines(key) {
    const place = key.slice(key.lastIndexOf("F") + 1);
    if (this.lineCache.has(place)) return;
    const [m, f] = place.split(".").map(Number);
    this.lineCache.set(place, await api("lines", { doc: this.doc.id, m, f }));
  }

  // Every row that shows, in order: [key, row, depth, parent function row].
  visibleRows() {
    const rows = [];
    const app = this.data;
    if (!app) return rows;
    rows.push(["A", app, 0, null]);
    if (!this.expanded.has("A")) return rows;
    app.children.forEach((group, g) => {
      const groupKey = (group.kind === "class" ? "C" : "M") + (group.kind === "class" ? g : group.m);
      rows.push([groupKey, group, 1, null]);
      if (!this.expanded.has(groupKey)) return;
      for (const fn of group.children) {
        const fnKey = this.functionKey(group.kind === "class" ? groupKey : "", fn);
        rows.push([fnKey, fn, 2, null]);
        if (!this.expanded.has(fnKey)) continue;
        const lines = this.lineCache.get(`${fn.m}.${fn.f}`) || [];
        for (const line of lines) rows.push([`${fnKey}L${line.l}`, line, 3, fn]);
      }
    });
    return rows;
  }

  columns() {
    const app = this.data;
    const coverage = COVERAGE_COLUMNS.filter((c) => app.measures.includes(c.key) && Settings.coverage[c.key])
      .map((c) => ({ key: c.key, title: app.java && c.javaTitle ? c.javaTitle : c.title }));
    const metrics = METRIC_COLUMNS.map((title, i) => ({ title, index: i })).filter((c) => Settings.metrics[c.index]);
    return { coverage, metrics };
  }

  nameHeading(rows) {
    const java = this.data.java;
    const depth = Math.max(...rows.map((r) => r[2]));
    if (depth >= 3) return "Line Numbers";
    if (depth === 2) return java ? "Method Names" : "Function Names";
    if (depth === 1) return Settings.classes || java ? "Class Names" : "Module Names";
    return "Application";
  }

  render() {
    if (!this.data) return;
    const rows = this.visibleRows();
    this.rows = rows;
    const { coverage, metrics } = this.columns();
    const head = el("tr", {}, el("th", { class: "name-heading" }, this.nameHeading(rows)),
      coverage.map((c) => el("th", { "data-column": c.key }, c.title)), metrics.map((c) => el("th", {}, c.title)));
    const body = rows.map(([key, row, depth]) => {
      const expandable = row.kind === "application" || row.kind === "module" || row.kind === "class" ||
                         (row.kind === "function" && row.lines > 0);
      const expander = el("span", { class: "expander", onclick: (e) => { e.stopPropagation(); this.toggle(key); } },
        expandable ? (this.expanded.has(key) ? "\u25BE" : "\u25B8") : "");
      const tr = el("tr", { "data-key": key, "data-kind": row.kind, class: (key === this.selected ? "selected " : "") + (row.missed ? "missed" : "") },
        el("td", { class: "name", style: `padding-left:${4 + depth * 18}px` }, expander, el("span", { class: "label" }, rowName(row))),
        coverage.map((c) => el("td", { class: "num", "data-column": c.key }, scoreText(row.cov && row.cov[c.key]))),
        metrics.map((c) => el("td", { class: "num" }, row.met ? row.met[c.index] : "")));
      tr.addEventListener("click", () => this.select(key));
      tr.addEventListener("dblclick", () => this.activate(key));
      return tr;
    });
    const table = el("table", { class: "tree" }, el("thead", {}, head), el("tbody", {}, body));
    const top = this.element.scrollTop;
    this.element.replaceChildren(table);
    this.element.scrollTop = top;
  }

  rowOf(key) { return (this.rows || []).find((r) => r[0] === key); }
  select(key) {
    this.selected = key;
    for (const tr of this.element.querySelectorAll("tr.selected")) tr.classList.remove("selected");
    const tr = this.element.querySelector(`tr[data-key="${key}"]`);
    if (tr) { tr.classList.add("selected"); tr.scrollIntoView({ block: "nearest" }); }
  }
  async toggle(key) {
    // A row whose lines are still on their way ignores further clicks.
    if (this.opening.has(key)) return;
    if (this.expanded.has(key)) this.expanded.delete(key);
    else if (key.includes("F")) {
      this.opening.add(key);
      try { await this.fetchLines(key); } finally { this.opening.delete(key); }
      this.expanded.add(key);
    } else this.expanded.add(key);
    this.render();
  }
  async expand(key) { if (!this.expanded.has(key)) await this.toggle(key); }
  // Double click or Enter: lines open their conditions or source, other
  // rows open and close.
  activate(key) {
    const found = this.rowOf(key);
    if (!found) return;
    const [, row] = found;
    if (row.kind === "line") {
      if (row.conditions) App.openConditions(this.doc, found[3].m, found[3].f, row.l);
      else App.openSource(this.doc, found[3].m, row.line);
    } else this.toggle(key);
  }
  // The module and line of the selected row (View > Source).
  sourcePlace() {
    const found = this.rowOf(this.selected);
    if (!found) return null;
    const [, row, , fn] = found;
    if (row.kind === "module") return { m: row.m, line: 1 };
    if (row.kind === "function") return { m: row.m, line: row.line };
    if (row.kind === "line") return { m: fn.m, line: row.line };
    return null;
  }
  key(e) {
    const rows = this.rows || [];
    const at = rows.findIndex((r) => r[0] === this.selected);
    if (e.key === "ArrowDown" && at + 1 < rows.length) this.select(rows[at + 1][0]);
    else if (e.key === "ArrowUp" && at > 0) this.select(rows[at - 1][0]);
    else if (e.key === "ArrowRight" || e.key === "ArrowLeft") {
      const open = this.expanded.has(this.selected);
      if ((e.key === "ArrowRight") !== open) this.toggle(this.selected);
    } else if (e.key === "Enter") this.activate(this.selected);
    else return;
    e.preventDefault();
  }

  // Options > Search: the next row (after the selection, or before it
  // going backward) whose name holds the text; functions of closed modules
  // are searched too and their module opened.
  async search(text, matchCase, forward) {
    const all = [];
    const app = this.data;
    all.push(["A", app, null]);
    app.children.forEach((group, g) => {
      const groupKey = (group.kind === "class" ? "C" + g : "M" + group.m);
      all.push([groupKey, group, null]);
      for (const fn of group.children) {
        const fnKey = this.functionKey(group.kind === "class" ? groupKey : "", fn);
        all.push([fnKey, fn, groupKey]);
        for (const line of this.lineCache.get(`${fn.m}.${fn.f}`) || []) all.push([`${fnKey}L${line.l}`, line, groupKey, fnKey]);
      }
    });
    const wanted = matchCase ? text : text.toLowerCase();
    const start = all.findIndex((r) => r[0] === this.selected);
    for (let step = 1; step <= all.length; step++) {
      const i = ((start + (forward ? step : -step)) % all.length + all.length) % all.length;
      const [key, row, groupKey, fnKey] = all[i];
      const name = matchCase ? rowName(row) : rowName(row).toLowerCase();
      if (!name.includes(wanted)) continue;
      this.expanded.add("A");
      if (groupKey) this.expanded.add(groupKey);
      if (fnKey) this.expanded.add(fnKey);
      this.render();
      this.select(key);
      return true;
    }
    return false;
  }
}
