// The application: documents and their child windows, the commands of the
// menus and toolbar, the option dialogs, printing and the recent-file list.
"use strict";

const App = {
  children: [],         // { view, tab, box }
  active: null,
  pageSetup: { all: true, cd: true, mcc: true },
  searchDialog: null,

  activeDoc() { return this.active ? this.active.view.doc : null; },
  activeTree() {
    const doc = this.activeDoc();
    return doc ? doc.tree : null;
  },

  // ---- child windows ----
  addChild(view) {
    const tabMenu = el("span", { class: "tab-menu" }, el("span", { class: "tab-menu-button", title: "Window menu" }, "\u25BE"),
      el("div", { class: "menu-items" }));
    const child = { view, box: el("div", { class: "child" }, view.element) };
    child.tab = el("div", { class: "tab", role: "tab" }, tabMenu, el("span", { class: "tab-title" }, view.title()));
    child.tab.addEventListener("click", () => this.activate(child));
    tabMenu.firstChild.addEventListener("mousedown", (e) => {
      e.preventDefault(); e.stopPropagation();
      Menus.closeAll();
      Menus.fill(tabMenu.lastChild, [{ id: 32783, text: "&Close", cmd: () => this.closeChild(child) }], (item) => item.cmd());
      tabMenu.classList.add("open");
    });
    document.getElementById("tabs").append(child.tab);
    document.getElementById("client").append(child.box);
    this.children.push(child);
    this.activate(child);
    return child;
  },
  activate(child) {
    if (this.active) { this.active.box.classList.remove("active"); this.active.tab.classList.remove("active"); }
    this.active = child;
    if (child) {
      child.box.classList.add("active");
      child.tab.classList.add("active");
      const focus = child.view.panes ? child.view.panes()[0] : child.view.element;
      focus.focus({ preventScroll: true });
    }
    this.titleChanged(child && child.view);
  },
  titleChanged(view) {
    const child = this.children.find((c) => c.view === view);
    if (child) child.tab.querySelector(".tab-title").textContent = view.title();
    document.title = this.active ? this.active.view.title() : "Spbrowse";
  },
  closeChild(child) {
    child.tab.remove();
    child.box.remove();
    this.children = this.children.filter((c) => c !== child);
    const doc = child.view.doc;
    if (child.view === doc.tree) {
      // Closing the tree closes the document and its other windows.
      for (const other of this.children.filter((c) => c.view.doc === doc)) { other.tab.remove(); other.box.remove(); }
      this.children = this.children.filter((c) => c.view.doc !== doc);
      api("close", { doc: doc.id });
    }
    this.activate(this.children[this.children.length - 1] || null);
  },

  // ---- documents ----
  async openResults(path, map = "") {
    for (;;) {
      const reply = await api("open", { path, map });
      if (reply.doc) {
        const doc = { id: reply.doc, name: reply.name, path: reply.path };
        doc.tree = new TreeView(doc);
        await doc.tree.reload();
        this.addChild(doc.tree);
        Recent.add(path);
        return doc;
      }
      if (reply.error) { await messageBox(reply.error); return null; }
      if (await messageBox(reply.ask, { yesNo: true }) !== "yes") return null;
      const chosen = await fileDialog({ title: "Open master map file", filter: "Master map files (*.mmp)" });
      if (!chosen) return null;
      map = chosen;
    }
  },
  async openSource(doc, m, line, chosenPath = "") {
    const existing = this.children.find((c) => c.view instanceof SourceView && c.view.doc === doc && c.view.m === m);
    if (existing && !chosenPath) { this.activate(existing); existing.view.goTo(line); return existing.view; }
    let path = chosenPath;
    for (;;) {
      const view = await api("source", { doc: doc.id, m, path });
      if (!view.ask) {
        if (existing) this.closeChild(existing);
        const source = new SourceView(doc, m, view, line);
        this.addChild(source);
        source.goTo(line);
        return source;
      }
      if (await messageBox(view.ask, { yesNo: true, icon: "question" }) !== "yes") return null;
      path = await fileDialog({ title: "Looking for " + view.name, filter: "All files (*)" });
      if (!path) return null;
    }
  },
  async openConditions(doc, m, f, l) {
    const view = await api("conditions", { doc: doc.id, m, f, l });
    if (view.error) return null;
    const conditions = new ConditionsView(doc, view);
    this.addChild(conditions);
    return conditions;
  },
  async reloadTrees() { for (const c of this.children) if (c.view instanceof TreeView) await c.view.reload(); },

  // ---- commands ----
  commands: {
    async open() {
      const path = await fileDialog({ title: "Open", filter: "Spbrowse Files (*.cvr)" });
      if (path) await App.openResults(path);
    },
    async merge() {
      const doc = App.activeDoc();
      if (!doc) return;
      const path = await fileDialog({ title: "Merge results", filter: "Coverage results (*.cvr)" });
      if (!path) return;
      const reply = await api("merge", { doc: doc.id, path });
      if (reply.error) { await messageBox(reply.error); return; }
      await doc.tree.reload();
      for (const c of App.children.filter((c) => c.view.doc === doc && c.view instanceof SourceView)) App.openSource(doc, c.view.m, c.view.line, "");
    },
    async saveHtml() {
      const doc = App.activeDoc();
      if (!doc) return;
      const path = await fileDialog({ title: "Save as HTML", filter: "HTML files (*.html)", save: true, defaultExt: ".html" });
      if (!path) return;
      const reply = await api("save_html", { doc: doc.id, path });
      if (reply.error) await messageBox(reply.error);
    },
    async print() { if (await Printing.prepare()) window.print(); },
    async preview() { if (await Printing.prepare()) document.body.classList.add("previewing"); },
    async printSetup() { if (await Printing.prepare()) window.print(); },
    pageSetup() { Dialogs.pageSetup(); },
    recent(item) { App.openResults(item.path); },
    async exit() {
      await api("exit").catch(() => null);
      document.body.replaceChildren(el("p", { style: "padding:20px" }, "Spbrowse has ended. You may close this page."));
    },
    toolbar() { document.getElementById("toolbar").classList.toggle("hidden"); },
    source() {
      const active = App.active && App.active.view;
      if (!(active instanceof TreeView)) return;
      const place = active.sourcePlace();
      if (place) App.openSource(active.doc, place.m, place.line);
    },
    modules() { Settings.classes = false; App.reloadTrees(); },
    classes() { Settings.classes = true; App.reloadTrees(); },
    search() { Dialogs.search(); },
    columns() { Dialogs.columns(); },
    display() { Dialogs.display(); },
    sorting() { Dialogs.sorting(); },
    about() {
      showDialog("About Spbrowse", el("div", { class: "message" }, el("span", { class: "icon" }, "\u2139"),
        el("div", {}, "Spbrowse: the Spanlight results browser\nCoverage and static metrics of C, C++ and Java programs")),
        [{ text: "OK", value: "ok", default: true }]);
    },
  },
  run(item) { (App.commands[item.cmd] || (() => null)).call(App.commands, item); },
};

