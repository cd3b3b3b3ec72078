// The child windows beside the tree: a module's annotated source and a
// decision's "Conditions - " window.
"use strict";

const ANNOTATION_TYPES = [
  { title: "All", types: null },
  { title: "Function", types: ["function"] },
  { title: "Branch", types: ["function", "branch", "statement"] },
  { title: "Cond/Dec", types: ["function", "branch", "statement", "cd"] },
  { title: "Mult Cond", types: ["mcc"] },
];

const SOURCE_BLOCK = 200;   // lines per block
const SOURCE_LINE_PX = 16;  // a source line's height (app.css)

class SourceView {
  // `view`: the server's source view of module `m` of `doc`.
  constructor(doc, m, view, line) {
    this.doc = doc;
    this.m = m;
    this.view = view;
    this.line = line || 1;
    this.missed = view.missed;
    this.typeSelect = el("select", { class: "annotation-type", "aria-label": "Annotation type:", onchange: () => this.showNotes() },
      ANNOTATION_TYPES.map((t) => el("option", {}, t.title)));
    this.pane = el("div", { class: "source-pane", tabindex: "0" });
    this.notes = el("div", { class: "note-pane" });
    const tools = el("div", { class: "source-tools" },
      el("button", { class: "prev-missed", title: "Previous missed line (Shift+F8)", onclick: () => this.nextMissed(false) }, "\u25B2 Previous missed"),
      el("button", { class: "next-missed", title: "Next missed line (F8)", onclick: () => this.nextMissed(true) }, "\u25BC Next missed"),
      el("span", { class: "missed-count" }, `${this.missed.length} lines with missed outcomes`));
    this.element = el("div", { class: "source-view", style: "display:flex;flex-direction:column;height:100%" }, tools,
      el("div", { class: "source-body" }, this.pane,
        el("div", { class: "note-pane-wrap note-pane", tabindex: "0" },
          el("div", { class: "field" }, el("label", {}, "Annotation type:"), this.typeSelect), this.notes)));
    this.notes.className = "";
    // Lines in blocks that the browser lays out only when they come into
    // view: a big module opens as fast as a small one.
    const missed = new Set(this.missed);
    const fragment = document.createDocumentFragment();
    let block = null;
    view.text.forEach((text, i) => {
      const number = i + 1;
      if (i % SOURCE_BLOCK === 0) {
        const size = Math.min(SOURCE_BLOCK, view.text.length - i);
        block = el("div", { class: "src-block", style: `contain-intrinsic-size: auto ${size * SOURCE_LINE_PX}px` });
        fragment.append(block);
      }
      const state = missed.has(number) ? "missed" : view.notes[number] ? "covered" : "";
      block.append(el("div", { class: "src-line " + state, "data-line": number },
        el("span", { class: "no" }, number), el("span", { class: "mark" }, state === "missed" ? "\u25CF" : ""), el("span", { class: "text" }, text || " ")));
    });
    this.pane.append(fragment);
    this.pane.addEventListener("click", (e) => {
      const line = e.target.closest(".src-line");
      if (line) this.goTo(Number(line.dataset.line));
    });
    this.element.addEventListener("keydown", (e) => {
      if (e.key === "F8") { e.preventDefault(); this.nextMissed(!e.shiftKey); }
      else if (e.key === "ArrowDown" || e.key === "ArrowUp") { e.preventDefault(); this.goTo(this.line + (e.key === "ArrowDown" ? 1 : -1)); }
    });
  }
  title() { return `Source code - ${this.view.module}, Line ${this.line}`; }
  panes() { return [this.pane, this.element.querySelector(".note-pane-wrap")]; }

  goTo(line) {
    const last = this.view.text.length;
    this.line = Math.max(1, Math.min(line, last || 1));
    for (const old of this.pane.querySelectorAll(".src-line.current")) old.classList.remove("current");
    const node = this.pane.querySelector(`.src-line[data-line="${this.line}"]`);
    if (node) { node.classList.add("current"); node.scrollIntoView({ block: "center" }); }
    this.showNotes();
    App.titleChanged(this);
  }
  nextMissed(forward) {
    const list = forward ? this.missed.filter((l) => l > this.line) : this.missed.filter((l) => l < this.line).reverse();
    const target = list.length ? list[0] : (forward ? this.missed[0] : this.missed[this.missed.length - 1]);
    if (target !== undefined) this.goTo(target);
  }
  showNotes() {
    const kind = ANNOTATION_TYPES.find((t) => t.title === this.typeSelect.value) || ANNOTATION_TYPES[0];
    const notes = (this.view.notes[this.line] || []).filter((n) => !kind.types || kind.types.includes(n.type));
    const at = notes.find((n) => n.at);
    this.notes.replaceChildren(el("table", { class: "notes" },
      el("thead", {}, el("tr", {}, el("th", {}, "Source line"), el("th", {}, "Annotation"), el("th", {}, "Hit"))),
      el("tbody", {}, notes.map((n) => el("tr", { class: n.hit ? "hit-row" : "" }, el("td", {}, this.line), el("td", {}, n.text),
        el("td", { class: n.hit ? "" : "missed-cell" }, n.hit ? "H" : "-"))))),
      at ? el("button", { class: "open-conditions", onclick: () => App.openConditions(this.doc, at.at[0], at.at[1], at.at[2]) }, "Conditions...") : null);
  }
}

function hitMark(hit) { return el("td", { class: hit ? "" : "missed-cell" }, hit ? "H" : "-"); }

// The condition/decision table and the multiple-condition truth table.
function conditionTables(view, { cd = true, mcc = true } = {}) {
  const parts = [];
  if (cd) {
    parts.push(el("h4", {}, `Condition/Decision: ${view.cd_score[0]} (${view.cd_score[1]}/${view.cd_score[2]})`),
      el("table", { class: "conditions cd-table" },
        el("thead", {}, el("tr", {}, el("th", {}, ""), el("th", {}, "True"), el("th", {}, "False"))),
        el("tbody", {}, view.cd.map((r) => el("tr", {}, el("td", {}, r.name), hitMark(r.t), hitMark(r.f))))));
  }
  if (mcc && view.mcc.length) {
    const count = view.mcc[0].letters.length;
    const conds = Array.from({ length: count }, (_, i) => `Cond${i + 1}`);
    const word = { T: "True", F: "False", X: "X" };
    parts.push(el("h4", {}, `Multiple condition: ${view.mcc_score[0]} (${view.mcc_score[1]}/${view.mcc_score[2]})`),
      el("table", { class: "conditions mcc-table" },
        el("thead", {}, el("tr", {}, conds.map((c) => el("th", {}, c)), el("th", {}, "Hit"))),
        el("tbody", {}, view.mcc.map((r) => el("tr", { class: r.hit ? "hit-row" : "" },
          [...r.letters].map((l) => el("td", {}, word[l] || "X")), hitMark(r.hit))))));
  }
  return parts;
}

class ConditionsView {
  constructor(doc, view) {
    this.doc = doc;
    this.view = view;
    this.element = el("div", { class: "conditions-body" }, el("div", {}, `${view.function}`), conditionTables(view));
  }
  title() { return this.view.title; }
}
