// The page: the panel's parameters as inputs, presets, sources, live playback through the
// worklet, the drawings and Render. Everything the engine decides (value texts, ranges, which
// controls a mode enables, every sample, the band-pass coefficients that are drawn) comes from
// the WebAssembly module; this file only moves values between it and the page.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const files = WahwahAudioFiles;
  // The built-in signals as wahwah-render --signal makes them.
  const SIGNAL_RATE = 44100;
  const SIGNAL_SECONDS = 6;
  const RENDER_CHUNK = 1 << 16;

  const app = {
    engine: null,
    wasmBytes: null,
    params: [],
    ints: [],
    bypass: false,
    presets: [],
    sources: { signal: null, file: null },
    signals: new Map(),
    source: "signal",
    audio: null, // { context, node, player }
    live: null, // the worklet's last report
    sweepTrace: [],
    meters: [0, 0, 0, 0].map(() => ({ level: 0, hold: 0, holdTime: 0 })),
    lastRender: null,
  };
  window.wahwahApp = app;

  function say(text, isError) {
    const m = $("message");
    m.textContent = text;
    m.className = isError ? "error" : "";
    m.setAttribute("role", isError ? "alert" : "status");
  }

  function decodeBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // --- Parameters ---

  function buildControls() {
    const box = $("params");
    for (const p of app.params) {
      const row = document.createElement("div");
      row.className = "row";
      row.id = "row-" + p.index;
      const label = document.createElement("label");
      label.textContent = p.name;
      if (p.index === 0) {
        const select = document.createElement("select");
        select.id = "param-0";
        for (let m = p.min; m <= p.max; m++) select.add(new Option(app.engine.modeName(m), String(m)));
        select.addEventListener("change", () => setParam(0, Number(select.value)));
        label.htmlFor = select.id;
        row.append(label, select, document.createElement("span"), document.createElement("span"));
      } else {
        const range = document.createElement("input");
        range.type = "range";
        range.id = "param-" + p.index;
        range.min = p.min;
        range.max = p.max;
        range.step = 1;
        range.addEventListener("input", () => setParam(p.index, Number(range.value)));
        range.addEventListener("dblclick", () => setParam(p.index, p.defaultValue));
        const text = document.createElement("input");
        text.type = "text";
        text.id = "box-" + p.index;
        text.setAttribute("aria-label", p.name + (p.unit ? " in " + p.unit : ""));
        text.addEventListener("change", () => typed(p, text));
        text.addEventListener("keydown", (e) => {
          if (e.key === "Escape") showValue(p.index);
        });
        const unit = document.createElement("span");
        unit.className = "unit";
        unit.textContent = p.unit;
        label.htmlFor = range.id;
        row.append(label, range, text, unit);
      }
      box.append(row);
    }
  }

  // A typed value, read as the panel's box reads it and brought back into range.
  function typed(p, text) {
    const v = app.engine.parse(p.index, text.value.trim());
    if (Number.isNaN(v)) return showValue(p.index);
    setParam(p.index, Math.min(p.max, Math.max(p.min, v)));
  }

  function showValue(index) {
    const v = app.ints[index];
    const control = $("param-" + index);
    if (control.value !== String(v)) control.value = String(v);
    const box = $("box-" + index);
    if (box) box.value = app.engine.format(index, v);
  }

  function showAll() {
    app.params.forEach((p) => showValue(p.index));
    const mode = app.ints[0];
    for (const p of app.params) {
      const off = p.mode >= 0 && p.mode !== mode;
      $("row-" + p.index).classList.toggle("off", off);
      $("param-" + p.index).disabled = off;
      const box = $("box-" + p.index);
      if (box) box.disabled = off;
    }
    const match = app.presets.findIndex((q) => q.ints.every((v, i) => v === app.ints[i]));
    $("preset").value = match >= 0 ? String(match) : "";
  }

  function setParam(index, value) {
    app.ints[index] = value;
    changed();
  }

  function changed() {
    showAll();
    if (app.audio) app.audio.node.port.postMessage({ type: "ints", ints: app.ints.slice() });
    drawResponse();
  }

  function buildPresets() {
    const select = $("preset");
    select.add(new Option("(own settings)", ""));
    const groups = new Map();
    app.presets.forEach((p, i) => {
      const bank = p.bank || "No bank";
      if (!groups.has(bank)) {
        const g = document.createElement("optgroup");
        g.label = bank;
        groups.set(bank, g);
        select.append(g);
      }
      const o = new Option(p.name, String(i));
      o.dataset.label = p.label;
      groups.get(bank).append(o);
    });
    select.addEventListener("change", () => {
      if (select.value === "") return;
      app.ints = app.presets[Number(select.value)].ints.slice();
      changed();
    });
  }

  // --- Sources ---

  function currentSignal() {
    return app.source === "input" ? null : app.sources[app.source];
  }

  async function takeFile(file) {
    say(`Reading ${file.name}...`);
    let sound;
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      sound = await files.readAudioFile(bytes, app.audio ? app.audio.context.sampleRate : 48000);
    } catch (e) {
      const why = e instanceof files.FileError ? e.message : "it could not be read (" + e.message + ")";
      say(`Cannot use ${file.name}: ${why}. The current sound stays.`, true);
      return;
    }
    const [left, right] = sound.channels;
    app.sources.file = { name: file.name, rate: sound.rate, left, right: right || left, channels: sound.channels.length };
    $("file-name").textContent = file.name;
    const radio = document.querySelector("input[name=source][value=file]");
    radio.disabled = false;
    radio.checked = true;
    await chooseSource("file");
    const seconds = (left.length / sound.rate).toFixed(1);
    const what = `${file.name}: ${sound.channels.length === 1 ? "mono" : "stereo"}, ${sound.rate} Hz, ${seconds} s`;
    say(sound.note ? `${what}; ${sound.note}.` : what + ".", Boolean(sound.note));
  }

  function buildSignals() {
    const select = $("signal");
    for (const name of app.engine.signalNames())
      select.add(new Option(name[0].toUpperCase() + name.slice(1), name));
    pickSignal(select.value);
    select.addEventListener("change", async () => {
      pickSignal(select.value);
      document.querySelector("input[name=source][value=signal]").checked = true;
      await chooseSource("signal");
    });
  }

  // Made when first chosen, then kept.
  function pickSignal(name) {
    if (!app.signals.has(name)) {
      const s = app.engine.demoSignal(name, SIGNAL_RATE, SIGNAL_SECONDS);
      app.signals.set(name, { name, rate: s.rate, left: s.left, right: s.right, channels: 2 });
    }
    app.sources.signal = app.signals.get(name);
  }

  async function chooseSource(name) {
    app.source = name;
    $("render").disabled = name === "input";
    drawResponse();
    if (app.audio && app.audio.playing) await startPlayer();
  }

  // --- Live audio ---

  async function ensureAudio() {
    if (app.audio) return app.audio;
    const context = new AudioContext({ latencyHint: "interactive" });
    // A data: address, not a blob: one: a page from file:// has an opaque origin, and Chromium
    // will not load a worklet from a blob that such an origin made.
    const url = "data:text/javascript;base64," + btoa(unescape(encodeURIComponent(WAHWAH_WORKLET_SOURCE)));
    await context.audioWorklet.addModule(url);
    const node = new AudioWorkletNode(context, "wahwah", {
      numberOfInputs: 1,
      numberOfOutputs: 1,
      outputChannelCount: [2],
      channelCount: 2,
      channelCountMode: "explicit",
      channelInterpretation: "speakers",
      processorOptions: { wasm: app.wasmBytes.slice().buffer, ints: app.ints.slice(), bypass: app.bypass },
    });
    node.port.onmessage = (e) => report(e.data);
    node.connect(context.destination);
    app.audio = { context, node, player: null, playing: false };
    return app.audio;
  }

  async function startPlayer() {
    const a = app.audio;
    stopPlayer();
    if (app.source === "input") {
      let stream;
      try {
        stream = await navigator.mediaDevices.getUserMedia({
          audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false },
        });
      } catch (e) {
        say("No input: the browser gave no microphone or line input (" + e.message + ").", true);
        a.playing = false;
        showPlaying();
        return false;
      }
      const source = a.context.createMediaStreamSource(stream);
      source.connect(a.node);
      a.player = { source, stop: () => stream.getTracks().forEach((t) => t.stop()) };
      say("Playing the input live. Use headphones: speakers feed back into the microphone.");
    } else {
      const s = currentSignal();
      const buffer = a.context.createBuffer(2, s.left.length, s.rate);
      buffer.copyToChannel(s.left, 0);
      buffer.copyToChannel(s.right, 1);
      const source = a.context.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.connect(a.node);
      source.start();
      a.player = { source, stop: () => source.stop() };
    }
    a.node.port.postMessage({ type: "reset" });
    a.playing = true;
    showPlaying();
    return true;
  }

  function showPlaying() {
    const playing = Boolean(app.audio && app.audio.playing);
    $("play").setAttribute("aria-pressed", String(playing));
    $("play").textContent = playing ? "Stop" : "Play";
  }

  function stopPlayer() {
    const a = app.audio;
    if (a && a.player) {
      a.player.stop();
      a.player.source.disconnect();
      a.player = null;
    }
  }

  async function togglePlay() {
    try {
      const a = await ensureAudio();
      if (a.playing) {
        stopPlayer();
        a.playing = false;
        app.live = null;
        showPlaying();
        drawResponse();
      } else {
        await a.context.resume();
        await startPlayer();
      }
    } catch (e) {
      say("Audio cannot start in this browser: " + e.message, true);
    }
  }

  function report(r) {
    app.live = r;
    const now = performance.now() / 1000;
    app.sweepTrace.push([now, r.sweep]);
    while (app.sweepTrace.length && app.sweepTrace[0][0] < now - 6) app.sweepTrace.shift();
    r.peaks.forEach((p, i) => {
      const m = app.meters[i];
      m.level = Math.max(p, m.level);
      if (p >= m.hold) {
        m.hold = p;
        m.holdTime = now;
      }
    });
  }

  // --- Drawing ---

  const F_LOW = 20;
  const F_HIGH = 20000;

  // The band-pass coefficients at pedal position `wah` (0..100), made by the engine itself: an
  // effect in Manual mode starts its sweep at the pedal, so its first sample's coefficients are
  // those of that position.
  function probeCoefficients(wah) {
    const fx = app.probe;
    const ints = app.ints.slice();
    ints[0] = 0;
    ints[1] = wah;
    fx.setAll(ints);
    fx.setBypass(false);
    fx.reset();
    const z = new Float32Array(1);
    fx.process(z, z, new Float32Array(1), new Float32Array(1), 0, 1);
    return fx.coefficients();
  }

  // |H| in dB at `f` Hz of y = b0 x + b1 x1 + b2 x2 + fb1 y1 + fb2 y2.
  function responseDb(c, f, rate) {
    const w = (2 * Math.PI * f) / rate;
    const re = (a0, a1, a2) => a0 + a1 * Math.cos(w) + a2 * Math.cos(2 * w);
    const im = (a1, a2) => -(a1 * Math.sin(w) + a2 * Math.sin(2 * w));
    const nr = re(c[0], c[1], c[2]), ni = im(c[1], c[2]);
    const dr = re(1, -c[3], -c[4]), di = im(-c[3], -c[4]);
    return 10 * Math.log10((nr * nr + ni * ni) / (dr * dr + di * di) + 1e-30);
  }

  function drawResponse() {
    if (!app.engine) return;
    const canvas = $("response");
    const g = canvas.getContext("2d");
    const W = canvas.width, H = canvas.height;
    const plot = { x: 44, y: 8, w: W - 64, h: H - 30 };
    const s = currentSignal();
    const rate = s ? s.rate : app.audio ? app.audio.context.sampleRate : SIGNAL_RATE;
    if (app.probeRate !== rate) {
      app.probe.setSampleRate(rate);
      app.probeRate = rate;
    }
    const top = Math.min(rate / 2, F_HIGH);
    const curves = [];
    if (app.live && app.audio && app.audio.playing) curves.push(["--live", app.live.coefficients, app.audio.context.sampleRate]);
    else if (app.ints[0] === 0) curves.push(["--live", probeCoefficients(app.ints[1]), rate]);
    curves.push(["--high", probeCoefficients(100), rate], ["--low", probeCoefficients(0), rate]);

    const xOf = (f) => plot.x + (Math.log(f / F_LOW) / Math.log(F_HIGH / F_LOW)) * plot.w;
    const fOf = (x) => F_LOW * Math.pow(F_HIGH / F_LOW, (x - plot.x) / plot.w);
    const points = curves.map(([, c, r]) => {
      const ys = [];
      for (let x = plot.x; x <= plot.x + plot.w; x++) ys.push(fOf(x) < top ? responseDb(c, fOf(x), r) : NaN);
      return ys;
    });
    const highest = Math.max(...points.flat().filter(Number.isFinite));
    const dbTop = Math.ceil((highest + 3) / 12) * 12;
    const dbRange = 60;
    const yOf = (db) => plot.y + ((dbTop - db) / dbRange) * plot.h;

    const style = getComputedStyle(document.documentElement);
    g.clearRect(0, 0, W, H);
    g.font = "11px system-ui, sans-serif";
    g.lineWidth = 1;
    g.strokeStyle = "#2f343d";
    g.fillStyle = "#9aa3ad";
    for (const f of [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]) {
      const x = Math.round(xOf(f)) + 0.5;
      g.beginPath();
      g.moveTo(x, plot.y);
      g.lineTo(x, plot.y + plot.h);
      g.stroke();
      g.textAlign = "center";
      g.fillText(f >= 1000 ? f / 1000 + "k" : String(f), x, H - 8);
    }
    for (let db = dbTop; db >= dbTop - dbRange; db -= 12) {
      const y = Math.round(yOf(db)) + 0.5;
      g.beginPath();
      g.moveTo(plot.x, y);
      g.lineTo(plot.x + plot.w, y);
      g.stroke();
      g.textAlign = "right";
      g.fillText(db + " dB", plot.x - 4, y + 4);
    }
    g.save();
    g.beginPath();
    g.rect(plot.x, plot.y, plot.w, plot.h);
    g.clip();
    g.lineWidth = 2;
    curves.forEach(([color], k) => {
      g.strokeStyle = style.getPropertyValue(color).trim();
      g.beginPath();
      let open = false;
      points[k].forEach((db, i) => {
        if (!Number.isFinite(db)) return;
        const x = plot.x + i, y = yOf(db);
        if (open) g.lineTo(x, y);
        else g.moveTo(x, y);
        open = true;
      });
      g.stroke();
    });
    g.restore();
    // Where the axes are, for anyone reading the picture back.
    canvas.dataset.plot = [plot.x, plot.y, plot.w, plot.h].join(",");
    canvas.dataset.frequencies = F_LOW + "," + F_HIGH;
  }

  function drawSweep() {
    const canvas = $("sweep");
    const g = canvas.getContext("2d");
    const W = canvas.width, H = canvas.height;
    const plot = { x: 38, y: 8, w: W - 46, h: H - 16 };
    g.clearRect(0, 0, W, H);
    g.strokeStyle = "#2f343d";
    g.fillStyle = "#9aa3ad";
    g.font = "11px system-ui, sans-serif";
    g.textAlign = "right";
    for (const [v, name] of [[1, "High"], [0.5, ""], [0, "Low"]]) {
      const y = Math.round(plot.y + (1 - v) * plot.h) + 0.5;
      g.beginPath();
      g.moveTo(plot.x, y);
      g.lineTo(plot.x + plot.w, y);
      g.stroke();
      g.fillText(name, plot.x - 4, y + 4);
    }
    const now = performance.now() / 1000;
    g.strokeStyle = getComputedStyle(document.documentElement).getPropertyValue("--live").trim();
    g.lineWidth = 2;
    g.beginPath();
    app.sweepTrace.forEach(([t, v], i) => {
      const x = plot.x + plot.w - ((now - t) / 6) * plot.w;
      const y = plot.y + (1 - v) * plot.h;
      if (i) g.lineTo(x, y);
      else g.moveTo(x, y);
    });
    g.stroke();
  }

  function drawMeters() {
    const canvas = $("meters");
    const g = canvas.getContext("2d");
    const W = canvas.width, H = canvas.height;
    const now = performance.now() / 1000;
    const dbLow = -60, dbHigh = 6;
    const yOf = (db) => 8 + ((dbHigh - Math.max(dbLow, Math.min(dbHigh, db))) / (dbHigh - dbLow)) * (H - 28);
    g.clearRect(0, 0, W, H);
    g.font = "11px system-ui, sans-serif";
    g.fillStyle = "#9aa3ad";
    g.textAlign = "right";
    for (const db of [0, -12, -24, -36, -48, -60]) g.fillText(String(db), 30, yOf(db) + 4);
    const names = ["In L", "In R", "Out L", "Out R"];
    const barW = (W - 50) / 4 - 10;
    app.meters.forEach((m, i) => {
      const x = 40 + i * (barW + 10) + (i >= 2 ? 6 : 0);
      const db = m.level > 0 ? 20 * Math.log10(m.level) : -Infinity;
      g.fillStyle = "#0f1114";
      g.fillRect(x, yOf(dbHigh), barW, yOf(dbLow) - yOf(dbHigh));
      g.fillStyle = db > 0 ? "#ff6b6b" : i < 2 ? "#4f9dff" : "#43d17a";
      if (db > dbLow) g.fillRect(x, yOf(db), barW, yOf(dbLow) - yOf(db));
      if (m.hold > 0) {
        g.fillStyle = "#e6e8eb";
        g.fillRect(x, yOf(20 * Math.log10(m.hold)) - 1, barW, 2);
      }
      g.fillStyle = "#9aa3ad";
      g.textAlign = "center";
      g.fillText(names[i], x + barW / 2, H - 6);
      // Falls 20 dB a second; the held peak stays for two.
      m.level *= Math.pow(10, -1 / 60);
      if (now - m.holdTime > 2) m.hold = 0;
    });
  }

  function frame() {
    if (app.audio && app.audio.playing) drawResponse();
    drawSweep();
    drawMeters();
    requestAnimationFrame(frame);
  }

  // --- Render ---

  function dbText(v, unit) {
    return Number.isFinite(v) ? v.toFixed(1) + " " + unit : "–";
  }

  async function render() {
    const s = currentSignal();
    if (!s) {
      say("Render needs a built-in signal or a file: live input cannot be rendered.", true);
      return;
    }
    const button = $("render");
    button.disabled = true;
    try {
      const frames = s.left.length;
      const outL = new Float32Array(frames);
      const outR = new Float32Array(frames);
      const fx = app.engine.effect(s.rate);
      const started = performance.now();
      try {
        fx.setAll(app.ints);
        fx.setBypass(app.bypass);
        fx.reset();
        for (let at = 0; at < frames; at += RENDER_CHUNK) {
          fx.process(s.left, s.right, outL, outR, at, Math.min(RENDER_CHUNK, frames - at));
          if (at + RENDER_CHUNK < frames) {
            say(`Rendering... ${Math.round((at / frames) * 100)} %`);
            await new Promise((resolve) => setTimeout(resolve, 0));
          }
        }
      } finally {
        fx.destroy();
      }
      const seconds = (performance.now() - started) / 1000;
      const dry = s.channels === 1 ? [s.left] : [s.left, s.right];
      const wet = s.channels === 1 ? [outL] : [outL, outR];
      const blob = new Blob([files.writeFloatWav(s.rate, wet)], { type: "audio/wav" });
      const link = $("download");
      if (link.href) URL.revokeObjectURL(link.href);
      link.href = URL.createObjectURL(blob);
      const base = s.name.replace(/\.[^.]*$/, "");
      link.download = base + "-wahwah.wav";
      link.textContent = "Download " + link.download;
      link.hidden = false;
      const levels = {
        dryPeak: 20 * Math.log10(files.samplePeak(dry)),
        wetPeak: 20 * Math.log10(files.samplePeak(wet)),
        dryLoudness: files.loudness(s.rate, dry),
        wetLoudness: files.loudness(s.rate, wet),
      };
      $("dry-peak").textContent = dbText(levels.dryPeak, "dBFS");
      $("wet-peak").textContent = dbText(levels.wetPeak, "dBFS");
      $("dry-loud").textContent = dbText(levels.dryLoudness, "LUFS");
      $("wet-loud").textContent = dbText(levels.wetLoudness, "LUFS");
      const speed = seconds > 0 ? frames / s.rate / seconds : Infinity;
      app.lastRender = { name: link.download, frames, rate: s.rate, seconds, speed, levels };
      say(`Rendered ${link.download}: ${(frames / s.rate).toFixed(1)} s of sound in ${seconds.toFixed(2)} s (${speed.toFixed(0)} times real time).`);
      link.click();
    } catch (e) {
      say("Render failed: " + e.message, true);
    } finally {
      button.disabled = app.source === "input";
    }
  }

  // --- Start ---

  async function start() {
    try {
      app.wasmBytes = decodeBase64(WAHWAH_WASM);
      app.engine = new WahwahEngine(await WebAssembly.compile(app.wasmBytes));
    } catch (e) {
      say("This browser cannot run the engine (WebAssembly with SIMD is needed): " + e.message, true);
      return;
    }
    app.params = app.engine.params();
    app.ints = app.params.map((p) => p.defaultValue);
    app.presets = parseWahwahPresets(WAHWAH_PRESETS_INI, app.params);
    app.probe = app.engine.effect(SIGNAL_RATE);
    app.probeRate = SIGNAL_RATE;
    buildSignals();
    buildControls();
    buildPresets();
    showAll();

    $("bypass").addEventListener("click", () => {
      app.bypass = !app.bypass;
      $("bypass").setAttribute("aria-pressed", String(app.bypass));
      if (app.audio) app.audio.node.port.postMessage({ type: "bypass", on: app.bypass });
    });
    $("reset").addEventListener("click", () => {
      app.ints = app.params.map((p) => p.defaultValue);
      changed();
    });
    $("play").addEventListener("click", togglePlay);
    $("render").addEventListener("click", render);
    document.querySelectorAll("input[name=source]").forEach((r) =>
      r.addEventListener("change", () => chooseSource(r.value)));
    $("choose").addEventListener("click", () => $("file").click());
    $("file").addEventListener("change", (e) => {
      if (e.target.files[0]) takeFile(e.target.files[0]);
      e.target.value = "";
    });
    const drop = $("drop");
    const stop = (e) => {
      e.preventDefault();
      e.stopPropagation();
    };
    ["dragenter", "dragover"].forEach((t) => document.addEventListener(t, (e) => {
      stop(e);
      drop.classList.add("over");
    }));
    ["dragleave", "drop"].forEach((t) => document.addEventListener(t, (e) => {
      stop(e);
      drop.classList.remove("over");
    }));
    document.addEventListener("drop", (e) => {
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (file) takeFile(file);
    });
    window.addEventListener("resize", drawResponse);
    drawResponse();
    requestAnimationFrame(frame);
    document.body.dataset.ready = "true";
    say("Ready: press Play to hear the guitar, pick another built-in signal or a preset, or drop a file of your own.");
  }

  start();
})();