// The menus, in order, with their command identifiers and prompts.
function menuTable() {
  const doc = App.activeDoc();
  const hasDoc = !!doc;
  const treeActive = App.active && App.active.view instanceof TreeView;
  return [
    { title: "&File", items: () => [
      { id: 57601, text: "&Open...\tCtrl+O", prompt: "Open an existing document\nOpen", cmd: "open" },
      { id: 32785, text: "&Merge...", prompt: "Merge results into those currently loaded\nMerge", cmd: "merge", enabled: hasDoc },
      { id: 32788, text: "Save as &HTML...", cmd: "saveHtml", enabled: hasDoc },
      "-",
      { id: 57607, text: "&Print...\tCtrl+P", prompt: "Print the active document\nPrint", cmd: "print", enabled: hasDoc },
      { id: 57609, text: "Print Pre&view", prompt: "Display full pages\nPrint Preview", cmd: "preview", enabled: hasDoc },
      { id: 57606, text: "P&rint Setup...", prompt: "Change the printer and printing options\nPrint Setup", cmd: "printSetup", enabled: hasDoc },
      { id: 32791, text: "Page Setup...", cmd: "pageSetup" },
      "-",
      ...Recent.items(),
      { id: 57665, text: "E&xit", cmd: "exit" },
    ] },
    { title: "&View", items: () => [
      { id: 59392, text: "&Toolbar", prompt: "Show or hide the toolbar\nToggle ToolBar", cmd: "toolbar",
        checked: !document.getElementById("toolbar").classList.contains("hidden") },
      { id: 32774, text: "&Source", prompt: "View source code\nView source", cmd: "source", enabled: treeActive },
      "-",
      { id: 32786, text: "Modules", cmd: "modules", checked: !Settings.classes },
      { id: 32787, text: "Classes", cmd: "classes", checked: Settings.classes },
    ] },
    { title: "&Options", items: () => [
      { id: 32780, text: "&Search...", prompt: "Search for string\nSearch", cmd: "search" },
      { id: 32771, text: "&Columns...", cmd: "columns" },
      { id: 32772, text: "&Display...", cmd: "display" },
      { id: 32773, text: "S&orting...", cmd: "sorting" },
    ] },
    { title: "&Help", items: () => [{ id: 57664, text: "&About Spbrowse...", cmd: "about" }] },
  ];
}

