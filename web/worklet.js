// The audio worklet: the engine on the browser's audio thread. The page sends the parameter
// integers and Bypass; the worklet sends back, about 30 times a second, the input and output
// peaks since its last report, the sweep position and the band-pass coefficients of the last
// sample. The page bundles this file after engine.js, which defines WahwahEngine.
"use strict";

class WahwahProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.engine = new WahwahEngine(new WebAssembly.Module(o.wasm));
    this.fx = this.engine.effect(sampleRate);
    this.fx.setAll(o.ints);
    this.fx.setBypass(o.bypass);
    this.fx.reset();
    this.silence = new Float32Array(128);
    this.peaks = new Float32Array(4);
    this.reportEvery = Math.round(sampleRate / 30);
    this.sinceReport = 0;
    this.port.onmessage = (e) => this.receive(e.data);
  }

  receive(m) {
    if (m.type === "ints") this.fx.setAll(m.ints);
    else if (m.type === "bypass") this.fx.setBypass(m.on);
    else if (m.type === "reset") this.fx.reset();
  }

  process(inputs, outputs) {
    const input = inputs[0];
    const output = outputs[0];
    const frames = output[0].length;
    if (this.silence.length < frames) this.silence = new Float32Array(frames);
    const inL = input.length > 0 ? input[0] : this.silence;
    const inR = input.length > 1 ? input[1] : inL;
    const outL = output[0];
    const outR = output.length > 1 ? output[1] : new Float32Array(frames);
    this.fx.process(inL, inR, outL, outR, 0, frames);

    const p = this.peaks;
    for (let i = 0; i < frames; i++) {
      p[0] = Math.max(p[0], Math.abs(inL[i]));
      p[1] = Math.max(p[1], Math.abs(inR[i]));
      p[2] = Math.max(p[2], Math.abs(outL[i]));
      p[3] = Math.max(p[3], Math.abs(outR[i]));
    }
    this.sinceReport += frames;
    if (this.sinceReport >= this.reportEvery) {
      this.port.postMessage({
        peaks: Array.from(p),
        sweep: this.fx.sweep(),
        coefficients: this.fx.coefficients(),
        time: currentTime,
      });
      p.fill(0);
      this.sinceReport = 0;
    }
    return true;
  }
}

registerProcessor("wahwah", WahwahProcessor);
