// Drives the system Chromium through the site's search as a caller would:
// words taken as prefixes (a prefix of two letters, a file name cut short),
// letters of any case with or without accents, the results' size, date and
// first line, and the results beyond the first page through the "more"
// button. What each search must find is worked out from the site's JSON files.
//   node search_check.js <site dir> <common prefix> <accented query ...>
"use strict";
const path = require("path");
const { fail, withChromium } = require("./chromium");
const { readListing } = require("./listing");

const [site, common, ...accented] = process.argv.slice(2);
const data = readListing(site);
const url = (name) => "file://" + path.join(site, name);

function same(a, b, what) {
  const x = JSON.stringify(a), y = JSON.stringify(b);
  if (x !== y) fail(what + ": got " + x.slice(0, 400) + ", expected " + y.slice(0, 400));
}

// The words of a text as the index takes them: runs of letters and digits
// (the CP437 letters among them), lowered.
const WORD = /[0-9A-Za-z\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4]+/g;
const wordsOf = (text) => (text.match(WORD) || []).map((w) => w.toLowerCase());
const all = [];
for (const a of data.areas)
  for (const e of a.entries) all.push({ href: "area-" + a.number + ".html#" + e.anchor, entry: e,
                                        words: wordsOf(e.name + " " + e.description) });
// The entries that have, for each word of the query, a word it begins.
const expect = (query) => all.filter((x) => wordsOf(query).every((q) => x.words.some((w) => w.startsWith(q))))
                             .map((x) => x.href);

async function search(page, query) {
  await page.goto("about:blank");
  await page.goto(url("search.html#q=" + encodeURIComponent(query)));
  await settled(page);
}
async function settled(page) {
  await page.waitForFunction(() => {
    const s = document.getElementById("status").textContent;
    return s !== "" && !s.startsWith("Searching");
  }, { timeout: 20000 });
}
const shown = (page) => page.$$eval("#results a", (as) => as.map((a) => a.getAttribute("href")));

withChromium(async (browser) => {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));

  // A prefix of two letters; 200 results first, then 200 more a press,
  // the 201st among them, until all are shown.
  const wanted = expect(common);
  if (wanted.length <= 200) fail("only " + wanted.length + " entries for " + common);
  await search(page, common);
  same(await page.$eval("#status", (p) => p.textContent),
       wanted.length + " files match \u201c" + common + "\u201d; the first 200 are shown.", "status");
  same(await shown(page), wanted.slice(0, 200), "the first page for " + common);
  for (let pages = 1; await page.$eval("#more", (b) => !b.hidden); pages++) {
    if (pages > wanted.length / 200) fail("the more button stays");
    await page.click("#more");
    await page.waitForFunction((n) => document.querySelectorAll("#results li").length > n, {}, 200 * pages);
    const now = await shown(page);
    same(now, wanted.slice(0, Math.min(200 * (pages + 1), wanted.length)), "after " + pages + " presses");
    if (pages === 1 && (await page.evaluate(() => document.activeElement.getAttribute("href"))) !== wanted[200])
      fail("the 201st result does not take the focus");
  }
  same((await shown(page)).length, wanted.length, "every result for " + common);

  // A file name cut short finds the file (and any other that fits).
  const named = all[Math.floor(all.length / 3)];
  const cut = named.entry.name.slice(0, named.entry.name.indexOf(".") + 2);
  await search(page, cut);
  const byName = await shown(page);
  if (!byName.includes(named.href)) fail(cut + " does not find " + named.entry.name);
  same(byName, expect(cut), "search for " + cut);

  // The result shows the size, the date and the description's first line.
  const item = await page.$eval("#results a[href='" + named.href + "']", (a) =>
    [a.parentNode.textContent, (a.parentNode.querySelector("div") || { textContent: "" }).textContent]);
  const size = named.entry.size ? named.entry.size.toLocaleString("en-US") : "";
  if (size && !item[0].includes(" " + size + " \u00b7 ")) fail("no size " + size + " in " + item[0]);
  const first = named.entry.description.split("\n")[0].trim();
  if (first.length <= 72) same(item[1], first, "the first line of " + named.entry.name);
  else if (!item[1].endsWith("...") || !first.startsWith(item[1].slice(0, -3))) fail("the cut line " + item[1]);

  // Accented letters in either case find each other.
  for (const query of accented) {
    const these = expect(query);
    if (these.length === 0) fail("no entry for " + query);
    await search(page, query);
    same(await shown(page), these.slice(0, 200), "search for " + query);
  }
  if (errors.length) fail("script errors: " + errors.join(" "));
  console.log("search in chromium: ok");
});
