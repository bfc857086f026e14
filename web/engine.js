// The WebAssembly engine behind a small JavaScript face, shared by the page, the audio worklet
// and the tests (it needs nothing of a window). The module imports only what the C library asks
// of its host; none of it is reached while processing.
"use strict";

(function (scope) {
  function importsFor(module) {
    const imports = {};
    for (const item of WebAssembly.Module.imports(module)) {
      if (item.kind !== "function") continue;
      imports[item.module] = imports[item.module] || {};
      imports[item.module][item.name] = () => {
        if (item.name === "proc_exit") throw new Error("the engine stopped (out of memory?)");
        return 0;
      };
    }
    return imports;
  }

  class Engine {
    // `module` is a compiled WebAssembly.Module of wahwah.wasm.
    constructor(module) {
      this.instance = new WebAssembly.Instance(module, importsFor(module));
      this.x = this.instance.exports;
      if (this.x._initialize) this.x._initialize();
      this.maxFrames = this.x.wah_max_frames();
    }

    static compile(bytes) {
      return new WebAssembly.Module(bytes);
    }

    floats(pointer, count) {
      return new Float32Array(this.x.memory.buffer, pointer, count);
    }

    text(pointer) {
      const bytes = new Uint8Array(this.x.memory.buffer, pointer);
      let end = 0;
      while (bytes[end] !== 0) end++;
      return String.fromCharCode.apply(null, bytes.subarray(0, end));
    }

    // The 14 parameters as the panel shows them.
    params() {
      const x = this.x;
      const list = [];
      for (let i = 0; i < x.wah_param_count(); i++) {
        list.push({
          index: i,
          name: this.text(x.wah_param_name(i)),
          unit: this.text(x.wah_param_unit(i)),
          min: x.wah_param_min(i),
          max: x.wah_param_max(i),
          defaultValue: x.wah_param_default(i),
          decimals: x.wah_param_decimals(i),
          mode: x.wah_param_mode(i),
        });
      }
      return list;
    }

    modeName(mode) {
      return this.text(this.x.wah_mode_name(mode));
    }

    format(index, value) {
      return this.text(this.x.wah_format(index, value));
    }

    // Writes `text` into the module's text buffer; false when it does not fit.
    putText(text) {
      const room = this.x.wah_text_room();
      if (text.length >= room) return false;
      const bytes = new Uint8Array(this.x.memory.buffer, this.x.wah_text_buffer(), room);
      for (let i = 0; i < text.length; i++) {
        const c = text.charCodeAt(i);
        bytes[i] = c < 128 ? c : 63;
      }
      bytes[text.length] = 0;
      return true;
    }

    // A typed text read as the parameter's box reads it; NaN when it does not fit the buffer.
    parse(index, typed) {
      return this.putText(typed) ? this.x.wah_parse(index) : NaN;
    }

    // The names of the renderer's built-in signals.
    signalNames() {
      return this.text(this.x.wah_signal_names()).split(/,\s*/);
    }

    // A built-in signal as wahwah-render --signal makes it: { name, rate, left, right }.
    demoSignal(name, rate, seconds) {
      const x = this.x;
      const s = this.putText(name) ? x.wah_demo_signal(rate, seconds) : 0;
      if (!s) throw new Error("no built-in signal " + name);
      const frames = x.wah_signal_frames(s);
      const left = this.floats(x.wah_signal_channel(s, 0), frames).slice();
      const right = this.floats(x.wah_signal_channel(s, 1), frames).slice();
      x.wah_signal_free(s);
      return { name, rate, left, right };
    }

    effect(rate) {
      return new Effect(this, rate);
    }
  }

  // One plug-in object.
  class Effect {
    constructor(engine, rate) {
      this.engine = engine;
      this.x = engine.x;
      this.handle = this.x.wah_create(rate);
      if (!this.handle) throw new Error("the effect could not be created");
    }
    destroy() {
      if (this.handle) this.x.wah_destroy(this.handle);
      this.handle = 0;
    }
    setSampleRate(rate) {
      this.x.wah_set_sample_rate(this.handle, rate);
    }
    reset() {
      this.x.wah_reset(this.handle);
    }
    set(index, value) {
      this.x.wah_set_int(this.handle, index, value);
    }
    get(index) {
      return this.x.wah_get_int(this.handle, index);
    }
    setAll(ints) {
      ints.forEach((v, i) => this.set(i, v));
    }
    setBypass(on) {
      this.x.wah_set_bypass(this.handle, on ? 1 : 0);
    }
    sweep() {
      return this.x.wah_sweep(this.handle);
    }
    coefficients() {
      const c = [];
      for (let k = 0; k < 5; k++) c.push(this.x.wah_coef(this.handle, k));
      return c;
    }

    // The module's four audio buffers, made afresh only when its memory has grown (which
    // replaces the memory's buffer), so processing on the audio thread creates no objects.
    buffers() {
      const memory = this.x.memory.buffer;
      if (this.memory !== memory) {
        const e = this.engine;
        const x = this.x;
        this.memory = memory;
        this.views = [0, 1].map((c) => e.floats(x.wah_input(this.handle, c), e.maxFrames))
          .concat([0, 1].map((c) => e.floats(x.wah_output(this.handle, c), e.maxFrames)));
      }
      return this.views;
    }

    // Processes `frames` samples of inL/inR from `offset` into outL/outR at the same offset, in
    // blocks of at most maxFrames.
    process(inL, inR, outL, outR, offset, frames) {
      const max = this.engine.maxFrames;
      for (let done = 0; done < frames; ) {
        const n = Math.min(max, frames - done);
        const at = offset + done;
        const [l, r] = this.buffers();
        for (let i = 0; i < n; i++) {
          l[i] = inL[at + i];
          r[i] = inR[at + i];
        }
        this.x.wah_process(this.handle, n);
        const [, , ol, or] = this.buffers();
        for (let i = 0; i < n; i++) {
          outL[at + i] = ol[i];
          outR[at + i] = or[i];
        }
        done += n;
      }
    }
  }

  scope.WahwahEngine = Engine;
  if (typeof module === "object" && module.exports) module.exports = { Engine };
})(typeof globalThis !== "undefined" ? globalThis : this);
