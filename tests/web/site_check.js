// Drives the system Chromium through the example board's web site as a
// caller would: the index, every area page, a search for a file name and
// for a word (from the address and typed into the form), on a desktop, an
// 80-column and a phone-sized window; every request must stay on disk.
//   node site_check.js <site dir> <screenshot dir or ""> <area> <word>
"use strict";
const path = require("path");
const { fail, withChromium } = require("./chromium");
const { readListing } = require("./listing");

const [site, shots, areaArg, word] = process.argv.slice(2);
const data = readListing(site);
const url = (name) => "file://" + path.join(site, name);

function same(a, b, what) {
  const x = JSON.stringify(a), y = JSON.stringify(b);
  if (x !== y) fail(what + ": got " + x.slice(0, 400) + ", expected " + y.slice(0, 400));
}

async function results(page) {
  await page.waitForFunction(() => {
    const s = document.getElementById("status").textContent;
    return s !== "" && !s.startsWith("Searching");
  }, { timeout: 20000 });
  return page.$$eval("#results a", (as) => as.map((a) => [a.getAttribute("href"), a.textContent]));
}

// Whether the page fits the window's width without scrolling sideways.
async function fits(page) {
  return page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
}

withChromium(async (browser) => {
  const page = await browser.newPage();
  const requests = [];
  page.on("request", (r) => requests.push(r.url()));
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.setViewport({ width: 1000, height: 800 });

  // The index links to every area of files.json, in its order.
  await page.goto(url("index.html"));
  same(await page.$$eval("main a[href^='area-']", (as) => as.map((a) => a.getAttribute("href"))),
       data.areas.map((a) => "area-" + a.number + ".html"), "index links");
  if (shots) await page.screenshot({ path: path.join(shots, "site-index.png") });

  // Every area page shows its entries with their anchors and texts.
  for (const area of data.areas) {
    await page.goto(url("area-" + area.number + ".html"));
    const rows = await page.$$eval("tbody tr", (trs) => trs.map((tr) =>
      [tr.id, tr.querySelector("td.n").textContent, tr.querySelector("td.t").textContent]));
    same(rows, area.entries.map((e) => [e.anchor, e.name, e.description]),
         "entries of area " + area.number);
  }

  // A file name known to be in the area finds its entry.
  const area = data.areas.find((a) => String(a.number) === areaArg);
  if (!area || area.entries.length === 0) fail("no entries in area " + areaArg);
  const k = Math.floor(area.entries.length / 2);
  const name = area.entries[k].name;
  await page.goto(url("search.html#q=" + encodeURIComponent(name.toLowerCase())));
  const byName = await results(page);
  const target = "area-" + area.number + ".html#" + area.entries[k].anchor;
  if (!byName.some(([href, text]) => href === target && text === name))
    fail("search for " + name + " does not link to " + target + ": " + JSON.stringify(byName));
  await page.click("#results a[href='" + target + "']");
  await page.waitForFunction((t) => location.href.endsWith(t), {}, target);
  if ((await page.$eval("tr:target td.n", (td) => td.textContent)) !== name) fail("the link does not show its entry");

  // A description word finds every entry with a word it begins and no
  // other, typed into the form as a caller would.
  const holds = new RegExp("(^|[^A-Za-z0-9])" + word, "i");
  const expected = [];
  for (const a of data.areas) {
    a.entries.forEach((e) => {
      if (holds.test(e.description) || holds.test(e.name))
        expected.push("area-" + a.number + ".html#" + e.anchor);
    });
  }
  if (expected.length === 0) fail("no entry holds " + word);
  await page.goto(url("search.html"));
  await page.type("#q", word.toUpperCase());
  await page.keyboard.press("Enter");
  const byWord = await results(page);
  same(byWord.map(([href]) => href), expected, "search for " + word);
  same(await page.evaluate(() => location.hash), "#q=" + encodeURIComponent(word.toUpperCase()),
       "address of the search");
  if (shots) await page.screenshot({ path: path.join(shots, "site-search.png") });

  // Two words: the entries with a word each begins.
  const other = "the";
  const both = new RegExp("(^|[^A-Za-z0-9])" + other, "i");
  const expectedBoth = [];
  for (const a of data.areas) {
    a.entries.forEach((e) => {
      const text = e.name + " " + e.description;
      if (holds.test(text) && both.test(text)) expectedBoth.push("area-" + a.number + ".html#" + e.anchor);
    });
  }
  await page.goto(url("search.html#q=" + word + "+" + other));
  same((await results(page)).map(([href]) => href), expectedBoth, "search for two words");

  // An area page reads in an 80-column window and on a phone.
  for (const [width, height] of [[640, 480], [375, 740]]) {
    await page.setViewport({ width, height, isMobile: width < 400, hasTouch: width < 400 });
    for (const name of ["index.html", "area-" + area.number + ".html", "new.html", "search.html"]) {
      await page.goto(url(name));
      if (!(await fits(page))) fail(name + " is wider than a " + width + " px window");
      if (shots && width < 400 && name.startsWith("area-"))
        await page.screenshot({ path: path.join(shots, "site-phone.png") });
    }
  }

  const outside = requests.filter((r) => !r.startsWith("file://"));
  if (outside.length) fail("requests beyond the disk: " + outside.join(" "));
  if (errors.length) fail("script errors: " + errors.join(" "));
  console.log("site in chromium: ok (" + requests.length + " files read)");
});
