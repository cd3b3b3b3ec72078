// The window's furniture: requests to the server, menus with their command
// identifiers and status-bar prompts, the toolbar, message boxes, dialogs
// and the open/save dialog.
"use strict";

const TOKEN = window.SPBROWSE_TOKEN;

async function api(name, args = {}) {
  const reply = await fetch("/api/" + name, {
    method: "POST",
    headers: { "X-Spbrowse-Token": TOKEN, "Content-Type": "application/json" },
    body: JSON.stringify(args),
  });
  if (!reply.ok) throw new Error("request " + name + " failed: " + reply.status);
  return reply.json();
}

function el(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attrs)) {
    if (key === "class") node.className = value;
    else if (key.startsWith("on")) node.addEventListener(key.slice(2), value);
    else if (value !== undefined && value !== null && value !== false) node.setAttribute(key, value === true ? "" : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

// "&Open...\tCtrl+O": the letter after & underlined, the accelerator apart.
function menuLabel(text) {
  const [label, accel] = text.split("\t");
  const at = label.indexOf("&");
  const shown = at < 0 ? [label] : [label.slice(0, at), el("u", {}, label[at + 1]), label.slice(at + 2)];
  return [el("span", {}, ...shown), accel ? el("span", { class: "accel" }, accel) : null];
}
function plainLabel(text) { return text.split("\t")[0].replace("&", ""); }

// ---- status bar ----
function setStatus(text) { document.getElementById("status").textContent = text || "Ready"; }
function promptOf(item) { return item.prompt ? item.prompt.split("\n")[0] : ""; }

// ---- menus ----
const Menus = {
  items: new Map(),   // command id -> item
  build(menus, run) {
    const bar = document.getElementById("menubar");
    bar.replaceChildren();
    for (const menu of menus) {
      const items = el("div", { class: "menu-items", role: "menu" });
      const box = el("div", { class: "menu" }, el("div", { class: "menu-title" }, ...menuLabel(menu.title)), items);
      box.firstChild.addEventListener("mousedown", (e) => {
        e.preventDefault();
        const open = box.classList.contains("open");
        Menus.closeAll();
        if (!open) { menu.beforeOpen && menu.beforeOpen(); Menus.fill(items, menu.items(), run); box.classList.add("open"); }
      });
      box.firstChild.addEventListener("mouseenter", () => {
        if (document.querySelector(".menu.open") && !box.classList.contains("open")) {
          Menus.closeAll(); Menus.fill(items, menu.items(), run); box.classList.add("open");
        }
      });
      bar.append(box);
    }
    document.addEventListener("mousedown", (e) => { if (!e.target.closest(".menu, .tab-menu")) Menus.closeAll(); });
    document.addEventListener("keydown", (e) => { if (e.key === "Escape") Menus.closeAll(); });
  },
  fill(box, items, run) {
    box.replaceChildren();
    for (const item of items) {
      if (item === "-") { box.append(el("div", { class: "menu-sep" })); continue; }
      Menus.items.set(item.id, item);
      const classes = ["menu-item", item.enabled === false ? "disabled" : "", item.checked ? "checked" : ""].join(" ");
      const node = el("div", { class: classes, role: "menuitem", "data-command": item.id }, ...menuLabel(item.text));
      node.addEventListener("mouseenter", () => setStatus(promptOf(item)));
      node.addEventListener("mouseleave", () => setStatus(""));
      node.addEventListener("click", () => {
        if (item.enabled === false) return;
        Menus.closeAll();
        setStatus("");
        run(item);
      });
      box.append(node);
    }
  },
  closeAll() { for (const open of document.querySelectorAll(".menu.open, .tab-menu.open")) open.classList.remove("open"); },
};

// ---- modal dialogs ----
// A dialog with a caption; resolves with what `buttons` or the body's
// handlers pass to close().
function showDialog(caption, body, buttons, { modeless = false, onKey = null, onOpen = null } = {}) {
  return new Promise((resolve) => {
    const buttonRow = el("div", { class: "buttons" });
    const box = el("div", { class: "dialog" + (modeless ? " modeless" : ""), role: "dialog", "aria-label": caption },
      el("div", { class: "caption" }, el("span", { class: "caption-text" }, caption),
        el("span", { class: "close", title: "Close", onclick: () => close(null) }, "\u2715")),
      el("div", { class: "body" }, body), buttonRow);
    const layer = document.getElementById("modal-layer");
    let closed = false;
    function close(value) {
      if (closed) return;
      closed = true;
      box.remove();
      document.removeEventListener("keydown", keys, true);
      resolve(value);
    }
    function keys(e) {
      if (!box.isConnected || (!modeless && layer.lastElementChild !== box)) return;
      if (e.key === "Escape") { e.preventDefault(); close(null); }
      else if (onKey) onKey(e, close);
    }
    for (const b of buttons) {
      const button = el("button", { type: "button" }, ...menuLabel(b.text));
      button.addEventListener("click", () => { const value = b.value instanceof Function ? b.value() : b.value; if (value !== undefined) close(value); });
      buttonRow.append(button);
      if (b.default) setTimeout(() => button.focus(), 0);
    }
    box.closeDialog = close;
    if (onOpen) onOpen(close, box);
    if (modeless) document.body.append(box); else layer.append(box);
    document.addEventListener("keydown", keys, true);
  });
}

// A message box: "Error" caption unless told otherwise; "ok" or "yes"/"no".
function messageBox(text, { caption = "Error", yesNo = false, icon = yesNo ? "question" : "error" } = {}) {
  const glyph = { error: "\u26D4", question: "\u2753", info: "\u2139" }[icon];
  const body = el("div", { class: "message" }, el("span", { class: "icon" }, glyph), el("div", { class: "message-text" }, text));
  const buttons = yesNo ? [{ text: "&Yes", value: "yes", default: true }, { text: "&No", value: "no" }]
                        : [{ text: "OK", value: "ok", default: true }];
  return showDialog(caption, body, buttons).then((v) => v || (yesNo ? "no" : "ok"));
}

// The open and save dialogs: a folder's listing from the server (names
// only) and a "File name:" field. Resolves with the chosen path or null.
let lastFolder = "";
function fileDialog({ title, filter, save = false, defaultExt = "" }) {
  const ext = (filter.match(/\(\*(\.[^)]*)\)/) || [])[1] || "";
  const lookIn = el("span", { class: "look-in" });
  const list = el("div", { class: "file-list", role: "listbox" });
  const name = el("input", { type: "text", class: "file-name", "aria-label": "File name:" });
  let folder = lastFolder;
  async function show(dir) {
    const listing = await api("list", { dir, ext });
    folder = listing.dir;
    lookIn.textContent = listing.dir;
    list.replaceChildren(
      el("div", { class: "folder", ondblclick: () => show(listing.parent) }, ".."),
      ...listing.folders.map((f) => el("div", { class: "folder", ondblclick: () => show(join(listing.dir, f)) }, f)),
      ...listing.files.map((f) => el("div", {
        class: "file",
        onclick: (e) => { for (const c of list.querySelectorAll(".chosen")) c.classList.remove("chosen"); e.target.classList.add("chosen"); name.value = f; },
        ondblclick: () => { name.value = f; accept(); },
      }, f)));
  }
  function join(dir, file) { return dir.endsWith("/") ? dir + file : dir + "/" + file; }
  let closeWith = null;
  function accept() {
    let chosen = name.value.trim();
    if (!chosen) return undefined;
    if (!chosen.startsWith("/")) chosen = join(folder, chosen);
    if (save && defaultExt && !/\.[^/]*$/.test(chosen.split("/").pop())) chosen += defaultExt;
    lastFolder = folder;
    if (closeWith) closeWith(chosen);
    return chosen;
  }
  const body = el("div", {},
    el("div", { class: "field" }, "Look in:", lookIn), list,
    el("div", { class: "field" }, el("label", {}, "File name:"), name),
    el("div", { class: "field" }, "Files of type:", el("span", {}, filter)));
  const done = showDialog(title, body, [{ text: save ? "&Save" : "&Open", value: accept, default: true }, { text: "Cancel", value: null }],
    { onOpen: (close) => { closeWith = close; },
      onKey: (e) => { if (e.key === "Enter") { e.preventDefault(); accept(); } } });
  show(folder).then(() => name.focus());
  return done;
}
