// axe-core in the system Chromium on pages of the site and the web copies
// in a phone's window (390 px): no violation of any rule, every page fits
// the window's width, and on a phone each cell of an entry table that
// holds a number or a date shows its column's label before it.
//   node axe_check.js <page file> ...
"use strict";
const path = require("path");
const { fail, withChromium } = require("./chromium");

const pages = process.argv.slice(2);

withChromium(async (browser) => {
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
});
