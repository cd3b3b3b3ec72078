// Times spbrowse's window on one results file (bench_spbrowse.sh), best of
// five: from asking for the page until the tree with the modules has
// painted (loading the results included), expanding every module, and
// opening one module's annotated source until it has painted.
"use strict";
const path = require("path");
const session = require(path.join(__dirname, "..", "tests", "browser", "session.js"));

async function main() {
  const [results, moduleName] = process.argv.slice(2);
  const best = { tree: Infinity, expand: Infinity, source: Infinity };
  let modules = 0, functions = 0, lines = 0;
  for (let round = 0; round < 5; round++) {
    const server = await session.startServer([results]);
    const { browser, page } = await session.openPage("about:blank");
    try {
      // Milliseconds since the navigation began, at the first paint after
      // the module rows exist.
      await page.goto(server.url);
      await page.locator("table.tree tr[data-kind=module]").first().waitFor();
      best.tree = Math.min(best.tree, await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now())))));
      const timed = await page.evaluate(async (name) => {
        const paint = () => new Promise((r) => requestAnimationFrame(() => r()));
        const tree = App.activeTree();
        let t0 = performance.now();
        for (const row of tree.data.children) tree.expanded.add("M" + row.m);
        tree.render();
        await paint();
        const expand = performance.now() - t0;
        const module = tree.data.children.find((row) => row.base === name);
        t0 = performance.now();
        await App.openSource(tree.doc, module.m, 1);
        await paint();
        return { expand, source: performance.now() - t0 };
      }, moduleName);
      best.expand = Math.min(best.expand, timed.expand);
      best.source = Math.min(best.source, timed.source);
      modules = await page.locator("tr[data-kind=module]").count();
      functions = await page.locator("tr[data-kind=function]").count();
      lines = await page.locator(".child.active .src-line").count();
    } finally {
      await browser.close();
      server.proc.kill();
    }
  }
  console.log(`lua5.4 at -mcc: ${modules} modules, ${functions} functions; ${moduleName} has ${lines} lines`);
  const ms = (v) => v.toFixed(0);
  console.log(`  tree painted ${ms(best.tree)} ms after the page was asked for (goal < 1000), all modules expanded in ${ms(best.expand)} ms`);
  console.log(`  ${moduleName} annotated source shown in ${ms(best.source)} ms (goal < 200)`);
}

main().catch((e) => { console.error(e); process.exit(1); });
