// The factory preset file read the way the plug-in's preset library reads it: sections
// [Preset1], [Preset2], ... up to the first one lacking Version, Name, Bank or Data; the data
// string's 14 fields decoded (a preset older than format 3 plays fully wet) and held to each
// parameter's range; the list sorted by bank, then name, ignoring ASCII case, with presets
// outside every bank last.
"use strict";

(function (scope) {
  function sections(text) {
    const map = new Map();
    let current = null;
    for (const raw of text.split(/\r\n|\n|\r/)) {
      const line = raw.trim();
      const head = /^\[(.*)\]$/.exec(line);
      if (head) {
        current = head[1].toLowerCase();
        if (!map.has(current)) map.set(current, new Map());
      } else if (current !== null) {
        const eq = line.indexOf("=");
        if (eq > 0) {
          const key = line.slice(0, eq).trim().toLowerCase();
          const keys = map.get(current);
          if (!keys.has(key)) keys.set(key, line.slice(eq + 1).trim());
        }
      }
    }
    return map;
  }

  // Field k: after k commas, blanks, an optional minus and digits; anything else reads 0.
  function field(data, k) {
    let p = 0;
    for (let i = 0; i < k; i++) {
      p = data.indexOf(",", p);
      if (p < 0) return 0;
      p++;
    }
    const m = /^[ \t]*(-?)([0-9]*)/.exec(data.slice(p));
    if (!m[2]) return 0;
    const limit = m[1] ? 2147483648 : 2147483647;
    const value = Math.min(Number(m[2].slice(0, 12)), limit);
    return m[1] ? -value : value;
  }

  function version(text) {
    const m = /^[ \t]*([-+]?)([0-9]*)/.exec(text);
    const v = m[2] ? Number(m[2].slice(0, 12)) : 0;
    return m[1] === "-" ? -v : v;
  }

  function fold(s) {
    return s.replace(/[A-Z]/g, (c) => c.toLowerCase());
  }

  function compareText(a, b) {
    if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);
    const fa = fold(a);
    const fb = fold(b);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
  }

  // params: the descriptor list (min and max of each); returns [{ label, bank, name, ints }].
  function parsePresets(text, params) {
    const map = sections(text);
    const list = [];
    for (let n = 1; ; n++) {
      const keys = map.get("preset" + n);
      if (!keys || !["version", "name", "bank", "data"].every((k) => keys.has(k))) break;
      const data = keys.get("data");
      const ints = params.map((p, k) => Math.min(p.max, Math.max(p.min, field(data, k))));
      if (version(keys.get("version")) < 3) ints[13] = 100;
      const name = keys.get("name");
      const bank = keys.get("bank");
      list.push({ label: bank ? bank + "/" + name : name, bank, name, ints });
    }
    list.sort((a, b) => compareText(a.bank, b.bank) || compareText(a.name, b.name));
    return list;
  }

  scope.parseWahwahPresets = parsePresets;
  if (typeof module === "object" && module.exports) module.exports = { parsePresets };
})(typeof globalThis !== "undefined" ? globalThis : this);
