// spconfig's dialog in headless chromium: enabling rules as the checks
// change, OK writes, Cancel does not, a failed write brings the Retry/Cancel
// box, the About box, and a request without the token is refused.
//
//   node spconfig_dialog.js SPCONFIG      (NODE_PATH names playwright-core)
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const readline = require("readline");

const SKIP = 77;
const spconfig = process.argv[2];
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
let playwright;
try {
  playwright = require("playwright-core");
} catch (e) {
  console.log("SKIP: playwright-core is not installed (scripts/setup.sh installs it)");
  process.exit(SKIP);
}
if (!fs.existsSync(chromiumPath)) {
  console.log(`SKIP: no chromium at ${chromiumPath}`);
  process.exit(SKIP);
}

let failures = 0;
function check(condition, what) {
  if (!condition) {
    console.log(`FAIL: ${what}`);
    failures++;
  }
}

// Starts the dialog for `dir`; resolves with its address and a promise of
// its exit code.
function startDialog(dir) {
  const child = spawn(spconfig, [dir, "--no-open"], {stdio: ["ignore", "pipe", "inherit"]});
  const exited = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  const lines = readline.createInterface({input: child.stdout});
  return new Promise((resolve, reject) => {
    lines.once("line", (address) => resolve({address, exited, child}));
    child.once("exit", (code) => reject(new Error(`spconfig ended with ${code} before printing its address`)));
  });
}

async function withDialog(browser, dir, body) {
  const dialog = await startDialog(dir);
  const page = await browser.newPage();
  try {
    await page.goto(dialog.address);
    await page.waitForSelector("input[name=level]");
    await body(page, dialog);
  } finally {
    await page.close();
    dialog.child.kill();
  }
  return dialog;
}

async function enabled(page) {
  return page.evaluate(() => ({
    level: !document.getElementById("level-group").disabled,
    metrics: !document.getElementById("metrics-group").disabled,
    html: !document.getElementById("html").disabled,
    htmlChecked: document.getElementById("html").checked,
  }));
}

async function main() {
  const browser = await playwright.chromium.launch({executablePath: chromiumPath, headless: true,
                                                    args: ["--no-sandbox"]});
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "spconfig-dialog-"));
  try {
    // Enabling rules, then OK writes the file.
    const project = path.join(tmp, "p1");
    fs.mkdirSync(project);
    fs.writeFileSync(path.join(project, "Spanrun.ini"), "instrument yes\ncov_level -mcc\nmetrics_flag -met\nhtml_flag -html\n");
    const okDialog = await withDialog(browser, project, async (page) => {
      check(await page.inputValue("#project") === project, "the project field shows the directory");
      check(await page.isChecked("input[name=level][value='-mcc']"), "Mult. Cond Coverage selected");
      let e = await enabled(page);
      check(e.level && e.metrics && e.html && e.htmlChecked, "all enabled with coverage, metrics and HTML on");
      await page.uncheck("#instrument");
      e = await enabled(page);
      check(!e.level && !e.metrics && !e.html, "unchecking Enable Coverage disables the groups and Generate HTML");
      await page.check("#instrument");
      await page.uncheck("#metrics");
      e = await enabled(page);
      check(e.level && e.metrics && !e.html && !e.htmlChecked,
            "unchecking Enable Static Metrics disables and unchecks Generate HTML");
      await page.check("input[name=level][value='-bc']");
      await page.click("#ok");
      await page.waitForSelector("#closed", {state: "visible"});
    });
    check(await okDialog.exited === 0, "spconfig ends with 0 after OK");
    const written = fs.readFileSync(path.join(project, "Spanrun.ini"), "utf8");
    const driver = path.join(path.dirname(spconfig), "spanrun");
    check(written === "instrument yes \ncov_level -bc \nmetrics_flag \nhtml_flag \n" +
                      `command_prefix ${driver} %cov_level% %metrics_flag% %html_flag% \n`,
          `OK wrote the settings (got ${JSON.stringify(written)})`);

    // Cancel writes nothing; the About box from the system menu.
    const cancelled = path.join(tmp, "p2");
    fs.mkdirSync(cancelled);
    await withDialog(browser, cancelled, async (page) => {
      await page.click("#sysmenu");
      await page.click("#menu-about");
      check(await page.isVisible("text=Spanlight IDE Configuration Manager"), "the About box shows its text");
      check(await page.textContent("#about-title") === "About SPconfig", "the About box's title");
      await page.click("#about-ok");
      await page.check("#instrument");
      await page.click("#cancel");
      await page.waitForSelector("#closed", {state: "visible"});
    });
    check(!fs.existsSync(path.join(cancelled, "Spanrun.ini")), "Cancel wrote no file");

    // A settings file that cannot be written (a directory stands in its way,
    // which stops root too): the Retry/Cancel box, then Retry succeeds.
    const blocked = path.join(tmp, "p3");
    fs.mkdirSync(path.join(blocked, "Spanrun.ini"), {recursive: true});
    await withDialog(browser, blocked, async (page) => {
      await page.click("#ok");
      await page.waitForSelector("#box", {state: "visible"});
      check(await page.textContent("#box-caption") === "Spanlight Error", "the box's caption");
      const text = await page.textContent("#box-text");
      check(text === `Could not save Spanlight configuration file\n${blocked}/Spanrun.ini:\nTry to save it again?`,
            `the box's text (got ${JSON.stringify(text)})`);
      fs.rmdirSync(path.join(blocked, "Spanrun.ini"));
      await page.click("#box-retry");
      await page.waitForSelector("#closed", {state: "visible"});
    });
    check(fs.existsSync(path.join(blocked, "Spanrun.ini")) &&
          fs.statSync(path.join(blocked, "Spanrun.ini")).isFile(), "Retry wrote the file");

    // Without the token nothing is served.
    const guarded = await startDialog(tmp);
    const url = new URL(guarded.address);
    for (const target of [`${url.origin}/`, `${url.origin}/api/state`, `${url.origin}/?token=wrong`]) {
      const response = await fetch(target);
      check(response.status === 403, `${target} without the token is refused (got ${response.status})`);
    }
    check(url.hostname === "127.0.0.1", "the address is on loopback");
    guarded.child.kill();
  } finally {
    await browser.close();
    fs.rmSync(tmp, {recursive: true, force: true});
  }
  console.log(failures ? `${failures} check(s) failed` : "all checks passed");
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.log(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
