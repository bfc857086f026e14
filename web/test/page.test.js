// The built page in headless Chromium: renders through the page's own Render button must equal
// wahwah-render's output sample for sample, the drawn band-pass must follow the controls, a
// damaged file must give a message and leave the page working, and live playback must run the
// engine in the audio worklet, from a server and from file://.
//
// Environment: WAHWAH_WEB_DIR (the built page, default out/web), WAHWAH_RENDER (the native
// renderer), WAHWAH_PRESETS (the factory preset file the page was built with), CHROMIUM.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, test } = require("node:test");
const { pathToFileURL } = require("node:url");

const { launch, openPage, serve, waitForFile } = require("./browser.js");
const { readWav } = require("./wav.js");

const repo = path.resolve(__dirname, "../..");
const webDir = process.env.WAHWAH_WEB_DIR || path.join(repo, "out/web");
const renderer = process.env.WAHWAH_RENDER || path.join(repo, "build/native-release/bin/wahwah-render");
const presetFile = process.env.WAHWAH_PRESETS || path.join(repo, "build/web/factory_presets.ini");

const work = fs.mkdtempSync(path.join(os.tmpdir(), "wahwah-web-"));
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);

// wahwah-render on a file, or on a built-in signal ({ signal: NAME }).
function nativeRender(input, output, preset) {
  const args = typeof input === "string" ? [input, output] : ["--signal", input.signal, output];
  if (preset) args.push("--preset-file", presetFile, "--preset", preset);
  execFileSync(renderer, args);
  return readWav(fs.readFileSync(output));
}

// Every sample equal; on a difference, says where and by how much.
function assertSameSamples(actual, expected, what) {
  assert.equal(actual.rate, expected.rate, what + ": sample rate");
  assert.equal(actual.channels.length, expected.channels.length, what + ": channels");
  expected.channels.forEach((want, c) => {
    const got = actual.channels[c];
    assert.equal(got.length, want.length, `${what}: frames of channel ${c}`);
    let unequal = 0, first = -1, largest = 0;
    for (let i = 0; i < want.length; i++) {
      if (Object.is(got[i], want[i])) continue;
      if (first < 0) first = i;
      unequal++;
      largest = Math.max(largest, Math.abs(got[i] - want[i]));
    }
    assert.equal(unequal, 0, `${what}: channel ${c} has ${unequal} unequal samples from ${first}, up to ${largest}`);
  });
}

// Picks a file with the page's file chooser and waits until it is the sound.
async function choose(page, file) {
  await page.$("#file").then((input) => input.uploadFile(file));
  await page.waitForFunction((n) => window.wahwahApp.source === "file" && window.wahwahApp.sources.file.name === n,
    {}, path.basename(file));
}

async function choosePreset(page, label) {
  const value = await page.$eval("#preset", (s, l) => {
    const o = [...s.options].find((x) => x.dataset.label === l);
    return o ? o.value : null;
  }, label);
  assert.ok(value !== null, "the page lists " + label);
  await page.select("#preset", value);
}

// Clicks Render and reads the file the browser downloads.
async function renderDownload(page) {
  const name = await page.evaluate(() => {
    const app = window.wahwahApp;
    const source = app.sources[app.source];
    return source.name.replace(/\.[^.]*$/, "") + "-wahwah.wav";
  });
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await page.click("#render");
  const bytes = await waitForFile(file);
  return readWav(bytes);
}

// The column where the drawn curve of `color` is highest, as a frequency.
async function drawnPeak(page, color) {
  return page.$eval("#response", (canvas, rgb) => {
    const [px, py, pw, ph] = canvas.dataset.plot.split(",").map(Number);
    const [fLow, fHigh] = canvas.dataset.frequencies.split(",").map(Number);
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let bestY = Infinity, columns = [];
    for (let x = px; x < px + pw; x++) {
      for (let y = py; y < py + ph; y++) {
        const i = (y * canvas.width + x) * 4;
        const d = Math.abs(data[i] - rgb[0]) + Math.abs(data[i + 1] - rgb[1]) + Math.abs(data[i + 2] - rgb[2]);
        if (d < 60) {
          if (y < bestY) {
            bestY = y;
            columns = [x];
          } else if (y === bestY) columns.push(x);
          break;
        }
      }
    }
    if (!columns.length) return NaN;
    const x = (columns[0] + columns[columns.length - 1]) / 2;
    return fLow * Math.pow(fHigh / fLow, (x - px) / pw);
  }, color);
}