// The recent-file list, kept by the page's browser.
const Recent = {
  list() { try { return JSON.parse(localStorage.getItem("spbrowse.recent") || "[]"); } catch { return []; } },
  add(path) {
    const list = [path, ...this.list().filter((p) => p !== path)].slice(0, 4);
    localStorage.setItem("spbrowse.recent", JSON.stringify(list));
  },
  items() {
    const list = this.list();
    return list.length ? [...list.map((path, i) => ({ id: 57616 + i, text: `&${i + 1} ${path}`, cmd: "recent", path })), "-"] : [];
  },
};

const TOOLBAR = [
  { id: 57601, text: "Open", prompt: "Open an existing document\nOpen", cmd: "open" },
  { id: 32780, text: "Search", prompt: "Search for string\nSearch", cmd: "search" },
  { id: 32774, text: "Source", prompt: "View source code\nView source", cmd: "source" },
  { id: 57607, text: "Print", prompt: "Print the active document\nPrint", cmd: "print" },
  { id: 57664, text: "About", prompt: "", cmd: "about" },
];

// ---- option dialogs ----
function radio(name, value, checked) {
  return el("label", { style: "display:block" }, el("input", { type: "radio", name, value, checked }), " " + value);
}
function checkbox(label, checked, data) {
  return el("label", { style: "display:block" }, el("input", { type: "checkbox", checked, "data-value": data }), " " + label);
}
function chosen(body, name) { const r = body.querySelector(`input[name="${name}"]:checked`); return r ? r.value : null; }

