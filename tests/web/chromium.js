// The system Chromium as the web tests start it: headless, with a profile
// of its own, without the background connections that this machine's
// closed network refuses, and without the sandbox only when run as root
// (Chromium refuses root otherwise). CHROMIUM names another browser.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

function fail(message) {
  console.error("FAIL: " + message);
  process.exit(1);
}

// Runs `work(browser)`, then closes the browser and removes its profile;
// anything thrown fails the test.
function withChromium(work) {
  (async () => {
    const args = ["--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync"];
    if (process.getuid() === 0) args.push("--no-sandbox");
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "felm-chromium-"));
    const browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
      headless: true, userDataDir: profile, args,
    });
    try {
      await work(browser);
    } finally {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  })().catch((e) => fail(String(e && e.stack || e)));
}

module.exports = { fail, withChromium };
