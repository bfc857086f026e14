// What the browser tests share: a static server on the loopback address for the built page, the
// system's Chromium driven by puppeteer-core, and downloads caught in a folder.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png" };

// Serves `dir` on 127.0.0.1 at a free port; resolves to { url, close }.
function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    const file = path.resolve(root, "." + (name.endsWith("/") ? name + "index.html" : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

// Downloads land in `downloads`.
async function launch(downloads) {
  return puppeteer.launch({
    downloadBehavior: { policy: "allow", downloadPath: downloads },
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-dev-shm-usage",
      "--autoplay-policy=no-user-gesture-required",
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      "--no-first-run",
      "--disable-background-networking",
    ],
  });
}

// A page at `url` with the engine ready; page errors and console errors are collected.
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("pageerror", (e) => page.problems.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error") page.problems.push(m.text());
  });
  page.on("request", (r) => {
    const u = r.url();
    if (!u.startsWith(url) && !u.startsWith("blob:") && !u.startsWith("data:") && !u.startsWith("file:"))
      page.problems.push("network request: " + u);
  });
  await page.setViewport({ width: 1280, height: 860 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("body[data-ready=true]", { timeout: 20000 });
  return page;
}

// Waits until `file` exists and is complete.
async function waitForFile(file, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (fs.existsSync(file) && !fs.existsSync(file + ".crdownload")) {
      const size = fs.statSync(file).size;
      await new Promise((r) => setTimeout(r, 100));
      if (fs.statSync(file).size === size && size > 0) return fs.readFileSync(file);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("no download " + file);
}

module.exports = { serve, launch, openPage, waitForFile };
