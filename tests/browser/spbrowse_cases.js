// The browser tests, one CTest test per case: node spbrowse_cases.js CASE.
// Each starts spbrowse on the demo's results (prepare_demo.sh) and drives
// the window in headless chromium; spreport's output is the oracle.
"use strict";
const net = require("net");
const os = require("os");
const { run, SKIP, demo, path, fs } = require("./session");
const assert = require("assert");

const calc = (...parts) => path.join(demo, "calc", ...parts);
const MEASURES = [["fc", "-fc"], ["bc", "-dc"], ["cd", "-cdc"], ["mcc", "-mcc"]];

// spreport's rows after the title: [indent, value text].
function reportRows(text) {
  const lines = text.split("\n");
  const start = lines.findIndex((l) => / results for /.test(l));
  return lines.slice(start + 1).filter((l) => l.trim()).map((l) => {
    const indent = l.length - l.trimStart().length;
    return [indent, l.slice(indent + 20).trim()];
  });
}

// The location rows of module `module` in a -line report: [label, line, rest].
function moduleLocations(text, module) {
  const rows = [];
  let inside = false;
  let current = null;
  for (const l of text.split("\n")) {
    if (/^ {3}\S/.test(l)) inside = l.trim().startsWith(module);
    if (!inside) continue;
    const loc = l.match(/^ {9}(Branch|Case|Catch|Stmt) +(\d+):(.*)$/);
    if (loc) { current = { label: loc[1], line: Number(loc[2]), rest: loc[3], table: [] }; rows.push(current); continue; }
    if (current && /^ {12}/.test(l)) current.table.push(l.trim());
  }
  return rows;
}

function summary(text) {
  const names = { fc: "Function Coverage", bc: "Branch Coverage", cd: "C/D Coverage", mcc: "Mult-Cd Coverage" };
  const values = {};
  for (const [key, name] of Object.entries(names)) {
    const m = text.match(new RegExp(name.replace("/", "\\/") + ":\\s+([0-9.]+)"));
    if (m) values[key] = m[1];
  }
  return values;
}

async function treeCells(page, column) {
  return page.$$eval(`.child.active table.tree tbody tr`, (rows, col) => rows.map((r) => {
    const cell = r.querySelector(`td[data-column="${col}"]`);
    return [r.dataset.kind, cell ? cell.textContent.trim() : null];
  }), column);
}

async function expandAll(page, kind) {
  const closed = page.locator(`.child.active table.tree tr[data-kind="${kind}"] .expander`, { hasText: "\u25B8" });
  for (let left = await closed.count(); left > 0; left--) {
    await closed.first().click();
    await page.waitForFunction(([k, n]) => [...document.querySelectorAll(`.child.active tr[data-kind="${k}"] .expander`)]
      .filter((e) => e.textContent === "\u25B8").length < n, [kind, left]);
  }
}

async function openSourceOf(s, moduleName) {
  await s.rowByName(s.page, moduleName).click();
  await s.command(s.page, 32774);
  await s.page.locator(".child.active .source-pane .src-line").first().waitFor();
}