const Dialogs = {
  async columns() {
    const tree = App.activeTree();
    const java = tree && tree.data && tree.data.java;
    const body = el("div", { style: "display:flex;gap:12px" },
      el("fieldset", {}, el("legend", {}, "Coverages"),
        COVERAGE_COLUMNS.map((c) => checkbox(java && c.javaTitle ? c.javaTitle : c.title, Settings.coverage[c.key], c.key))),
      el("fieldset", {}, el("legend", {}, "Static Metrics"),
        METRIC_COLUMNS.map((title, i) => checkbox(title, Settings.metrics[i], i))));
    if (await showDialog("Columns", body, [{ text: "OK", value: "ok", default: true }, { text: "Cancel", value: null }]) !== "ok") return;
    const boxes = [...body.querySelectorAll("input[type=checkbox]")];
    COVERAGE_COLUMNS.forEach((c, i) => { Settings.coverage[c.key] = boxes[i].checked; });
    METRIC_COLUMNS.forEach((_, i) => { Settings.metrics[i] = boxes[COVERAGE_COLUMNS.length + i].checked; });
    for (const c of App.children) if (c.view instanceof TreeView) c.view.render();
  },
  async display() {
    const body = el("div", { style: "display:flex;gap:12px" },
      el("fieldset", {}, el("legend", {}, "Show scores as"), ["Percent", "Hits", "Both"].map((v) => radio("scores", v, Settings.scores === v))),
      el("fieldset", {}, el("legend", {}, "Show paths as"), ["Filename only", "Full path"].map((v) => radio("paths", v, Settings.paths === v))));
    if (await showDialog("Display", body, [{ text: "OK", value: "ok", default: true }, { text: "Cancel", value: null }]) !== "ok") return;
    Settings.scores = chosen(body, "scores");
    Settings.paths = chosen(body, "paths");
    for (const c of App.children) if (c.view instanceof TreeView) c.view.render();
  },
  async sorting() {
    const keys = ["Unsorted", "Name", ...COVERAGE_COLUMNS.map((c) => c.title), ...METRIC_COLUMNS];
    const body = el("div", { style: "display:flex;gap:12px" },
      el("fieldset", {}, el("legend", {}, "Sort Order"), ["Ascending", "Descending"].map((v) => radio("order", v, Settings.sortOrder === v))),
      el("fieldset", {}, el("legend", {}, "Sort By"), keys.map((v) => radio("by", v, Settings.sortBy === v))));
    if (await showDialog("Sorting", body, [{ text: "OK", value: "ok", default: true }, { text: "Cancel", value: null }]) !== "ok") return;
    Settings.sortOrder = chosen(body, "order");
    Settings.sortBy = chosen(body, "by");
    await App.reloadTrees();
  },
  async pageSetup() {
    const s = App.pageSetup;
    const body = el("div", {},
      el("fieldset", {}, el("legend", {}, "Print results"), radio("print", "All results", s.all), radio("print", "Only results in browser", !s.all)),
      el("fieldset", {}, el("legend", {}, "Conditions"), checkbox("Print Cond/Dec tables", s.cd, "cd"), checkbox("Print Mult Cond tables", s.mcc, "mcc")));
    if (await showDialog("Page Setup", body, [{ text: "OK", value: "ok", default: true }, { text: "Cancel", value: null }]) !== "ok") return;
    s.all = chosen(body, "print") === "All results";
    s.cd = body.querySelector('[data-value="cd"]').checked;
    s.mcc = body.querySelector('[data-value="mcc"]').checked;
  },
  // Modeless: created once; the command again only gives it the focus.
  search() {
    if (App.searchDialog && App.searchDialog.isConnected) { App.searchDialog.querySelector("input[type=text]").focus(); return; }
    const text = el("input", { type: "text", "aria-label": "Search for:" });
    const matchCase = el("input", { type: "checkbox" });
    const body = el("div", {}, el("div", { class: "field" }, el("label", {}, "Search for:"), text),
      el("label", {}, matchCase, " Match case"),
      el("fieldset", {}, el("legend", {}, "Direction"), radio("direction", "Forward", true), radio("direction", "Backward", false)));
    const find = () => {
      const tree = App.activeTree();
      if (tree && text.value) {
        tree.search(text.value, matchCase.checked, chosen(body, "direction") === "Forward").then((found) => {
          setStatus(found ? "" : `Cannot find "${text.value}"`);
        });
      }
      return undefined;   // stays open
    };
    showDialog("Search", body, [{ text: "&Search", value: find, default: true }, { text: "Dismiss", value: "dismiss" }],
      { modeless: true, onOpen: (close, box) => { App.searchDialog = box; },
        onKey: (e) => { if (e.key === "Enter" && e.target === text) { e.preventDefault(); find(); } } });
    setTimeout(() => text.focus(), 0);
  },
};

