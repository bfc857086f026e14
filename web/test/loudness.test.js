// The page's loudness against the reference signals of EBU Tech 3341 (stereo 1 kHz sines; each
// case must read -23.0 LUFS within 0.1 LU), at the rates a dropped file most often has.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");
const { loudness } = require("../audio-files.js");

function sines(rate, parts) {
  const total = parts.reduce((n, [, seconds]) => n + Math.round(rate * seconds), 0);
  const out = new Float32Array(total);
  let at = 0;
  for (const [dbfs, seconds] of parts) {
    const amplitude = Math.pow(10, dbfs / 20);
    for (let i = 0, n = Math.round(rate * seconds); i < n; i++, at++)
      out[at] = amplitude * Math.sin((2 * Math.PI * 1000 * i) / rate);
  }
  return out;
}

const cases = [
  ["one level", [[-23, 20]]],
  ["quiet edges below the relative gate", [[-36, 10], [-23, 60], [-36, 10]]],
  ["silence-like edges below the absolute gate", [[-72, 10], [-36, 10], [-23, 60], [-36, 10], [-72, 10]]],
  ["louder middle", [[-26, 20], [-20, 20.1], [-26, 20]]],
];

test("integrated loudness of the EBU reference signals", () => {
  for (const rate of [44100, 48000, 96000]) {
    for (const [name, parts] of cases) {
      const s = sines(rate, parts);
      const lufs = loudness(rate, [s, s]);
      assert.ok(Math.abs(lufs + 23) <= 0.1, `${name} at ${rate} Hz: ${lufs.toFixed(2)} LUFS`);
    }
  }
});

test("silence and sounds shorter than one block have no loudness", () => {
  assert.equal(loudness(48000, [new Float32Array(48000)]), -Infinity);
  assert.equal(loudness(48000, [sines(48000, [[-10, 0.3]])]), -Infinity);
});