const LOW = [0x4f, 0x9d, 0xff];
const HIGH = [0xff, 0xae, 0x3d];
const LIVE = [0x43, 0xd1, 0x7a];

function assertNear(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual / expected - 1) <= tolerance, `${what}: ${actual.toFixed(1)} Hz, expected ${expected} Hz`);
}

describe("the web page", () => {
  let server, browser, page;
  // The dry drums as the renderer makes them.
  const drums = path.join(work, "drums", "demo-input.wav");

  before(async () => {
    fs.mkdirSync(path.dirname(drums));
    execFileSync(renderer, ["--signal", "drums", "--out-dir", path.dirname(drums)]);
    server = await serve(webDir);
    browser = await launch(downloads);
    page = await openPage(browser, server.url);
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
    fs.rmSync(work, { recursive: true, force: true });
  });

  test("lists the factory presets as the renderer reads them", async () => {
    const listed = execFileSync(renderer, ["--list-presets", presetFile], { encoding: "utf8" }).trim().split("\n");
    const shown = await page.$$eval("#preset option", (os) => os.filter((o) => o.value !== "").map((o) => o.dataset.label));
    assert.deepEqual(shown, listed);
  });

  test("renders the built-in signals with presets exactly as wahwah-render does", async () => {
    // One preset of each mode, and the default program; then Bypass, which gives the dry
    // signal as the page generates it.
    const cases = [
      ["guitar", "Character/Laser Sweep"],
      ["drums", "Pedal Positions/Half Cocked"],
      ["bass", "Envelope/Bass Envelope"],
      ["guitar", "Default Wahwah"],
    ];
    assert.deepEqual(await page.$$eval("#signal option", (os) => os.map((o) => o.value)), ["guitar", "drums", "bass"]);
    for (const [signal, preset] of cases) {
      await page.select("#signal", signal);
      await choosePreset(page, preset);
      const expected = nativeRender({ signal }, path.join(work, "native.wav"), preset);
      assertSameSamples(await renderDownload(page), expected, `${signal}, ${preset}`);
    }
    await page.select("#signal", "drums");
    await page.click("#bypass");
    assertSameSamples(await renderDownload(page), readWav(fs.readFileSync(drums)), "bypass");
    await page.click("#bypass");
    const levels = await page.$$eval(".levels td", (cells) => cells.map((c) => c.textContent));
    assert.match(levels.join(" "), /Dry -?\d+\.\d dBFS -\d+\.\d LUFS Processed -?\d+\.\d dBFS -\d+\.\d LUFS/);
  });

  test("renders a chosen mono 16-bit WAV at 48 kHz exactly as wahwah-render does", async () => {
    const file = path.join(work, "mono48k.wav");
    fs.writeFileSync(file, monoTestWav(48000, 2.5));
    await choose(page, file);
    await choosePreset(page, "Envelope/Guitar Funk");
    const expected = nativeRender(file, path.join(work, "native-mono.wav"), "Envelope/Guitar Funk");
    assertSameSamples(await renderDownload(page), expected, "mono WAV");
    await page.click("input[name=source][value=signal]");
  });

  test("renders a file the browser decodes exactly as wahwah-render renders the decoded samples", async () => {
    // FLAC, decoded by the browser; the decoder scales 16-bit samples its own way, so the
    // reference is the decoded sound itself, which Bypass renders unchanged.
    const wav = path.join(work, "for-flac.wav");
    const flac = path.join(work, "stereo.flac");
    fs.writeFileSync(wav, monoTestWav(48000, 2));
    execFileSync("sox", [wav, "-c", "2", flac]);
    await choose(page, flac);
    await page.click("#bypass");
    const decodedFile = path.join(work, "decoded.wav");
    const decoded = await renderDownload(page);
    fs.copyFileSync(path.join(downloads, "stereo-wahwah.wav"), decodedFile);
    await page.click("#bypass");
    const source = readWav(fs.readFileSync(wav)).channels[0];
    decoded.channels.forEach((ch) => ch.forEach((v, i) => assert.ok(Math.abs(v - source[i]) <= 1 / 32767, "decoded sample " + i)));
    await choosePreset(page, "Tempo Sweeps/House 128 BPM");
    const expected = nativeRender(decodedFile, path.join(work, "native-flac.wav"), "Tempo Sweeps/House 128 BPM");
    assertSameSamples(await renderDownload(page), expected, "FLAC");
    await page.click("input[name=source][value=signal]");
  });

  test("draws the band-pass where the controls put it", async () => {
    await page.click("#reset");
    // Typed into the boxes as a user would, and a slider moved.
    for (const [index, text] of [[2, "400"], [3, "5"], [6, "5.0"]]) {
      await page.click(`#box-${index}`, { clickCount: 3 });
      await page.keyboard.type(text);
      await page.keyboard.press("Enter");
    }
    await page.$eval("#param-5", (r) => {
      r.value = "2500";
      r.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await page.select("#param-0", "0");
    await page.$eval("#param-1", (r) => {
      r.value = "50";
      r.dispatchEvent(new Event("input", { bubbles: true }));
    });
    assert.equal(await page.$eval("#box-3", (b) => b.value), "5.0");
    assertNear(await drawnPeak(page, LOW), 400, 0.03, "Low curve");
    assertNear(await drawnPeak(page, HIGH), 2500, 0.03, "High curve");
    // Halfway along the pedal the centre is halfway between the two settings.
    assertNear(await drawnPeak(page, LIVE), 1450, 0.03, "live position at Wah 50");

    await page.click("#box-2", { clickCount: 3 });
    await page.keyboard.type("1200");
    await page.keyboard.press("Enter");
    await page.$eval("#param-5", (r) => {
      r.value = "3000";
      r.dispatchEvent(new Event("input", { bubbles: true }));
    });
    assertNear(await drawnPeak(page, LOW), 1200, 0.03, "Low curve after the change");
    assertNear(await drawnPeak(page, HIGH), 3000, 0.03, "High curve after the change");
    // A typed value beyond the range comes back to its limit.
    await page.click("#box-2", { clickCount: 3 });
    await page.keyboard.type("9000");
    await page.keyboard.press("Enter");
    assert.equal(await page.$eval("#box-2", (b) => b.value), "4000");
    assert.equal(await page.$eval("#preset", (s) => s.value), "", "own settings, no preset");
  });

  test("a damaged file gives a clear message and the page goes on", async () => {
    const cases = [
      ["random.wav", Buffer.from("this is no sound at all, only text".repeat(20))],
      ["cut.wav", fs.readFileSync(drums).subarray(0, 30)],
      ["surround.wav", wavHeaderOnly(6)],
    ];
    for (const [name, bytes] of cases) {
      await page.evaluate((n, b64) => {
        const raw = atob(b64);
        const data = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; i++) data[i] = raw.charCodeAt(i);
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], n, { type: "audio/wav" }));
        document.getElementById("drop").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
      }, name, bytes.toString("base64"));
      await page.waitForFunction((n) => document.getElementById("message").textContent.includes(n), {}, name);
      const message = await page.$eval("#message", (m) => ({ text: m.textContent, cls: m.className, role: m.getAttribute("role") }));
      assert.equal(message.cls, "error", name);
      assert.equal(message.role, "alert", name);
      assert.match(message.text, new RegExp(`^Cannot use ${name.replace(".", "\\.")}: .+\\. The current sound stays\\.$`));
    }
    assert.match(await page.$eval("#message", (m) => m.textContent), /6 channels; only mono and stereo/);
    // The built-in signal is still the sound, and it still renders.
    assert.equal(await page.evaluate(() => window.wahwahApp.source), "signal");
    const out = await renderDownload(page);
    assert.equal(out.channels[0].length, 6 * 44100);
    assert.deepEqual(page.problems, []);
  });

  test("plays a built-in signal and the input live through the worklet", async () => {
    await page.select("#signal", "guitar");
    await page.select("#param-0", "1");
    await page.click("#play");
    // Sound in and out, and a second of sweep.
    await page.waitForFunction(() => {
      const app = window.wahwahApp;
      return app.live && app.live.peaks[0] > 0.01 && app.live.peaks[2] > 0.01 && app.sweepTrace.length > 30;
    }, { timeout: 10000 });
    const live = await page.evaluate(() => {
      const sweeps = window.wahwahApp.sweepTrace.map(([, v]) => v);
      return { low: Math.min(...sweeps), high: Math.max(...sweeps) };
    });
    assert.ok(live.high - live.low > 0.3, `Auto sweeps: ${live.low}..${live.high}`);
    // The browser's stand-in microphone.
    await page.click("input[name=source][value=input]");
    await page.waitForFunction(() => window.wahwahApp.audio.player && window.wahwahApp.live.peaks[0] > 0.01, { timeout: 10000 });
    await page.click("#play");
    await page.click("input[name=source][value=signal]");
    assert.deepEqual(page.problems, []);
  });

  test("works from file:// without a server", async () => {
    const local = await openPage(browser, pathToFileURL(path.join(webDir, "index.html")).href);
    try {
      await choosePreset(local, "Tempo Sweeps/Funk 100 BPM");
      const expected = nativeRender({ signal: "guitar" }, path.join(work, "native-file.wav"), "Tempo Sweeps/Funk 100 BPM");
      assertSameSamples(await renderDownload(local), expected, "from file://");
      await local.click("#play");
      await local.waitForFunction(() => window.wahwahApp.live !== null, { timeout: 10000 });
      assert.deepEqual(local.problems, []);
    } finally {
      await local.close();
    }
  });

  test("stays under 1 MB", () => {
    assert.ok(fs.statSync(path.join(webDir, "index.html")).size < 1 << 20);
  });
});

