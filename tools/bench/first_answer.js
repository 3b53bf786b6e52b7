// Prints the seconds headless Chromium takes from opening
// search.html#q=<word> of a site on disk to showing the first answer.
//   node tools/bench/first_answer.js <site dir> <word>
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require(path.join(__dirname, "../../tests/web/node_modules/puppeteer-core"));

(async () => {
  const [site, word] = process.argv.slice(2);
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid() === 0) args.push("--no-sandbox");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "felm-chromium-"));
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                           headless: true, userDataDir: profile, args });
  try {
    const page = await browser.newPage();
    const start = Date.now();
    await page.goto("file://" + path.join(site, "search.html") + "#q=" + encodeURIComponent(word));
    await page.waitForFunction(() => {
      const s = document.getElementById("status").textContent;
      return s !== "" && !s.startsWith("Searching");
    }, { timeout: 60000 });
    console.log(((Date.now() - start) / 1000).toFixed(2) + " s");
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => { console.error(String(e)); process.exit(1); });
