// Times spbrowse's window on one results file (bench_spbrowse.sh): best of
// five page loads until the tree paints, until all modules are expanded,
// and until the annotated source of one module shows.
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
      let t0 = Date.now();
      await page.goto(server.url);
      await page.locator("table.tree tr[data-kind=module]").first().waitFor();
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
      best.tree = Math.min(best.tree, Date.now() - t0);
      t0 = Date.now();
      await page.evaluate(async () => {
        const tree = App.activeTree();
        for (const row of tree.data.children) tree.expanded.add("M" + row.m);
        tree.render();
        await new Promise((r) => requestAnimationFrame(() => r()));
      });
      best.expand = Math.min(best.expand, Date.now() - t0);
      modules = await page.locator("tr[data-kind=module]").count();
      functions = await page.locator("tr[data-kind=function]").count();
      await page.locator("tr[data-kind=module] td.name", { hasText: new RegExp(`^.${moduleName.replace(".", "\\.")}$`) }).first().click();
      t0 = Date.now();
      await session.command(page, 32774);
      await page.locator(".child.active .src-line").first().waitFor();
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
      best.source = Math.min(best.source, Date.now() - t0);
      lines = await page.locator(".child.active .src-line").count();
    } finally {
      await browser.close();
      server.proc.kill();
    }
  }
  console.log(`lua5.4 at -mcc: ${modules} modules, ${functions} functions; ${moduleName} has ${lines} lines`);
  console.log(`  tree painted in ${best.tree} ms (goal < 1000), all modules expanded in ${best.expand} ms`);
  console.log(`  ${moduleName} annotated source shown in ${best.source} ms (goal < 200)`);
}

main().catch((e) => { console.error(e); process.exit(1); });
