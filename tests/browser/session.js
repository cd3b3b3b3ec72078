// Shared by the browser tests: starts spbrowse, launches Debian's chromium
// headless through playwright-core, and reads spreport's output to compare.
"use strict";
const { spawn, execFileSync } = require("child_process");
const path = require("path");
const fs = require("fs");

const SKIP = 77;
const home = process.env.CW_HOME;
const demo = process.env.DEMO_DIR;
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

function loadPlaywright() {
  try {
    return require(path.join(process.env.PLAYWRIGHT_DIR || "", "node_modules", "playwright-core"));
  } catch (e) {
    console.log("SKIP: playwright-core is not installed (scripts/setup.sh installs it): " + e.message);
    process.exit(SKIP);
  }
}

// spbrowse --no-open [args]: resolves with { proc, url, port } once it
// printed its address.
function startServer(args = [], options = {}) {
  return new Promise((resolve, reject) => {
    const proc = spawn(path.join(home, "bin", "spbrowse"), ["--no-open", ...args], { cwd: options.cwd || demo });
    let out = "";
    proc.stderr.on("data", (d) => process.stderr.write(d));
    proc.stdout.on("data", (d) => {
      out += d;
      const line = out.split("\n")[0];
      if (out.includes("\n")) resolve({ proc, url: line, port: Number(new URL(line).port) });
    });
    proc.on("exit", (code) => reject(new Error("spbrowse ended with " + code + " before printing its address")));
  });
}

async function openPage(url) {
  if (!fs.existsSync(chromiumPath)) {
    console.log(`SKIP: chromium is not installed at ${chromiumPath}`);
    process.exit(SKIP);
  }
  const { chromium } = loadPlaywright();
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ["--no-sandbox"] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  page.on("pageerror", (e) => { console.error("page error:", e.message); process.exitCode = 1; });
  await page.goto(url);
  return { browser, page };
}

function spreport(args, cwd) {
  return execFileSync(path.join(home, "bin", "spreport"), args, { cwd: cwd || path.join(demo, "calc"), encoding: "utf8",
                                                                 stdio: ["ignore", "pipe", "ignore"] });
}

// ---- the window ----
async function command(page, id) {
  // Through the menu bar, as a user would: open the menu that holds it.
  const menus = page.locator("#menubar .menu");
  const count = await menus.count();
  for (let i = 0; i < count; i++) {
    await menus.nth(i).locator(".menu-title").click();
    const item = menus.nth(i).locator(`[data-command="${id}"]`);
    if (await item.count()) { await item.click(); return; }
    await page.keyboard.press("Escape");
  }
  throw new Error("no menu item " + id);
}

async function messageBox(page) {
  const box = page.locator("#modal-layer .dialog").last();
  await box.waitFor();
  return { box, caption: await box.locator(".caption-text").textContent(), text: await box.locator(".message-text").innerText() };
}

async function chooseFile(page, title, file) {
  const box = page.locator(`#modal-layer .dialog[aria-label="${title}"]`);
  await box.waitFor();
  await box.locator("input.file-name").fill(file);
  await box.locator(".buttons button").first().click();
}

function rowByName(page, name) {
  return page.locator(".child.active table.tree tbody tr").filter({ has: page.locator("td.name", { hasText: name }) }).first();
}
async function cell(row, column) { return (await row.locator(`td[data-column="${column}"]`).textContent()).trim(); }
async function expand(page, name) {
  const expander = rowByName(page, name).locator(".expander");
  await expander.click();
  await page.waitForFunction((e) => e.isConnected === false || e.textContent === "\u25BE", await expander.elementHandle());
  await rowByName(page, name).locator(".expander", { hasText: "\u25BE" }).waitFor();
}

function screenshotDir() {
  const dir = process.env.SCREENSHOT_DIR;
  if (dir) fs.mkdirSync(dir, { recursive: true });
  return dir;
}

async function run(cases) {
  const name = process.argv[2];
  const test = cases[name];
  if (!test) throw new Error("no test case " + name);
  const server = await startServer(test.args ? test.args() : []);
  let browser = null;
  try {
    const session = { server, spreport, command, messageBox, chooseFile, rowByName, cell, expand, screenshotDir, openPage, demo };
    if (!test.noPage) {
      const opened = await openPage(server.url);
      browser = opened.browser;
      session.page = opened.page;
    }
    await test.run(session);
    console.log("PASS " + name);
  } finally {
    if (browser) await browser.close();
    server.proc.kill();
  }
}

module.exports = { run, startServer, openPage, command, SKIP, demo, path, fs };
