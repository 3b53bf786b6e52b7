// Follows links kept from an earlier run of the site, as a bookmark and a
// shared search link are kept: each must still land on its file.
//   node bookmark_check.js <site dir> <page#anchor> <file name> ...
"use strict";
const path = require("path");
const { fail, withChromium } = require("./chromium");

const [site, ...pairs] = process.argv.slice(2);
const url = (name) => "file://" + path.join(site, name);

withChromium(async (browser) => {
  const page = await browser.newPage();
  for (let i = 0; i + 1 < pairs.length; i += 2) {
    const [link, name] = [pairs[i], pairs[i + 1]];
    // The bookmark.
    await page.goto(url(link));
    const shown = await page.$eval("tr:target td.n", (td) => td.textContent).catch(() => null);
    if (shown !== name) fail(link + " shows " + shown + ", not " + name);
    // The shared search link, followed to its entry.
    await page.goto(url("search.html#q=" + encodeURIComponent(name)));
    await page.waitForFunction(() => {
      const s = document.getElementById("status").textContent;
      return s !== "" && !s.startsWith("Searching");
    }, { timeout: 20000 });
    const hrefs = await page.$$eval("#results a", (as) => as.map((a) => a.getAttribute("href")));
    if (!hrefs.includes(link)) fail("the search for " + name + " gives " + JSON.stringify(hrefs));
    await page.click("#results a[href='" + link + "']");
    await page.waitForFunction((t) => location.href.endsWith(t), {}, link);
    if ((await page.$eval("tr:target td.n", (td) => td.textContent)) !== name)
      fail("the search's link for " + name + " does not show its entry");
  }
  console.log("bookmarks: ok");
});