const cases = {
  // The tree's application, module and function figures are spreport's.
  tree_matches_spreport: {
    args: () => [calc("calc.cvr")],
    async run(s) {
      const { page } = s;
      await page.locator("table.tree tr[data-kind=application]").waitFor();
      assert.strictEqual(await page.title(), "Results Browser - calc.cvr");
      await expandAll(page, "module");
      assert.strictEqual(await page.locator("th.name-heading").textContent(), "Function Names");
      for (const [column, level] of MEASURES) {
        const expected = reportRows(s.spreport([level, "-func", "calc.cvr"]));
        const shown = (await treeCells(page, column)).filter(([kind]) => kind !== "line");
        assert.strictEqual(shown.length, expected.length, `${column}: rows`);
        expected.forEach(([, value], i) => {
          // Function rows at function level say whether it was entered.
          const figure = { H: "100.00", "-": "0.00" }[value] || value;
          // spreport leaves out the figure of a row without items.
          if (figure) assert.strictEqual(shown[i][1], figure, `${column} row ${i}`);
        });
      }
      // Hits and Both show the counts behind the percentages.
      await s.command(page, 32772);
      const dialog = page.locator('.dialog[aria-label="Display"]');
      await dialog.locator('input[value="Both"]').check();
      await dialog.locator(".buttons button").first().click();
      const app = (await treeCells(page, "bc"))[0][1];
      assert.match(app, /^\d+\.\d\d \(\d+\/\d+\)$/);
      assert.strictEqual(app.split(" ")[0], summary(s.spreport(["-dc", "calc.cvr"])).bc);
      await s.command(page, 32772);
      await dialog.locator('input[value="Percent"]').check();
      await dialog.locator(".buttons button").first().click();
      const dir = s.screenshotDir();
      if (dir) await page.screenshot({ path: path.join(dir, "spbrowse-main.png") });
    },
  },

  // The annotated source marks the lines spreport shows with missed
  // outcomes (a decision outcome, a condition outcome, a case or a catch),
  // and the next-missed button walks them in order.
  missed_lines_match_spreport: {
    args: () => [calc("calc.cvr")],
    async run(s) {
      const { page } = s;
      await page.locator("table.tree tr[data-kind=module]").first().waitFor();
      const expected = new Set();
      for (const row of moduleLocations(s.spreport(["-dc", "-line", "calc.cvr"]), "eval.c"))
        if (row.rest.includes("-")) expected.add(row.line);
      for (const row of moduleLocations(s.spreport(["-cdc", "-line", "calc.cvr"]), "eval.c"))
        if (row.table.some((t) => /^(Branch|Cond\d+)\s.*-/.test(t))) expected.add(row.line);
      assert.ok(expected.size > 0, "the demo misses some outcomes in eval.c");
      await openSourceOf(s, "eval.c");
      const missed = await page.$$eval(".child.active .src-line.missed", (lines) => lines.map((l) => Number(l.dataset.line)));
      assert.deepStrictEqual(missed, [...expected].sort((a, b) => a - b));
      assert.match(await page.title(), /^Source code - .*eval\.c, Line 1$/);
      await page.locator(".child.active button.next-missed").click();
      await page.locator(".child.active button.next-missed").click();
      assert.match(await page.title(), new RegExp(`, Line ${missed[1]}$`));
      const notes = await page.locator(".child.active table.notes tbody tr").allInnerTexts();
      assert.ok(notes.some((n) => /\t-$/.test(n)), "the missed line lists an annotation not hit");
      const dir = s.screenshotDir();
      if (dir) await page.screenshot({ path: path.join(dir, "spbrowse-source.png") });
    },
  },

  // Options > Sorting orders modules and functions as spreport -sort does;
  // the modeless Search finds rows forward and backward.
  sorting_and_search: {
    args: () => [calc("calc.cvr")],
    async run(s) {
      const { page } = s;
      await page.locator("table.tree tr[data-kind=module]").first().waitFor();
      const table = [["Descending", "Branch Cov", ["-dc", "-sort", "dc", "-order", "d"]],
                     ["Ascending", "Name", ["-dc", "-sort", "alpha", "-order", "a"]],
                     ["Ascending", "Mult Cond Cov", ["-mcc", "-sort", "mcc", "-order", "a"]]];
      for (const [order, by, args] of table) {
        await s.command(page, 32773);
        const dialog = page.locator('.dialog[aria-label="Sorting"]');
        await dialog.locator(`input[value="${order}"]`).check();
        await dialog.locator(`input[value="${by}"]`).check();
        await dialog.locator(".buttons button").first().click();
        await page.waitForFunction(() => !document.querySelector("#modal-layer .dialog"));
        await expandAll(page, "module");
        const shown = await page.$$eval(".child.active table.tree tbody tr .label", (cells) => cells.map((c) => c.textContent));
        const lines = s.spreport([...args, "-func", "calc.cvr"]).split("\n");
        const names = lines.slice(lines.findIndex((l) => / results for /.test(l)) + 1).filter((l) => l.trim())
          .map((l) => l.trim().slice(0, 20).trimEnd());
        assert.strictEqual(shown.length, names.length, `${order} ${by}`);
        names.forEach((name, i) => {
          const cut = name.endsWith("..") ? name.slice(0, -2) : name;
          assert.ok(shown[i].startsWith(cut), `${order} ${by} row ${i}: ${shown[i]} is not ${name}`);
        });
      }

      await s.command(page, 32780);
      const search = page.locator('.dialog[aria-label="Search"]');
      await search.locator('input[aria-label="Search for:"]').fill("STACK_P");
      const find = async (direction) => {
        await search.locator(`input[value="${direction}"]`).check();
        await search.locator("button", { hasText: "Search" }).click();
        return page.locator(".child.active tr.selected .label").textContent();
      };
      const first = await find("Forward");
      assert.match(first, /^stack_p(ush|op)\(/);
      const second = await find("Forward");
      assert.match(second, /^stack_p(ush|op)\(/);
      assert.notStrictEqual(second, first);
      assert.strictEqual(await find("Backward"), first);
      // Modeless: the tree still takes clicks while it is open, and the
      // command again only gives it the focus.
      await s.rowByName(page, "eval.c").click();
      await s.command(page, 32780);
      assert.strictEqual(await page.locator('.dialog[aria-label="Search"]').count(), 1);
      assert.ok(await search.locator('input[aria-label="Search for:"]').evaluate((e) => e === document.activeElement));
    },
  },

  // A decision's "Conditions - " window holds spreport's truth table.
  truth_table: {
    args: () => [calc("calc.cvr")],
    async run(s) {
      const { page } = s;
      const decision = moduleLocations(s.spreport(["-mcc", "-line", "calc.cvr"]), "eval.c")
        .find((r) => r.label === "Branch" && r.table.length && /Cond2/.test(r.table[0]));
      assert.ok(decision, "eval.c has a decision of two conditions");
      const expected = decision.table.slice(2).map((t) => t.replace(/\s+/g, " "));
      await page.locator("table.tree tr[data-kind=module]").first().waitFor();
      await s.expand(page, "eval.c");
      await expandAll(page, "function");
      await s.rowByName(page, `Branch ${decision.line}`).dblclick();
      const table = page.locator(".child.active table.mcc-table");
      await table.waitFor();
      assert.strictEqual(await page.title(), `Conditions - Branch ${decision.line}`);
      const shown = await table.locator("tbody tr").evaluateAll((rows) => rows.map((r) =>
        [...r.cells].map((c) => ({ True: "T", False: "F", X: "X", H: "| H", "-": "| -" })[c.textContent]).join(" ")));
      assert.deepStrictEqual(shown, expected);
    },
  },

  // Merging a second run moves the figures to those of both runs together;
  // results of another build are refused and change nothing.
  merge: {
    async run(s) {
      const { page } = s;
      await s.command(page, 57601);
      await s.chooseFile(page, "Open", calc("part", "calc.cvr"));
      await page.locator("table.tree tr[data-kind=application]").waitFor();
      const before = {};
      for (const [column] of MEASURES) before[column] = (await treeCells(page, column))[0][1];
      await s.command(page, 32785);
      await s.chooseFile(page, "Merge results", calc("more", "calc.cvr"));
      const both = summary(s.spreport(["-mcc", path.join("both", "calc.cvr")]));
      await page.waitForFunction((v) => document.querySelector('.child.active tr[data-kind=application] td[data-column="bc"]').textContent.trim() === v, both.bc);
      const after = {};
      for (const [column] of MEASURES) after[column] = (await treeCells(page, column))[0][1];
      assert.deepStrictEqual(after, both);
      assert.notDeepStrictEqual(after, before);

      await s.command(page, 32785);
      const stale = path.join(demo, "old.cvr");
      await s.chooseFile(page, "Merge results", stale);
      const box = await s.messageBox(page);
      assert.strictEqual(box.caption, "Error");
      assert.strictEqual(box.text, `Could not merge results file\n${stale}:\nno data was loaded`);
      await box.box.locator("button").click();
      for (const [column] of MEASURES) assert.strictEqual((await treeCells(page, column))[0][1], after[column]);
    },
  },

  // A master map that moved: the question, the open dialog, then the
  // results; the sources that moved with it are asked for too.
  moved_master_map: {
    args: () => [path.join(demo, "moved", "calc.cvr")],
    async run(s) {
      const { page } = s;
      const box = await s.messageBox(page);
      assert.strictEqual(box.caption, "Error");
      assert.match(box.text, /^Master map file \S*moved\/calc\.mmp does not exist:\nspecify another one\?$/);
      await box.box.locator("button", { hasText: "Yes" }).click();
      await s.chooseFile(page, "Open master map file", path.join(demo, "moved", "maps", "calc.mmp"));
      await page.locator("table.tree tr[data-kind=application]").waitFor();
      assert.strictEqual(await page.title(), "Results Browser - calc.cvr");

      // The sources are not beside the moved map: asked for, then shown.
      await s.rowByName(page, "eval.c").click();
      await s.command(page, 32774);
      const question = await s.messageBox(page);
      assert.strictEqual(question.text, "Can't find source file eval.c:\nSpecify another location for it?");
      await question.box.locator("button", { hasText: "Yes" }).click();
      await s.chooseFile(page, "Looking for eval.c", path.join(demo, "moved", "eval.c"));
      await page.locator(".child.active .src-line").first().waitFor();
      assert.strictEqual(await page.title(), "Source code - eval.c, Line 1");
      const firstLine = fs.readFileSync(path.join(demo, "moved", "eval.c"), "utf8").split("\n")[0];
      assert.strictEqual(await page.locator(".child.active .src-line .text").first().textContent(), firstLine || " ");

      // File > Exit ends the program.
      const ended = new Promise((resolve) => s.server.proc.on("exit", resolve));
      await s.command(page, 57665);
      assert.strictEqual(await ended, 0);
    },
  },

  // The message boxes of opening, caption "Error", exact texts.
  open_messages: {
    async run(s) {
      const { page } = s;
      const stale = path.join(demo, "old.cvr");
      const staleMap = path.join(demo, "stale", "calc.mmp");
      const missing = path.join(demo, "nosuch.cvr");
      const table = [
        [stale, `Results file ${stale}\nand master map file ${staleMap}\ndo not match: time stamp mismatch:\nspecify another one?`, "No"],
        [missing, `Could not open results file ${missing}`, "OK"],
      ];
      for (const [file, text, answer] of table) {
        await s.command(page, 57601);
        await s.chooseFile(page, "Open", file);
        const box = await s.messageBox(page);
        assert.strictEqual(box.caption, "Error");
        assert.strictEqual(box.text, text);
        await box.box.locator("button", { hasText: answer }).click();
        assert.strictEqual(await page.locator("#tabs .tab").count(), 0);
      }
    },
  },

  // View > Classes lists the classes; Save as HTML writes their page, or
  // says that it could not.
  save_as_html: {
    args: () => [path.join(demo, "shapes", "shapes.cvr")],
    async run(s) {
      const { page } = s;
      await page.locator("table.tree tr[data-kind=module]").first().waitFor();
      await s.command(page, 32787);
      await page.locator("table.tree tr[data-kind=class]").first().waitFor();
      assert.strictEqual(await page.locator("th.name-heading").textContent(), "Class Names");
      const classes = await page.$$eval("table.tree tr[data-kind=class] td.name", (cells) => cells.map((c) => c.querySelector(".label").textContent));
      const html = path.join(demo, "shapes", "classes.html");
      fs.rmSync(html, { force: true });
      await s.command(page, 32788);
      await s.chooseFile(page, "Save as HTML", html);
      await page.waitForFunction(() => !document.querySelector("#modal-layer .dialog"));
      const written = fs.readFileSync(html, "utf8");
      assert.ok(written.startsWith("<HTML>\n<HEAD><TITLE>Class Browser</TITLE></HEAD>\n"));
      // File entries of free functions ("{file}...") have no page.
      const shown = classes.filter((name) => !name.includes("{"));
      assert.ok(shown.length > 0);
      for (const name of shown) assert.ok(written.includes(`<A NAME="${name}"></A>`), name);

      const none = path.join(demo, "no-such-folder", "classes.html");
      await s.command(page, 32788);
      await s.chooseFile(page, "Save as HTML", none);
      const box = await s.messageBox(page);
      assert.strictEqual(box.caption, "Error");
      assert.strictEqual(box.text, `Error writing file ${none}`);
      assert.ok(!fs.existsSync(none));
    },
  },

  // Print Preview shows what Print prints: the rows in the browser or all
  // of them, with the condition tables Page Setup asks for.
  print_preview: {
    args: () => [calc("calc.cvr")],
    async run(s) {
      const { page } = s;
      await page.locator("table.tree tr[data-kind=module]").first().waitFor();
      await s.expand(page, "eval.c");
      await s.expand(page, "apply_op");
      const setup = async (print, cd, mcc) => {
        await s.command(page, 32791);
        const dialog = page.locator('.dialog[aria-label="Page Setup"]');
        await dialog.locator(`input[value="${print}"]`).check();
        await dialog.locator('[data-value="cd"]').setChecked(cd);
        await dialog.locator('[data-value="mcc"]').setChecked(mcc);
        await dialog.locator(".buttons button").first().click();
      };
      const preview = async () => {
        await s.command(page, 57609);
        await page.locator("body.previewing").waitFor();
        const shown = await page.$$eval("#printout > .printout > table > tbody > tr:not(.table-row)", (rows) => rows.map((r) => r.cells[0].textContent));
        const tables = { cd: await page.locator("#printout .cd-table").count(), mcc: await page.locator("#printout .mcc-table").count() };
        await page.click("#preview-close");
        return { shown, tables };
      };
      const visible = await page.$$eval(".child.active table.tree tbody tr td.name", (cells) => cells.map((c) => c.querySelector(".label").textContent));
      await setup("Only results in browser", true, false);
      let out = await preview();
      assert.deepStrictEqual(out.shown, visible);
      const decisions = visible.filter((n) => n.startsWith("Branch")).length;
      assert.ok(decisions > 0);
      assert.deepStrictEqual(out.tables, { cd: decisions, mcc: 0 });

      await setup("All results", false, true);
      out = await preview();
      // Every row of the tree, as spreport lists the rows by line.
      assert.strictEqual(out.shown.length, reportRows(s.spreport(["-dc", "-line", "calc.cvr"])).length);
      assert.strictEqual(out.tables.cd, 0);
      assert.ok(out.tables.mcc > decisions);
      const pageRule = await page.evaluate(() => [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules])
        .some((rule) => rule instanceof CSSPageRule && rule.cssText.includes('"Page " counter(page)')));
      assert.ok(pageRule, "printed pages are numbered");
    },
  },

  // Every request must carry the token.
  token_refused: {
    noPage: true,
    async run(s) {
      const base = `http://127.0.0.1:${s.server.port}`;
      const token = new URL(s.server.url).searchParams.get("token");
      assert.match(token, /^[0-9a-f]{32}$/);
      const table = [
        ["GET", "/", {}, 403],
        ["GET", "/?token=" + token.replace(/.$/, (c) => (c === "0" ? "1" : "0")), {}, 403],
        ["GET", "/page/app.js", {}, 403],
        ["POST", "/api/start", {}, 403],
        ["POST", "/api/list", { "X-Spbrowse-Token": "0" + token }, 403],
        ["GET", "/?token=" + token, {}, 200],
        ["POST", "/api/start", { "X-Spbrowse-Token": token }, 200],
      ];
      for (const [method, where, headers, status] of table) {
        const reply = await fetch(base + where, { method, headers, body: method === "POST" ? "{}" : undefined });
        assert.strictEqual(reply.status, status, `${method} ${where}`);
      }
    },
  },

  // Nothing answers on the machine's other addresses.
  loopback_only: {
    noPage: true,
    async run(s) {
      assert.strictEqual(new URL(s.server.url).hostname, "127.0.0.1");
      const others = Object.values(os.networkInterfaces()).flat().filter((a) => !a.internal).map((a) => a.address);
      if (!others.length) { console.log("SKIP: this machine has no address beyond loopback"); process.exit(SKIP); }
      for (const address of others) {
        const answered = await new Promise((resolve) => {
          const socket = net.connect({ host: address, port: s.server.port, timeout: 2000 });
          socket.on("connect", () => { socket.destroy(); resolve(true); });
          socket.on("error", () => resolve(false));
          socket.on("timeout", () => { socket.destroy(); resolve(false); });
        });
        assert.strictEqual(answered, false, `connected on ${address}`);
      }
    },
  },
};

run(cases).catch((e) => { console.error(e); process.exit(1); });
