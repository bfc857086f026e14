// The README's picture of the page: a preset rendered (so the level table has values) and the
// guitar playing for a few seconds, so the curves, the sweep trace and the meters are live.
//
//   node screenshot.js PAGE_DIR OUT.png
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { launch, openPage, serve, waitForFile } = require("./browser.js");

async function main() {
  const [dir, out] = process.argv.slice(2);
  if (!dir || !out) throw new Error("usage: node screenshot.js PAGE_DIR OUT.png");
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "wahwah-shot-"));
  const server = await serve(dir);
  const browser = await launch(downloads);
  try {
    const page = await openPage(browser, server.url);
    const preset = await page.$eval("#preset", (s) =>
      [...s.options].find((o) => o.dataset.label === "Character/Talking Vowels").value);
    await page.select("#preset", preset);
    await page.click("#render");
    await waitForFile(path.join(downloads, "guitar-wahwah.wav"));
    await page.click("#play");
    await new Promise((r) => setTimeout(r, 3500));
    await page.screenshot({ path: out });
    if (page.problems.length) throw new Error(page.problems.join("\n"));
    console.log("web: " + out);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error("screenshot: " + e.message);
  process.exit(1);
});
