// axe-core in the system Chromium on pages of the site and the web copies
// in a phone's window (390 px): no violation of any rule, every page fits
// the window's width, and on a phone each cell of an entry table that
// holds a number or a date shows its column's label before it.
//   node axe_check.js <page file> ...
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const pages = process.argv.slice(2);
function fail(message) {
  console.error("FAIL: " + message);
  process.exit(1);
}

(async () => {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid() === 0) args.push("--no-sandbox");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "felm-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true, userDataDir: profile, args,
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    for (const file of pages) {
      await page.goto("file://" + path.resolve(file));
      await page.addScriptTag({ path: require.resolve("axe-core") });
      const violations = await page.evaluate(async () =>
        (await window.axe.run(document)).violations.map((v) =>
          v.id + " (" + v.impact + ", " + v.nodes.length + "x): " + v.nodes[0].html.slice(0, 120)));
      if (violations.length) fail(file + " at 390 px: " + violations.join("; "));
      if (!(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth)))
        fail(file + " is wider than a 390 px window");
      const unlabelled = await page.evaluate(() => {
        const labels = { s: "Size", d: "Date", c: "Downloads", a: "Area" };
        const bad = [];
        for (const td of document.querySelectorAll("tbody td.s, tbody td.d, tbody td.c, tbody td.a")) {
          const want = "\"" + labels[td.className] + " \"";
          const got = getComputedStyle(td, "::before").content;
          if (got !== want) bad.push(td.className + ": " + got);
        }
        return bad;
      });
      if (unlabelled.length) fail(file + ": cells without their label: " + unlabelled.slice(0, 5).join(", "));
    }
    console.log("axe-core at 390 px: ok (" + pages.length + " pages)");
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => fail(String(e && e.stack || e)));