// ---- printing: the print-out is built, then the browser prints it ----
const Printing = {
  async prepare() {
    const doc = App.activeDoc();
    if (!doc) return false;
    const setup = App.pageSetup;
    const tree = doc.tree;
    const full = await api("tree", { doc: doc.id, classes: Settings.classes, sort: Settings.sortKey(),
                                     ascending: Settings.sortOrder === "Ascending", lines: true });
    const visible = new Set(tree.visibleRows().map((r) => r[0]));
    const { coverage, metrics } = tree.columns();
    const rows = [];
    const walk = (key, row, depth) => {
      if (!setup.all && !visible.has(key)) return;
      rows.push(el("tr", {}, el("td", { style: `padding-left:${depth * 14}px` }, rowName(row)),
        coverage.map((c) => el("td", { class: "num" }, scoreText(row.cov && row.cov[c.key]))),
        metrics.map((c) => el("td", { class: "num" }, row.met ? row.met[c.index] : ""))));
      if (row.tables && (setup.cd || setup.mcc)) {
        rows.push(el("tr", { class: "table-row" }, el("td", { colspan: 1 + coverage.length + metrics.length, style: `padding-left:${(depth + 1) * 14}px` },
          conditionTables(row.tables, { cd: setup.cd, mcc: setup.mcc }))));
      }
    };
    walk("A", full, 0);
    full.children.forEach((group, g) => {
      const groupKey = group.kind === "class" ? "C" + g : "M" + group.m;
      walk(groupKey, group, 1);
      for (const fn of group.children) {
        const fnKey = `${group.kind === "class" ? groupKey : ""}F${fn.m}.${fn.f}`;
        walk(fnKey, fn, 2);
        for (const line of fn.children || []) walk(`${fnKey}L${line.l}`, line, 3);
      }
    });
    const head = el("tr", {}, el("th", {}, tree.nameHeading(setup.all ? [[0, 0, 3]] : tree.visibleRows())),
      coverage.map((c) => el("th", {}, c.title)), metrics.map((c) => el("th", {}, c.title)));
    document.getElementById("printout").replaceChildren(el("div", { class: "printout" },
      el("h1", {}, tree.title()), el("table", {}, el("thead", {}, head), el("tbody", {}, rows))));
    return true;
  },
};

// ---- start ----
function buildToolbar() {
  const bar = document.getElementById("toolbar");
  for (const item of TOOLBAR) {
    const [prompt, tip] = (item.prompt || "\n" + item.text).split("\n");
    const button = el("button", { type: "button", title: tip || item.text, "data-command": item.id }, item.text);
    button.addEventListener("mouseenter", () => setStatus(prompt));
    button.addEventListener("mouseleave", () => setStatus(""));
    button.addEventListener("click", () => App.run(item));
    bar.append(button);
  }
}

function nextPane(back) {
  const view = App.active && App.active.view;
  if (view && view.panes) {
    const panes = view.panes();
    const at = panes.findIndex((p) => p.contains(document.activeElement));
    panes[(at + (back ? panes.length - 1 : 1)) % panes.length].focus();
  } else if (App.children.length) {
    const at = App.children.indexOf(App.active);
    App.activate(App.children[(at + (back ? App.children.length - 1 : 1)) % App.children.length]);
  }
}

document.addEventListener("keydown", (e) => {
  if (document.getElementById("modal-layer").childElementCount) return;
  const key = e.key.toLowerCase();
  if (e.ctrlKey && key === "o") { e.preventDefault(); App.commands.open(); }
  else if (e.ctrlKey && key === "p") { e.preventDefault(); App.commands.print(); }
  else if (e.key === "F6") { e.preventDefault(); nextPane(e.shiftKey); }
});

window.addEventListener("afterprint", () => {});
document.getElementById("preview-close").addEventListener("click", () => document.body.classList.remove("previewing"));
document.getElementById("preview-print").addEventListener("click", () => window.print());

Menus.build(menuTable().map((menu) => ({ title: menu.title, items: () => menuTable().find((m) => m.title === menu.title).items() })),
  (item) => App.run(item));
buildToolbar();
api("start").then((start) => { if (start.file) App.openResults(start.file); });