// Plucks and a sweep of a sawtooth in one channel, as 16-bit PCM.
function monoTestWav(rate, seconds) {
  const frames = Math.round(rate * seconds);
  const data = Buffer.alloc(44 + frames * 2);
  data.write("RIFF", 0);
  data.writeUInt32LE(36 + frames * 2, 4);
  data.write("WAVEfmt ", 8);
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20);
  data.writeUInt16LE(1, 22);
  data.writeUInt32LE(rate, 24);
  data.writeUInt32LE(rate * 2, 28);
  data.writeUInt16LE(2, 32);
  data.writeUInt16LE(16, 34);
  data.write("data", 36);
  data.writeUInt32LE(frames * 2, 40);
  for (let i = 0; i < frames; i++) {
    const t = i / rate;
    const note = t % 0.5;
    const f = 110 * Math.pow(2, Math.floor(t / 0.5) / 12);
    const v = 0.6 * Math.exp(-6 * note) * (((f * t) % 1) * 2 - 1);
    data.writeInt16LE(Math.round(v * 32767), 44 + i * 2);
  }
  return data;
}

// A WAV file's header for `channels` channels of 16-bit samples, with a few samples.
function wavHeaderOnly(channels) {
  const data = Buffer.alloc(44 + channels * 2 * 8);
  data.write("RIFF", 0);
  data.writeUInt32LE(data.length - 8, 4);
  data.write("WAVEfmt ", 8);
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20);
  data.writeUInt16LE(channels, 22);
  data.writeUInt32LE(48000, 24);
  data.writeUInt32LE(48000 * 2 * channels, 28);
  data.writeUInt16LE(2 * channels, 32);
  data.writeUInt16LE(16, 34);
  data.write("data", 36);
  data.writeUInt32LE(channels * 2 * 8, 40);
  return data;
}
