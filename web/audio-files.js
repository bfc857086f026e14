// Sound files and their measures: WAV files read exactly (every sample as the file holds it, at
// the file's own rate), other formats through the browser's decoder, 32-bit float WAV written
// for download, sample peak and integrated loudness (ITU-R BS.1770 with its two gates).
"use strict";

(function (scope) {
  class FileError extends Error {}

  function tag(bytes, at) {
    return String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
  }

  function isWav(bytes) {
    return bytes.length >= 12 && tag(bytes, 0) === "RIFF" && tag(bytes, 8) === "WAVE";
  }

  // { rate, channels: [Float32Array...] } of a RIFF WAVE file, or a FileError saying what is
  // wrong with it.
  function readWav(bytes) {
    if (!isWav(bytes)) throw new FileError("it is not a WAV file (no RIFF/WAVE header)");
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let format = null;
    for (let at = 12; at + 8 <= bytes.length; ) {
      const id = tag(bytes, at);
      const size = view.getUint32(at + 4, true);
      const body = at + 8;
      if (id === "fmt ") {
        if (size < 16 || body + 16 > bytes.length) throw new FileError("its format chunk is cut short");
        format = {
          code: view.getUint16(body, true),
          channels: view.getUint16(body + 2, true),
          rate: view.getUint32(body + 4, true),
          align: view.getUint16(body + 12, true),
          bits: view.getUint16(body + 14, true),
        };
        if (format.code === 0xfffe) {
          if (size < 40 || body + 26 > bytes.length) throw new FileError("its extended format chunk is cut short");
          format.code = view.getUint16(body + 24, true);
        }
      } else if (id === "data") {
        if (!format) throw new FileError("its sample data comes before any format chunk");
        return samples(view, body, Math.min(size, bytes.length - body), size, format);
      }
      at = body + size + (size & 1);
    }
    throw new FileError(format ? "it holds no sample data (no data chunk)" : "it has no format chunk");
  }

  function samples(view, body, available, declared, f) {
    const kinds = { "1:8": 1, "1:16": 1, "1:24": 1, "1:32": 1, "3:32": 1, "3:64": 1 };
    if (!kinds[f.code + ":" + f.bits])
      throw new FileError(`its sample format (code ${f.code}, ${f.bits} bits) is not one we read`);
    if (f.channels < 1) throw new FileError("it declares no channels");
    if (f.channels > 2) throw new FileError(`it has ${f.channels} channels; only mono and stereo are taken`);
    if (f.rate < 1000 || f.rate > 768000) throw new FileError(`its sample rate (${f.rate} Hz) is not usable`);
    const width = f.bits / 8;
    if (f.align !== width * f.channels) throw new FileError("its block alignment does not match its format");
    const frames = Math.floor(available / f.align);
    if (frames === 0) throw new FileError("it holds no samples");
    const channels = [];
    for (let c = 0; c < f.channels; c++) channels.push(new Float32Array(frames));
    const read = {
      "1:8": (p) => (view.getUint8(p) - 128) / 128,
      "1:16": (p) => view.getInt16(p, true) / 32768,
      "1:24": (p) => ((view.getUint8(p) | (view.getUint8(p + 1) << 8) | (view.getInt8(p + 2) << 16)) / 8388608),
      "1:32": (p) => view.getInt32(p, true) / 2147483648,
      "3:32": (p) => view.getFloat32(p, true),
      "3:64": (p) => view.getFloat64(p, true),
    }[f.code + ":" + f.bits];
    for (let i = 0, p = body; i < frames; i++) {
      for (let c = 0; c < f.channels; c++, p += width) channels[c][i] = read(p);
    }
    const short = available < declared;
    return { rate: f.rate, channels, note: short ? "the file ends before its data chunk does: the rest is missing" : "" };
  }

  // Any file the browser can decode, at the rate it decodes to.
  async function decodeOther(bytes, rate) {
    const context = new OfflineAudioContext(1, 1, rate);
    let buffer;
    try {
      buffer = await context.decodeAudioData(bytes.slice().buffer);
    } catch (e) {
      throw new FileError("the browser cannot decode it as audio");
    }
    if (buffer.numberOfChannels > 2)
      throw new FileError(`it has ${buffer.numberOfChannels} channels; only mono and stereo are taken`);
    const channels = [];
    for (let c = 0; c < buffer.numberOfChannels; c++) channels.push(buffer.getChannelData(c).slice());
    if (channels[0].length === 0) throw new FileError("it holds no samples");
    return { rate: buffer.sampleRate, channels, note: "" };
  }

  // { rate, channels, note } of a dropped file.
  async function readAudioFile(bytes, decodeRate) {
    if (bytes.length === 0) throw new FileError("the file is empty");
    if (isWav(bytes)) return readWav(bytes);
    return decodeOther(bytes, decodeRate);
  }

  // A 32-bit float WAV file of the given channels.
  function writeFloatWav(rate, channels) {
    const frames = channels[0].length;
    const count = channels.length;
    const dataSize = frames * count * 4;
    const header = 12 + 26 + 12 + 8;
    const buffer = new ArrayBuffer(header + dataSize);
    const v = new DataView(buffer);
    const put = (at, s) => [...s].forEach((c, i) => v.setUint8(at + i, c.charCodeAt(0)));
    put(0, "RIFF");
    v.setUint32(4, buffer.byteLength - 8, true);
    put(8, "WAVE");
    put(12, "fmt ");
    v.setUint32(16, 18, true);
    v.setUint16(20, 3, true);
    v.setUint16(22, count, true);
    v.setUint32(24, rate, true);
    v.setUint32(28, rate * count * 4, true);
    v.setUint16(32, count * 4, true);
    v.setUint16(34, 32, true);
    v.setUint16(36, 0, true);
    put(38, "fact");
    v.setUint32(42, 4, true);
    v.setUint32(46, frames, true);
    put(50, "data");
    v.setUint32(54, dataSize, true);
    // The samples start at an offset that is no multiple of 4, so no Float32Array can view them.
    for (let i = 0, p = header; i < frames; i++)
      for (let c = 0; c < count; c++, p += 4) v.setFloat32(p, channels[c][i], true);
    return buffer;
  }

  function samplePeak(channels) {
    let peak = 0;
    for (const ch of channels) for (let i = 0; i < ch.length; i++) peak = Math.max(peak, Math.abs(ch[i]));
    return peak;
  }

  // The two biquads of the K-weighting for `rate`: the published 48 kHz filters come from a
  // shelf and a high-pass in the bilinear transform, and the same prototypes give any rate.
  function kWeighting(rate) {
    const shelf = (() => {
      const f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
      const k = Math.tan((Math.PI * f0) / rate);
      const vh = Math.pow(10, g / 20), vb = Math.pow(vh, 0.4996667741545416);
      const a0 = 1 + k / q + k * k;
      return { b0: (vh + (vb * k) / q + k * k) / a0, b1: (2 * (k * k - vh)) / a0, b2: (vh - (vb * k) / q + k * k) / a0,
        a1: (2 * (k * k - 1)) / a0, a2: (1 - k / q + k * k) / a0 };
    })();
    const highPass = (() => {
      const f0 = 38.13547087602444, q = 0.5003270373238773;
      const k = Math.tan((Math.PI * f0) / rate);
      const a0 = 1 + k / q + k * k;
      return { b0: 1, b1: -2, b2: 1, a1: (2 * (k * k - 1)) / a0, a2: (1 - k / q + k * k) / a0 };
    })();
    return [shelf, highPass];
  }

  function filter(x, f) {
    const y = new Float64Array(x.length);
    let x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (let i = 0; i < x.length; i++) {
      const v = f.b0 * x[i] + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
      x2 = x1; x1 = x[i]; y2 = y1; y1 = v; y[i] = v;
    }
    return y;
  }

  // Integrated loudness in LUFS; -Infinity when nothing passes the gates (silence, or a sound
  // shorter than one 400 ms block).
  function loudness(rate, channels) {
    const stages = kWeighting(rate);
    // Running sums of the weighted squares give every 400 ms block's power in one step.
    const sums = channels.map((ch) => {
      const y = stages.reduce(filter, ch);
      const sum = new Float64Array(y.length + 1);
      for (let i = 0; i < y.length; i++) sum[i + 1] = sum[i] + y[i] * y[i];
      return sum;
    });
    const block = Math.round(0.4 * rate), hop = Math.round(0.1 * rate);
    const powers = [];
    for (let start = 0; start + block < sums[0].length; start += hop) {
      let power = 0;
      for (const sum of sums) power += (sum[start + block] - sum[start]) / block;
      powers.push(power);
    }
    const lufs = (p) => -0.691 + 10 * Math.log10(p);
    const mean = (list) => list.reduce((a, b) => a + b, 0) / list.length;
    const absolute = powers.filter((p) => lufs(p) > -70);
    if (absolute.length === 0) return -Infinity;
    const relative = lufs(mean(absolute)) - 10;
    const gated = absolute.filter((p) => lufs(p) > relative);
    return gated.length ? lufs(mean(gated)) : -Infinity;
  }

  scope.WahwahAudioFiles = { FileError, readAudioFile, readWav, writeFloatWav, samplePeak, loudness };
  if (typeof module === "object" && module.exports) module.exports = scope.WahwahAudioFiles;
})(typeof globalThis !== "undefined" ? globalThis : this);
