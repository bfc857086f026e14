// Reading and writing the WAV files the tests compare: 32-bit float or 16-bit PCM, any channels.
"use strict";

function readWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  if (bytes.length < 12 || tag(0) !== "RIFF" || tag(8) !== "WAVE") throw new Error("not a WAV file");
  let format = null;
  for (let at = 12; at + 8 <= bytes.length; ) {
    const id = tag(at);
    const size = view.getUint32(at + 4, true);
    const body = at + 8;
    if (id === "fmt ") {
      format = {
        code: view.getUint16(body, true),
        channels: view.getUint16(body + 2, true),
        rate: view.getUint32(body + 4, true),
        bits: view.getUint16(body + 14, true),
      };
      if (format.code === 0xfffe) format.code = view.getUint16(body + 24, true);
    } else if (id === "data" && format) {
      const frames = Math.floor(Math.min(size, bytes.length - body) / (format.channels * format.bits / 8));
      const channels = [];
      for (let c = 0; c < format.channels; c++) channels.push(new Float32Array(frames));
      for (let i = 0; i < frames; i++) {
        for (let c = 0; c < format.channels; c++) {
          const p = body + (i * format.channels + c) * (format.bits / 8);
          channels[c][i] =
            format.code === 3 ? view.getFloat32(p, true) : view.getInt16(p, true) / 32768;
        }
      }
      return { rate: format.rate, code: format.code, bits: format.bits, channels };
    }
    at = body + size + (size & 1);
  }
  throw new Error("no data chunk");
}

module.exports = { readWav };
