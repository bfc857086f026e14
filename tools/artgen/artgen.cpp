// Generates the editor's artwork: the panel skin, the raw RGBT faces, thumbs and meter strips,
// the clip lamps, the cycle mark, the preset dialogs' icons, and a PNG preview of the assembled
// panel. Output is byte-for-byte reproducible, so the committed files can be checked against it.
//
//   artgen <art folder> <preview.png> <font folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "editor/editor_layout.h"
#include "resources/resource_ids.h"
#include "writers.h"

using namespace artgen;

namespace {

// ---- One palette for the whole panel ----

const Colour kBodyBase = rgb(197, 199, 202);  // brushed aluminium
const Colour kBandBase = rgb(44, 46, 50);     // anodised dark bands
const Colour kInk = rgb(38, 40, 44);          // engraved captions
const Colour kUnitInk = rgb(86, 89, 94);      // units and scale figures
const Colour kWhite = rgb(255, 255, 255);
const Colour kBlack = rgb(0, 0, 0);
const Colour kAmber = rgb(238, 152, 44);  // the accent, also the latched tint's direction
const Colour kBandText = rgb(222, 224, 228);
const Colour kBandMuted = rgb(140, 143, 150);

// Owns the loaded fonts, so this struct can be moved but not copied, and it must outlive the
// makeSkin and makePreview calls that borrow it. The toolkit and peak fonts are drawn with in the
// preview alone; changing them leaves skin.bmp as it was.
struct Fonts {
  std::unique_ptr<Font> caption;  // row captions
  std::unique_ptr<Font> header;   // column headers and L / R
  std::unique_ptr<Font> unit;     // units
  std::unique_ptr<Font> scale;    // level scale figures
  std::unique_ptr<Font> tiny;     // Low / High under the sweep strip, CLIP
  std::unique_ptr<Font> name;     // plug-in name
  std::unique_ptr<Font> tagline;  // line beside the name
  std::unique_ptr<Font> toolkit;  // stands in for the system GUI font in the preview
  std::unique_ptr<Font> peak;     // stands in for the peak display's font in the preview
};

// Expects these four font files, under exactly these names, in the folder given on the command
// line. Text widths are measured from them and letters are drawn from them, so another edition of
// the fonts changes the bytes of the skin and the preview.
Fonts loadFonts(const std::string& dir) {
  const std::string sans = dir + "/DejaVuSans.ttf";
  const std::string bold = dir + "/DejaVuSans-Bold.ttf";
  const std::string cond = dir + "/DejaVuSansCondensed.ttf";
  const std::string condBold = dir + "/DejaVuSansCondensed-Bold.ttf";
  Fonts f;
  f.caption = std::make_unique<Font>(condBold, 11);
  f.header = std::make_unique<Font>(condBold, 10);
  f.unit = std::make_unique<Font>(cond, 10);
  f.scale = std::make_unique<Font>(cond, 8);
  f.tiny = std::make_unique<Font>(condBold, 8);
  f.name = std::make_unique<Font>(bold, 20);
  f.tagline = std::make_unique<Font>(cond, 9);
  f.toolkit = std::make_unique<Font>(sans, 10);
  f.peak = std::make_unique<Font>(sans, 9);
  return f;
}

// Returns a reference into the layout table, so callers need no null check: an unknown id ends the
// program with status 1. std::exit bypasses the catch in main, and files written before that point
// stay on disk. If an id were listed twice, the first entry would win.
const ControlPlace& place(int id) {
  for (const ControlPlace& p : kControlPlaces)
    if (p.id == id) return p;
  std::fprintf(stderr, "artgen: no control %d in the layout\n", id);
  std::exit(1);
}

// ---- Surfaces ----

// Brushed metal: long horizontal streaks (white noise averaged along the row), a little row noise
// and a soft vertical light fall-off.
void brushed(Canvas& c, int x0, int y0, int x1, int y1, Colour base, float streak, float topLift,
             uint64_t seed) {
  // The generator is local and starts from the seed, so a surface looks the same whatever was
  // drawn before it. Within the call the order of draws matters: for each row, w + 40 noise
  // values, one row value, then one fine value per pixel. An added or dropped draw changes the
  // texture from there on.
  Random rnd(seed);
  const int w = x1 - x0;
  const int run = 40;
  for (int y = y0; y < y1; ++y) {
    // The row holds 40 samples more than it has pixels, so the averaging window of the last pixel,
    // from w - 1 to w + 38, is still full.
    std::vector<float> noise(static_cast<size_t>(w + run));
    for (float& n : noise) n = rnd.uniform() - 0.5f;
    // Running sums turn the average of 40 neighbours into one subtraction: sums[x + 40] - sums[x]
    // is the total of noise[x] to noise[x + 39]. The leading zero makes this work for x = 0.
    std::vector<float> sums(noise.size() + 1, 0.0f);
    for (size_t i = 0; i < noise.size(); ++i) sums[i + 1] = sums[i] + noise[i];
    const float row = (rnd.uniform() - 0.5f) * streak * 0.6f;
    // Goes from 0 on the first row to 1 on the last, so the lift fades from topLift to nothing.
    // The maximum with 1 keeps an area of one row from dividing by zero.
    const float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0 - 1));
    const float lift = topLift * (1.0f - t);
    for (int x = 0; x < w; ++x) {
      const float avg = (sums[static_cast<size_t>(x + run)] - sums[static_cast<size_t>(x)]) /
                        static_cast<float>(run);
      const float fine = (rnd.uniform() - 0.5f) * 1.2f;
      const float v = avg * streak * 6.0f + row + fine + lift;
      // Blue takes five per cent more of the variation than red and green, so light streaks lean
      // slightly cold. Alpha 1 replaces what was there, which lets makeSkin lay the dark bands
      // over the finished body.
      c.set(x0 + x, y, Colour{base.r + v, base.g + v, base.b + v * 1.05f}, 1.0f);
    }
  }
}

// A one-pixel engraved rule: a dark groove with a light edge under or beside it.
void engravedHRule(Canvas& c, int x0, int x1, int y) {
  hLine(c, x0, x1, y, kBlack, 0.22f);
  hLine(c, x0, x1, y + 1, kWhite, 0.6f);
}

void engravedVRule(Canvas& c, int x, int y0, int y1) {
  vLine(c, x, y0, y1, kBlack, 0.22f);
  vLine(c, x + 1, y0, y1, kWhite, 0.6f);
}

// A recess one pixel outside a control's rectangle: shadow on top and left, light below and right.
void recess(Canvas& c, int x, int y, int w, int h) {
  // The horizontal lines run from x - 1 to x + w and take the corners; the vertical ones stop at y
  // and y + h - 1, so no corner is blended twice. Staying outside the rectangle matters because
  // the control covers everything inside it.
  hLine(c, x - 1, x + w, y - 1, kBlack, 0.45f);
  vLine(c, x - 1, y, y + h - 1, kBlack, 0.45f);
  hLine(c, x - 1, x + w, y + h, kWhite, 0.75f);
  vLine(c, x + w, y, y + h - 1, kWhite, 0.75f);
}

// A cross-head screw with a light rim, as on a rack panel.
void screw(Canvas& c, float cx, float cy, float radius) {
  // Builds a circle test for a given radius around the screw's centre. The dark disc, 0.9 pixel
  // larger, is filled first, so after the head is drawn over it only a thin ring remains visible.
  const auto disc = [=](float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
  };
  const int x0 = static_cast<int>(cx - radius - 2), x1 = static_cast<int>(cx + radius + 3);
  const int y0 = static_cast<int>(cy - radius - 2), y1 = static_cast<int>(cy + radius + 3);
  fillShape(c, x0, y0, x1, y1, disc(radius + 0.9f), kBlack, 0.45f);
  fillShape(c, x0, y0, x1, y1, disc(radius), [=](int x, int y) {
    // Projects the position on a direction towards the upper left, which puts the light there.
    // That direction has a length of about 0.94, so at the rim the mix runs from about 0.97 on the
    // lit side to 0.03 on the opposite side.
    const float t =
        ((static_cast<float>(x) - cx) * -0.5f + (static_cast<float>(y) - cy) * -0.8f) / radius;
    return mix(rgb(120, 122, 126), rgb(222, 224, 226), 0.5f + 0.5f * t);
  });
  // Half the length and half the width of the two slot bars. With a radius of 3.6 the bars are
  // about 4.5 pixels long and 1.1 wide.
  const float s = radius * 0.62f, k = 0.55f;
  const auto slot = [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    // Turns the coordinates by 45 degrees, so the cross stands diagonally while the test stays a
    // simple check against two upright bars.
    const float a = (dx + dy) * 0.7071f, b = (dx - dy) * 0.7071f;
    return (std::fabs(a) <= k && std::fabs(b) <= s) || (std::fabs(b) <= k && std::fabs(a) <= s);
  };
  fillShape(c, x0, y0, x1, y1, slot, rgb(40, 42, 46), 0.85f);
}

// Captions must stay clear of every control: a control paints the skin under its own rectangle
// as its background, so letters there would show through its transparent edges or vanish.
void skinText(Canvas& c, const Font& f, float x, int baseline, const std::string& text, Colour ink,
              Colour light, float lightAlpha, Align align = Align::Left, float tracking = 0.0f) {
  // The text is first drawn on an empty canvas of the same size, where any pixel with alpha above
  // zero belongs to the text or its light edge. The real canvas is touched after the whole check
  // has passed. Moving a control or a caption so that they meet therefore stops the build of the
  // artwork instead of spoiling it.
  Canvas scratch(c.width, c.height);
  drawEngraved(scratch, f, x, baseline, text, ink, light, lightAlpha, align, tracking);
  for (const ControlPlace& p : kControlPlaces)
    for (int y = std::max(0, p.y); y < std::min(c.height, p.y + p.height); ++y)
      for (int px = std::max(0, p.x); px < std::min(c.width, p.x + p.width); ++px)
        if (scratch.alpha(px, y) > 0.0f) {
          std::fprintf(stderr, "artgen: \"%s\" overlaps control %d at %d,%d\n", text.c_str(), p.id,
                       px, y);
          std::exit(1);
        }
  drawEngraved(c, f, x, baseline, text, ink, light, lightAlpha, align, tracking);
}

// ---- The skin ----

constexpr int kTitleBandBottom = 41;  // last row of the title band
constexpr int kBottomBandTop = 291;   // first row of the bottom band
constexpr int kRuleX = 316;           // divider between the rows and the level section

// Row of the level scale at a level in tenths of a dB, matching the meter's lit rows.
int levelRow(int tenths) {
  const ControlPlace& m = place(kIdLevelMeterL);
  const int n = m.height - 4;
  const int pos =
      static_cast<int>(std::floor(static_cast<double>((tenths + 600) * n) / 600.0 + 0.5));
  return m.y + 2 + n - pos;
}

// Places a row's caption from its value box, so the text follows when the layout moves the box.
// Captions share the left edge at 18, and the unit stands 4 pixels right of the box. A null or
// empty unit draws nothing, as in the Wah row.
void captionRow(Canvas& c, const Fonts& f, int editId, const char* caption, const char* unit) {
  const ControlPlace& box = place(editId);
  const int baseline = box.y + 14;
  skinText(c, *f.caption, 18, baseline, caption, kInk, kWhite, 0.7f);
  if (unit && *unit)
    skinText(c, *f.unit, static_cast<float>(box.x + box.width + 4), baseline, unit, kUnitInk,
             kWhite, 0.6f);
}

Canvas makeSkin(const Fonts& f) {
  Canvas c(kEditorWidth, kSkinHeight);
  brushed(c, 0, 0, kEditorWidth, kSkinHeight, kBodyBase, 2.6f, 8.0f, 0x5EED0001);

  // Title band behind the command buttons.
  brushed(c, 0, 0, kEditorWidth, kTitleBandBottom + 1, kBandBase, 1.6f, 6.0f, 0x5EED0002);
  hLine(c, 0, kEditorWidth - 1, 0, kWhite, 0.10f);
  hLine(c, 0, kEditorWidth - 1, kTitleBandBottom - 1, kAmber, 0.85f);
  hLine(c, 0, kEditorWidth - 1, kTitleBandBottom, kBlack, 0.55f);
  hLine(c, 0, kEditorWidth - 1, kTitleBandBottom + 1, kBlack, 0.20f);
  // A shallow tray under the buttons.
  {
    const ControlPlace& first = place(kIdBypass);
    const ControlPlace& last = place(kIdHelp);
    const int x0 = first.x - 3, x1 = last.x + last.width + 2;
    const int y0 = first.y - 3, y1 = first.y + first.height + 2;
    fillShape(
        c, x0, y0, x1 + 1, y1 + 1,
        [=](float x, float y) {
          return inRoundRect(x, y, static_cast<float>(x0), static_cast<float>(y0),
                             static_cast<float>(x1 + 1), static_cast<float>(y1 + 1), 3.0f);
        },
        kBlack, 0.28f);
    hLine(c, x0 + 3, x1 - 3, y1 + 1, kWhite, 0.10f);
  }
  screw(c, 8.0f, 26.5f, 3.6f);
  screw(c, static_cast<float>(kEditorWidth) - 8.0f, 26.5f, 3.6f);

  // Bottom band with the plug-in's name.
  brushed(c, 0, kBottomBandTop, kEditorWidth, kSkinHeight, kBandBase, 1.6f, 6.0f, 0x5EED0003);
  hLine(c, 0, kEditorWidth - 1, kBottomBandTop - 1, kWhite, 0.55f);
  hLine(c, 0, kEditorWidth - 1, kBottomBandTop, kBlack, 0.55f);
  hLine(c, 0, kEditorWidth - 1, kBottomBandTop + 1, kAmber, 0.85f);
  hLine(c, 0, kEditorWidth - 1, kSkinHeight - 1, kBlack, 0.5f);
  {
    const int baseline = kBottomBandTop + 27;
    const float kvWidth = f.name->measure("kv:");
    drawText(c, *f.name, 24, baseline + 1, "kv:Wahwah", kBlack, Align::Left, 0.6f);
    drawText(c, *f.name, 24, baseline, "kv:", kAmber);
    drawText(c, *f.name, 24 + kvWidth, baseline, "Wahwah", kBandText);
    drawText(c, *f.tagline, static_cast<float>(kEditorWidth - 24), baseline - 1,
             "STEREO WAH-WAH FILTER", kBandMuted, Align::Right, 1.0f, 1.6f);
  }
  screw(c, 8.0f, 309.5f, 3.6f);
  screw(c, static_cast<float>(kEditorWidth) - 8.0f, 309.5f, 3.6f);

  // Mode row: caption, and the sweep strip with its two ends named.
  {
    const ControlPlace& mode = place(kIdMode);
    skinText(c, *f.caption, 18, mode.y + 14, "Mode", kInk, kWhite, 0.7f);
    const ControlPlace& m = place(kIdPositionMeter);
    recess(c, m.x, m.y, m.width, m.height);
    const int baseline = m.y + m.height + 8;
    skinText(c, *f.tiny, static_cast<float>(m.x), baseline, "LOW", kUnitInk, kWhite, 0.6f,
             Align::Left, 0.6f);
    skinText(c, *f.tiny, static_cast<float>(m.x + m.width / 2), baseline, "SWEEP", kUnitInk, kWhite,
             0.6f, Align::Centre, 0.6f);
    skinText(c, *f.tiny, static_cast<float>(m.x + m.width), baseline, "HIGH", kUnitInk, kWhite,
             0.6f, Align::Right, 0.6f);
  }

  // Modulation rows.
  captionRow(c, f, kIdWahBox, "Wah", "");
  captionRow(c, f, kIdTempoBox, "Tempo", "BPM");
  captionRow(c, f, kIdAttackBox, "Attack", "ms");
  captionRow(c, f, kIdReleaseBox, "Release", "ms");

  // Filter block: a rule, column headers, the High and Low rows.
  {
    const ControlPlace& high = place(kIdHighFreqBox);
    const int ruleY = high.y - 16;
    engravedHRule(c, 16, kRuleX - 6, ruleY);
    const int baseline = high.y - 3;
    const ControlPlace& freq = place(kIdHighFreqBox);
    const ControlPlace& q = place(kIdHighQBox);
    const ControlPlace& gain = place(kIdHighGainBox);
    skinText(c, *f.header, 18, baseline, "FILTER", kUnitInk, kWhite, 0.6f, Align::Left, 0.8f);
    skinText(c, *f.header, static_cast<float>(freq.x + freq.width / 2), baseline, "Freq", kInk,
             kWhite, 0.7f, Align::Centre);
    skinText(c, *f.header, static_cast<float>(q.x + q.width / 2), baseline, "Q", kInk, kWhite, 0.7f,
             Align::Centre);
    const float gainWidth = f.header->measure("Gain") + 3.0f + f.unit->measure("dB");
    const float gx = static_cast<float>(gain.x + gain.width / 2) - std::floor(gainWidth / 2.0f);
    skinText(c, *f.header, gx, baseline, "Gain", kInk, kWhite, 0.7f);
    skinText(c, *f.unit, gx + f.header->measure("Gain") + 3.0f, baseline, "dB", kUnitInk, kWhite,
             0.6f);
    captionRow(c, f, kIdHighFreqBox, "High", "Hz");
    captionRow(c, f, kIdLowFreqBox, "Low", "Hz");
    const ControlPlace& mix = place(kIdMixBox);
    engravedHRule(c, 16, kRuleX - 6,
                  (place(kIdLowFreqBox).y + place(kIdLowFreqBox).height + mix.y) / 2 - 1);
  }

  // Output rows.
  captionRow(c, f, kIdMixBox, "Mix", "%");
  captionRow(c, f, kIdOutputBox, "Output", "dB");

  // Level section: threshold box and slider between the two meters, the scale on both sides.
  engravedVRule(c, kRuleX, place(kIdMode).y,
                place(kIdOutputSlider).y + place(kIdOutputSlider).height);
  {
    const ControlPlace& box = place(kIdThresholdBox);
    const ControlPlace& left = place(kIdLevelMeterL);
    const ControlPlace& right = place(kIdLevelMeterR);
    const ControlPlace& slider = place(kIdThresholdSlider);
    skinText(c, *f.caption, static_cast<float>(box.x + box.width / 2), box.y - 3, "Threshold", kInk,
             kWhite, 0.7f, Align::Centre);
    skinText(c, *f.unit, static_cast<float>(box.x + box.width + 4), box.y + 14, "dB", kUnitInk,
             kWhite, 0.6f);
    recess(c, left.x, left.y, left.width, left.height);
    recess(c, right.x, right.y, right.width, right.height);
    // The vertical slider has no track of its own: the panel carries a slot for its pointer.
    const int slotX = slider.x + slider.width / 2 - 1;
    const int top = levelRow(0), bottom = levelRow(-600);
    vLine(c, slotX, top, bottom, kBlack, 0.55f);
    vLine(c, slotX + 1, top, bottom, kBlack, 0.35f);
    vLine(c, slotX + 2, top, bottom, kWhite, 0.7f);
    hLine(c, slotX, slotX + 1, top - 1, kBlack, 0.3f);
    hLine(c, slotX, slotX + 2, bottom + 1, kWhite, 0.7f);
    for (int db = 0; db >= -60; db -= 6) {
      const int y = levelRow(db * 10);
      const bool major = db % 12 == 0;
      const int len = major ? 4 : 3;
      hLine(c, left.x - 2 - len, left.x - 3, y, kInk, 0.9f);
      hLine(c, left.x - 2 - len, left.x - 3, y + 1, kWhite, 0.5f);
      char text[8];
      std::snprintf(text, sizeof text, "%d", db);
      skinText(c, *f.scale, static_cast<float>(left.x - 8), y + 3, text, kUnitInk, kWhite, 0.55f,
               Align::Right);
      // The right-hand figures go without ticks: a tick beside a minus sign reads as a dash.
      skinText(c, *f.scale, static_cast<float>(right.x + right.width + 4), y + 3, text, kUnitInk,
               kWhite, 0.55f, Align::Left);
    }
    const int lrBaseline = left.y + left.height + 12;
    skinText(c, *f.header, static_cast<float>(left.x + left.width / 2), lrBaseline, "L", kInk,
             kWhite, 0.7f, Align::Centre);
    skinText(c, *f.header, static_cast<float>(right.x + right.width / 2), lrBaseline, "R", kInk,
             kWhite, 0.7f, Align::Centre);
    skinText(c, *f.tiny, static_cast<float>(slider.x + slider.width / 2), lrBaseline, "dB",
             kUnitInk, kWhite, 0.6f, Align::Centre);

    // The peak display sits on a pale window: its text is black.
    const ControlPlace& peak = place(kIdPeakDisplay);
    for (int y = peak.y; y < peak.y + peak.height; ++y) {
      const float t = static_cast<float>(y - peak.y) / static_cast<float>(peak.height - 1);
      hLine(c, peak.x, peak.x + peak.width - 1, y, mix(rgb(200, 210, 190), rgb(222, 230, 212), t));
    }
    hLine(c, peak.x, peak.x + peak.width - 1, peak.y, kBlack, 0.12f);
    recess(c, peak.x, peak.y, peak.width, peak.height);

    // Clip lamps with their caption between them.
    const ControlPlace& lamp = place(kIdClipL);
    const ControlPlace& lampR = place(kIdClipR);
    recess(c, lamp.x, lamp.y, lamp.width, lamp.height);
    recess(c, lampR.x, lampR.y, lampR.width, lampR.height);
    skinText(c, *f.tiny, static_cast<float>(slider.x + slider.width / 2), lamp.y + lamp.height + 9,
             "CLIP", kUnitInk, kWhite, 0.6f, Align::Centre);
  }
  return c;
}

// ---- Faces, thumbs and meter strips ----

// A raised key: dark rim, light satin top, a soft drop shadow one pixel down.
Canvas buttonFace(int w, int h, bool pressed) {
  // The layers go from back to front: the shadow reaches the bottom row, the dark rim ends one row
  // above it, and the light top lies one pixel inside the rim. Pixels outside the rounded corners
  // are not painted, so the skin shows through there when the face is composited.
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  fillShape(
      c, 0, 0, w, h, [=](float x, float y) { return inRoundRect(x, y, 0.0f, 1.0f, fw, fh, 3.5f); },
      kBlack, pressed ? 0.18f : 0.38f);
  fillShape(
      c, 0, 0, w, h,
      [=](float x, float y) { return inRoundRect(x, y, 0.0f, 0.0f, fw, fh - 1.0f, 3.0f); },
      rgb(30, 31, 34));
  // Light enough for the dark label; the latched tint turns it a warm gold.
  const Colour top = pressed ? rgb(158, 160, 165) : rgb(244, 244, 242);
  // The pressed face runs from dark at the top to lighter at the bottom, the reverse of the raised
  // one, which makes the key look sunk. The weaker shadow above adds to this.
  const Colour bottom = pressed ? rgb(198, 200, 204) : rgb(196, 198, 202);
  fillShape(
      c, 0, 0, w, h,
      [=](float x, float y) { return inRoundRect(x, y, 1.0f, 1.0f, fw - 1.0f, fh - 2.0f, 2.2f); },
      [=](int, int y) {
        // Stretches the blend over the rows of the top. For a height of 21 these are rows 1 to 18,
        // so row 1 gives 0 and row 18 gives 17 / 17 = 1.
        const float t = static_cast<float>(y - 1) / (fh - 4.0f);
        return mix(top, bottom, std::min(1.0f, std::max(0.0f, t)));
      });
  if (pressed) {
    hLine(c, 2, w - 3, 1, kBlack, 0.22f);
    hLine(c, 2, w - 3, 2, kBlack, 0.08f);
  } else {
    hLine(c, 3, w - 4, 1, kWhite, 0.9f);
    hLine(c, 2, w - 3, h - 3, kBlack, 0.10f);
  }
  return c;
}

// A recessed value window, lighter at the bottom where the light falls in.
Canvas editFace() {
  const ControlPlace& p = place(kIdWahBox);
  const int w = p.width, h = p.height;
  Canvas c(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  fillShape(
      c, 0, 0, w, h, [=](float x, float y) { return inRoundRect(x, y, 0.0f, 0.0f, fw, fh, 3.0f); },
      kWhite, 0.75f);
  fillShape(
      c, 0, 0, w, h,
      [=](float x, float y) { return inRoundRect(x, y, 0.0f, 0.0f, fw, fh - 1.0f, 3.0f); },
      rgb(74, 76, 80));
  fillShape(
      c, 0, 0, w, h,
      [=](float x, float y) { return inRoundRect(x, y, 1.0f, 1.0f, fw - 1.0f, fh - 2.0f, 2.2f); },
      [=](int, int y) {
        const float t = static_cast<float>(y - 1) / (fh - 4.0f);
        return mix(rgb(222, 224, 220), rgb(246, 246, 242), std::min(1.0f, t));
      });
  hLine(c, 2, w - 3, 1, kBlack, 0.20f);
  vLine(c, 1, 2, h - 4, kBlack, 0.10f);
  return c;
}

// Fader cap 26 x 13 with a centre index line and a 3-pixel soft shadow right and below.
Canvas horizontalThumb() {
  const int w = 29, h = 16, bw = 26, bh = 13;
  // The image is 3 pixels wider and higher than the cap to hold the shadow. The shadow is laid
  // down first over the whole image and the cap is then painted on a copy of it.
  Canvas shadowMask(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance outside the body moved by (1, 1); fades to nothing three pixels out.
      const float dx = std::max(0.0f, std::max(1.0f - static_cast<float>(x),
                                               static_cast<float>(x) - static_cast<float>(bw)));
      const float dy = std::max(0.0f, std::max(1.0f - static_cast<float>(y),
                                               static_cast<float>(y) - static_cast<float>(bh)));
      const float d = std::sqrt(dx * dx + dy * dy);
      // The squared fall-off is strongest next to the body and flattens outwards: 0.42 at distance
      // 0, about 0.11 at 1.75, and nothing from 3.5 on.
      const float a = d >= 3.5f ? 0.0f : 0.42f * (1.0f - d / 3.5f) * (1.0f - d / 3.5f);
      shadowMask.set(x, y, kBlack, a);
    }
  Canvas c = shadowMask;
  const float fbw = static_cast<float>(bw), fbh = static_cast<float>(bh);
  fillShape(
      c, 0, 0, bw, bh,
      [=](float x, float y) { return inRoundRect(x, y, 0.0f, 0.0f, fbw, fbh, 1.6f); },
      rgb(36, 37, 40));
  fillShape(
      c, 0, 0, bw, bh,
      [=](float x, float y) { return inRoundRect(x, y, 1.0f, 1.0f, fbw - 1.0f, fbh - 1.0f, 1.0f); },
      [=](int x, int y) {
        const float t = static_cast<float>(y - 1) / (fbh - 3.0f);
        Colour col = mix(rgb(244, 244, 242), rgb(170, 172, 176), std::min(1.0f, t));
        // A faint ridge on each side of the index line gives the cap some shape.
        if (x == 6 || x == 19) col = scale(col, 0.93f);
        return col;
      });
  // The corners of the body stay opaque: only the shadow is soft.
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      // The fourth value of a pixel is its alpha. A corner pixel that is still partly clear is
      // blended with a mid grey according to that alpha and made opaque: at alpha 0 it becomes the
      // plain grey, and close to 1 it keeps its own colour.
      float* p = c.at(x, y);
      if (p[3] < 1.0f) {
        const Colour under = c.colour(x, y);
        c.set(x, y, mix(rgb(110, 112, 116), under, p[3]), 1.0f);
      }
    }
  hLine(c, 2, bw - 3, 1, kWhite, 0.85f);
  // The dark line in column 12 is the pointing edge. makePreview adds the same 12 when it places
  // the scale ticks, so moving this line means moving the ticks as well.
  vLine(c, 12, 2, bh - 3, rgb(30, 31, 34), 0.95f);
  vLine(c, 13, 2, bh - 3, kAmber, 0.9f);
  return c;
}

// A double-ended pointer that marks the threshold on both meters.
Canvas verticalThumb() {
  // The outline uses rows 1 to 12 and its shadow is the same shape one row lower, ending exactly
  // at the height of 13. The point lies at 6.5, the middle of the image, so the pointer's centre
  // row is the one that marks the level. makePreview subtracts the same 13 to get the slider's
  // travel.
  const int w = 18, h = 13;
  Canvas c(w, h);
  const std::vector<std::pair<float, float>> outline = {
      {0.0f, 6.5f}, {4.5f, 1.0f}, {13.5f, 1.0f}, {18.0f, 6.5f}, {13.5f, 12.0f}, {4.5f, 12.0f}};
  std::vector<std::pair<float, float>> shadow;
  for (auto [x, y] : outline) shadow.push_back({x, y + 1.0f});
  std::vector<std::pair<float, float>> inner = {{1.6f, 6.5f},  {5.1f, 2.1f},   {12.9f, 2.1f},
                                                {16.4f, 6.5f}, {12.9f, 10.9f}, {5.1f, 10.9f}};
  fillShape(
      c, 0, 0, w, h, [&](float x, float y) { return inPolygon(x, y, shadow); }, kBlack, 0.3f);
  fillShape(
      c, 0, 0, w, h, [&](float x, float y) { return inPolygon(x, y, outline); }, rgb(34, 35, 38));
  fillShape(
      c, 0, 0, w, h, [&](float x, float y) { return inPolygon(x, y, inner); },
      [](int, int y) {
        return mix(rgb(246, 246, 244), rgb(168, 170, 174),
                   std::min(1.0f, static_cast<float>(y - 2) / 8.0f));
      });
  hLine(c, 2, 15, 6, rgb(30, 31, 34), 0.95f);
  hLine(c, 4, 13, 7, kAmber, 0.85f);
  return c;
}

// Gives the colour of a meter row, from 0 at the bottom to 1 at the top, by blending between the
// two stops around it. For 0.79, halfway between 0.74 and 0.84, the result is an even mix of
// yellow and orange. Values above 1 get the last colour. The stops must stay in rising order, and
// the final return must follow if their number changes.
Colour ledColour(float f) {
  struct Stop {
    float at;
    Colour c;
  };
  static const Stop stops[] = {{0.0f, rgb(24, 176, 64)},   {0.58f, rgb(96, 214, 48)},
                               {0.74f, rgb(246, 214, 36)}, {0.84f, rgb(255, 150, 24)},
                               {0.90f, rgb(246, 58, 32)},  {1.0f, rgb(236, 32, 32)}};
  for (size_t i = 1; i < sizeof stops / sizeof stops[0]; ++i)
    if (f <= stops[i].at)
      return mix(stops[i - 1].c, stops[i].c,
                 (f - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
  return stops[5].c;
}

// Frame shared by the lit and unlit images of a meter, so only the inner field changes.
void meterFrame(Canvas& c) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const bool outer = x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1;
      c.set(x, y, outer ? rgb(16, 17, 19) : rgb(30, 31, 34), 1.0f);
    }
}

Canvas verticalMeter(bool lit) {
  const ControlPlace& p = place(kIdLevelMeterL);
  Canvas c(p.width, p.height);
  meterFrame(c);
  const int n = p.height - 4;
  const float shade[] = {0.72f, 0.9f, 1.0f, 1.06f, 1.06f, 1.0f, 0.9f, 0.72f};
  for (int y = 2; y <= n + 1; ++y) {
    const float f = static_cast<float>(n + 1 - y) / static_cast<float>(n - 1);
    const bool gap = (n + 1 - y) % 4 == 3;
    const Colour led = ledColour(f);
    for (int x = 2; x < p.width - 2; ++x) {
      const float s = shade[std::min(7, x - 2)];
      Colour col = lit ? scale(led, s * (gap ? 0.62f : 1.0f))
                       : mix(rgb(36, 38, 40), led, gap ? 0.08f : 0.17f);
      if (!lit) col = scale(col, s);
      c.set(x, y, col, 1.0f);
    }
  }
  return c;
}

Canvas horizontalMeter(bool lit) {
  const ControlPlace& p = place(kIdPositionMeter);
  Canvas c(p.width, p.height);
  meterFrame(c);
  const float shade[] = {0.75f, 0.92f, 1.04f, 1.08f, 1.04f, 0.98f, 0.9f, 0.76f};
  const int inner = p.height - 4;
  for (int y = 2; y < p.height - 2; ++y) {
    const float s = shade[std::min(7, (y - 2) * 8 / inner)];
    for (int x = 2; x < p.width - 2; ++x) {
      Colour col = lit ? mix(rgb(40, 120, 236), rgb(150, 206, 255), y >= 4 && y <= 6 ? 0.55f : 0.0f)
                       : rgb(50, 53, 58);
      c.set(x, y, scale(col, s), 1.0f);
    }
  }
  if (!lit) {
    // Faint graduation every tenth of the sweep, where the marker's centre column falls.
    for (int k = 0; k <= 10; ++k) {
      const int travel = p.width - 7;
      const int x = 3 + static_cast<int>(std::floor(static_cast<double>(k * travel) / 10.0 + 0.5));
      const float a = (k % 5 == 0) ? 0.30f : 0.16f;
      vLine(c, x, 2, 3, kWhite, a);
      vLine(c, x, p.height - 4, p.height - 3, kWhite, a);
    }
  }
  return c;
}

// ---- Clip lamps ----

Canvas clipLamp(const Canvas& skin, int state) {
  const ControlPlace& p = place(kIdClipL);
  Canvas c(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) c.set(x, y, skin.colour(p.x + x, p.y + y), 1.0f);
  const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
  fillShape(
      c, 0, 0, p.width, p.height,
      [=](float x, float y) { return inRoundRect(x, y, 0.0f, 0.0f, w, h, 2.5f); }, rgb(22, 23, 25));
  const Colour body[] = {rgb(66, 68, 72), rgb(150, 30, 26), rgb(255, 58, 40)};
  const Colour hot[] = {rgb(96, 98, 102), rgb(196, 60, 48), rgb(255, 196, 170)};
  fillShape(
      c, 0, 0, p.width, p.height,
      [=](float x, float y) { return inRoundRect(x, y, 1.0f, 1.0f, w - 1.0f, h - 1.0f, 2.0f); },
      [&](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f - w / 2.0f) / (w / 2.0f);
        const float dy = (static_cast<float>(y) + 0.5f - h / 2.0f) / (h / 2.0f);
        const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        return mix(hot[state], body[state], d);
      });
  hLine(c, 3, p.width - 4, 1, kWhite, state == 2 ? 0.55f : 0.30f);
  return c;
}

// ---- 16-colour art ----

const std::vector<PaletteEntry> kVgaPalette = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// Maps a letter of the drawings to its index in kVgaPalette. A letter without a case counts as
// clear, so a typing slip shows up as a hole and not as an error. Magenta is a real index here;
// cycleMarkCanvas is what treats it as see-through.
int paletteIndex(char ch) {
  switch (ch) {
    case 'K':
      return 0;  // black
    case 'r':
      return 1;  // dark red
    case 'o':
      return 3;  // olive (dark yellow)
    case 's':
      return 7;  // silver
    case 'g':
      return 8;  // grey
    case 'R':
      return 9;  // red
    case 'Y':
      return 11;  // yellow
    case 'M':
      return 13;  // magenta
    case 'W':
      return 15;  // white
    default:
      return -1;  // clear
  }
}

// Flattens a drawing row by row from the top, with -1 for clear pixels. The row lengths are not
// checked here: main hands the results on as 16 by 16 icons, so a drawing needs 16 rows of 16
// letters.
std::vector<int> pixelArt(const std::vector<std::string>& rows) {
  std::vector<int> out;
  for (const std::string& row : rows)
    for (char ch : row) out.push_back(paletteIndex(ch));
  return out;
}

// clang-format off
// The mode button's cycle mark: a black circular arrow, grey where its edge is soft.
const std::vector<std::string> kCycleMark = {
    "MMMMMMM",
    "MMMMMMM",
    "MMgKKgM",
    "MgKggKM",
    "KKMMKKK",
    "KgMMgKg",
    "KMMMMMM",
    "KgMMMgM",
    "gKggKKM",
    "MgKKgMM",
    "MMMMMMM",
};

// The plug-in's own icon: a band-pass peak on a small display.
const std::vector<std::string> kIconPlugin = {
    "..KKKKKKKKKKKK..",
    ".KWsssssssssssK.",
    "KsKKKKKKKKKKKKsK",
    "KsKKKKKKKKKKKKsK",
    "KsKKKKKYYKKKKKsK",
    "KsKKKKYKKYKKKKsK",
    "KsKKKKYKKYKKKKsK",
    "KsKKKYKKKKYKKKsK",
    "KsKKKYKKKKYKKKsK",
    "KsKKYKKKKKKYKKsK",
    "KsYYKKKKKKKKYYsK",
    "KsKKKKKKKKKKKKsK",
    "KsggggggggggggsK",
    "KsKKKKKKKKKKKKsK",
    ".KssssssssssggK.",
    "..KKKKKKKKKKKK..",
};

// A preset: a yellow lightning bolt.
const std::vector<std::string> kIconPreset = {
    "................",
    ".........KKKKK..",
    "........KYYYYK..",
    ".......KYYYYK...",
    "......KYYYYK....",
    ".....KYYYYK.....",
    "....KYYYYYKKKK..",
    "...KYYYYYYYYYK..",
    "...KKKKKYYYYK...",
    ".......KYYYK....",
    "......KYYYK.....",
    ".....KYYK.......",
    "....KYYK........",
    "....KYK.........",
    "...KK...........",
    "................",
};

// A bank: a closed folder, and an open one while it is selected.
const std::vector<std::string> kIconBankClosed = {
    "................",
    "................",
    "..KKKKK.........",
    ".KYYYYYK........",
    "KYWWWWWYKKKKKKK.",
    "KYYYYYYYYYYYYoK.",
    "KYYYYYYYYYYYYoK.",
    "KYYYYYYYYYYYYoK.",
    "KYYYYYYYYYYYYoK.",
    "KYYYYYYYYYYYYoK.",
    "KYYYYYYYYYYYYoK.",
    "KYYYYYYYYYYYYoK.",
    "KooooooooooooooK",
    ".KKKKKKKKKKKKKKK",
    "................",
    "................",
};

const std::vector<std::string> kIconBankOpen = {
    "................",
    "................",
    "..KKKKK.........",
    ".KoooooK........",
    "KoooooooKKKKKK..",
    "KoooooooooooooK.",
    "KooKKKKKKKKKKKKK",
    "KoKYWWWWWWWWWWYK",
    "KoKYYYYYYYYYYYK.",
    "KKYYYYYYYYYYYYK.",
    "KKYYYYYYYYYYYK..",
    "KYYYYYYYYYYYYK..",
    "KYYYYYYYYYYYK...",
    "KKKKKKKKKKKKK...",
    "................",
    "................",
};
// clang-format on

// ---- The preview: every control drawn at its place, as the editor shows it when it opens ----

int thumbOffset(int value, int minimum, int maximum, int travel) {
  // Adding half the range before dividing rounds to the nearest pixel. For 120 in 1 to 300 with a
  // travel of 100, 11900 / 299 would be cut to 39, while 12049 / 299 gives 40. An empty range
  // yields 0, and the value is expected to lie within its limits.
  const int range = maximum - minimum;
  if (range == 0) return 0;
  return ((value - minimum) * travel + range / 2) / range;
}

void previewLabel(Canvas& c, const Fonts& f, const ControlPlace& p, const char* text,
                  bool leftAligned) {
  // Centres the text line by the parity of the inner height: a button 21 high has 17 inner rows,
  // so the text starts at p.y + 4 and its baseline is p.y + 15. Left-aligned labels leave the
  // right end free for an arrow or the cycle mark.
  const int top = p.y + 2 + ((p.height - 4) % 2 ? 2 : 1);
  const int baseline = top + 11;
  if (leftAligned)
    drawText(c, *f.toolkit, static_cast<float>(p.x + 5), baseline, text, rgb(64, 64, 64));
  else
    drawText(c, *f.toolkit, static_cast<float>(p.x + p.width / 2), baseline, text, rgb(64, 64, 64),
             Align::Centre);
}

Canvas makePreview(const Canvas& skin, const Fonts& f, const std::map<int, Canvas>& raw,
                   const Canvas& lampOff, const Canvas& cycle) {
  Canvas c = skin;
  struct Button {
    int id;
    const char* label;
  };
  const Button buttons[] = {{kIdBypass, "Bypass"}, {kIdUndo, "Undo"},   {kIdSetup, "Setup A"},
                            {kIdSetupMenu, ""},    {kIdReset, "Reset"}, {kIdPresets, "Presets"},
                            {kIdHelp, "?"},        {kIdMode, "Auto"}};
  for (const Button& b : buttons) {
    const ControlPlace& p = place(b.id);
    composite(c, raw.at(p.image1), p.x, p.y);
    const bool arrow = b.id == kIdSetupMenu || b.id == kIdPresets;
    const bool cycleMark = b.id == kIdMode;
    previewLabel(c, f, p, b.label, arrow || cycleMark);
    const int r = p.x + p.width - 2, t = p.y + 2 + 2;
    if (arrow) {
      hLine(c, r - 10, r - 4, t + 5, rgb(64, 64, 64));
      hLine(c, r - 9, r - 5, t + 6, rgb(64, 64, 64));
      hLine(c, r - 8, r - 6, t + 7, rgb(64, 64, 64));
      c.set(r - 7, t + 8, rgb(64, 64, 64));
    }
    if (cycleMark) composite(c, cycle, r - 10, t + 1);
  }

  struct Box {
    int id;
    const char* text;
  };
  const Box boxes[] = {{kIdWahBox, "50"},         {kIdTempoBox, "120"},     {kIdAttackBox, "200"},
                       {kIdReleaseBox, "300"},    {kIdHighFreqBox, "2020"}, {kIdHighQBox, "2.5"},
                       {kIdHighGainBox, "-2.0"},  {kIdLowFreqBox, "784"},   {kIdLowQBox, "7.4"},
                       {kIdLowGainBox, "-1.1"},   {kIdMixBox, "100"},       {kIdOutputBox, "12.0"},
                       {kIdThresholdBox, "-20.0"}};
  for (const Box& b : boxes) {
    const ControlPlace& p = place(b.id);
    composite(c, raw.at(p.image1), p.x, p.y);
    const float right = static_cast<float>(p.x + p.width - 5);
    const int baseline = p.y + 4 + 11;
    drawText(c, *f.toolkit, right + 1, baseline + 1, b.text, rgb(197, 199, 203), Align::Right);
    drawText(c, *f.toolkit, right, baseline, b.text, rgb(64, 65, 69), Align::Right);
  }

  struct Slider {
    int id, value, minimum, maximum, ticks;
  };
  const Slider sliders[] = {{kIdWahSlider, 50, 0, 100, 10},
                            {kIdTempoSlider, 120, 1, 300, 20},
                            {kIdAttackSlider, 200, 10, 1000, 50},
                            {kIdReleaseSlider, 300, 10, 2000, 100},
                            {kIdHighFreqSlider, 2020, 100, 4000, 500},
                            {kIdLowFreqSlider, 784, 100, 4000, 500},
                            {kIdMixSlider, 100, 0, 100, 10},
                            {kIdOutputSlider, 120, 0, 360, 30}};
  for (const Slider& s : sliders) {
    const ControlPlace& p = place(s.id);
    const int travel = p.width - 29;
    const int trackY = p.y + (p.height - 4) / 2 - 2;
    hLine(c, p.x + 4, p.x + p.width - 6, trackY, rgb(32, 32, 32));
    hLine(c, p.x + 4, p.x + p.width - 6, trackY + 1, rgb(32, 32, 32));
    std::vector<int> ticks;
    for (int v = s.minimum; v <= s.maximum; v += s.ticks) ticks.push_back(v);
    ticks.push_back(s.maximum);
    for (int v : ticks) {
      const int x = p.x + 12 + thumbOffset(v, s.minimum, s.maximum, travel);
      const bool major = v == s.minimum || v == 0 || v == s.maximum;
      if (major)
        vLine(c, x, p.y + p.height - 10, p.y + p.height - 6, rgb(80, 80, 80));
      else
        vLine(c, x, p.y + p.height - 8, p.y + p.height - 6, rgb(136, 136, 136));
    }
    composite(c, raw.at(p.image1), p.x + thumbOffset(s.value, s.minimum, s.maximum, travel), p.y);
  }
  {
    const ControlPlace& p = place(kIdThresholdSlider);
    const int offset = thumbOffset(-200, -600, 0, p.height - 13);
    composite(c, raw.at(p.image1), p.x, p.y + p.height - 13 - offset);
  }

  // Meters: a level and a held peak on each side, the sweep marker part-way up.
  const auto pos = [](int v, int minimum, int maximum, int n) {
    return static_cast<int>(std::floor(
        static_cast<double>((v - minimum) * n) / static_cast<double>(maximum - minimum) + 0.5));
  };
  struct Level {
    int id, level, peak;
  };
  for (const Level& m : {Level{kIdLevelMeterL, -150, -90}, Level{kIdLevelMeterR, -190, -120}}) {
    const ControlPlace& p = place(m.id);
    const Canvas& unlit = raw.at(p.image1);
    const Canvas& lit = raw.at(p.image2);
    composite(c, unlit, p.x, p.y);
    const int n = p.height - 4;
    const int g = std::max(0, n - pos(m.level, -600, 0, n));
    const int gp = std::max(0, n - pos(m.peak, -600, 0, n));
    for (int y = 0; y < p.height; ++y) {
      const bool on = (y >= g + 2 && y <= n + 1) || y == gp + 2 || y == gp + 3;
      if (!on) continue;
      for (int x = 0; x < p.width; ++x) c.set(p.x + x, p.y + y, lit.colour(x, y));
    }
  }
  {
    const ControlPlace& p = place(kIdPositionMeter);
    composite(c, raw.at(p.image1), p.x, p.y);
    const int mark = pos(420, 0, 1000, p.width - 7);
    const Canvas& lit = raw.at(p.image2);
    for (int y = 0; y < p.height; ++y)
      for (int x = mark + 2; x <= mark + 4; ++x) c.set(p.x + x, p.y + y, lit.colour(x, y));
  }
  for (int id : {kIdClipL, kIdClipR}) {
    const ControlPlace& p = place(id);
    composite(c, lampOff, p.x, p.y);
  }
  {
    const ControlPlace& p = place(kIdPeakDisplay);
    const std::string left = "-9.0", right = "-12.0";
    const float lw = f.peak->measure(left), rw = f.peak->measure(right);
    const int blanks = std::max(1, static_cast<int>((47.0f - lw - rw) / 3.0f));
    const std::string text = left + std::string(static_cast<size_t>(blanks), ' ') + right;
    drawText(c, *f.peak, static_cast<float>(p.x + p.width / 2), p.y + 9, text, kBlack,
             Align::Centre);
  }
  return c;
}

Canvas cycleMarkCanvas() {
  // Turns the drawing into a canvas for the preview, leaving magenta pixels clear so that the
  // button shows through. Its letters must map to real palette entries, since the index is used
  // without a check, and its 11 rows of 7 must match the sizes here and in the bitmap that main
  // writes.
  Canvas c(7, 11);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 7; ++x) {
      const int idx = paletteIndex(kCycleMark[static_cast<size_t>(y)][static_cast<size_t>(x)]);
      if (idx == 13) continue;
      const PaletteEntry e = kVgaPalette[static_cast<size_t>(idx)];
      c.set(x, y, rgb(e.r, e.g, e.b), 1.0f);
    }
  return c;
}

// Unlike the canvas version, this keeps magenta as an ordinary colour index, because the bitmap
// has no alpha.
std::vector<uint8_t> cycleMarkIndices() {
  std::vector<uint8_t> out;
  for (const std::string& row : kCycleMark)
    for (char ch : row) out.push_back(static_cast<uint8_t>(paletteIndex(ch)));
  return out;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when an exception is caught and 0 on success. Files are
// written as soon as they are ready, so a run that stops halfway leaves a mix of new and old
// artwork; run it again before using the folder.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: artgen <art folder> <preview.png> <font folder>\n");
    return 2;
  }
  const std::string out = argv[1];
  try {
    const Fonts fonts = loadFonts(argv[3]);

    // The skin comes before the lamps and the preview because both take pixels from it.
    const Canvas skin = makeSkin(fonts);
    writeFile(out + "/skin.bmp", bmp24Bytes(skin));

    // The resource id does double duty: it names the file, as in raw plus the number, and it is
    // the key by which the preview finds a control's image. A new image must be entered here to be
    // written and to appear in the preview.
    std::map<int, Canvas> raw;
    raw[IDR_EDIT_FACE] = editFace();
    raw[IDR_HSLIDER_THUMB] = horizontalThumb();
    raw[IDR_BTN15_NORMAL] = buttonFace(15, 21, false);
    raw[IDR_BTN15_PRESSED] = buttonFace(15, 21, true);
    raw[IDR_BTN24_NORMAL] = buttonFace(24, 21, false);
    raw[IDR_BTN24_PRESSED] = buttonFace(24, 21, true);
    raw[IDR_BTN50_NORMAL] = buttonFace(50, 21, false);
    raw[IDR_BTN50_PRESSED] = buttonFace(50, 21, true);
    raw[IDR_BTN61_NORMAL] = buttonFace(61, 21, false);
    raw[IDR_BTN61_PRESSED] = buttonFace(61, 21, true);
    raw[IDR_BTN76_NORMAL] = buttonFace(76, 21, false);
    raw[IDR_BTN76_PRESSED] = buttonFace(76, 21, true);
    raw[IDR_VMETER_UNLIT] = verticalMeter(false);
    raw[IDR_VMETER_LIT] = verticalMeter(true);
    raw[IDR_HMETER_UNLIT] = horizontalMeter(false);
    raw[IDR_HMETER_LIT] = horizontalMeter(true);
    raw[IDR_VSLIDER_THUMB] = verticalThumb();
    for (const auto& [id, image] : raw) {
      // Room for the fixed parts and the longest int: 4 + 11 + 4 characters and the terminator
      // make 20.
      char name[32];
      std::snprintf(name, sizeof name, "/raw%d.raw", id);
      writeFile(out + name, rawImageBytes(image));
    }

    const Canvas lampOff = clipLamp(skin, 0);
    writeFile(out + "/clip_off.bmp", bmp24Bytes(lampOff));
    writeFile(out + "/clip_held.bmp", bmp24Bytes(clipLamp(skin, 1)));
    writeFile(out + "/clip_lit.bmp", bmp24Bytes(clipLamp(skin, 2)));
    writeFile(out + "/cycle_mark.bmp", bmp4Bytes(7, 11, cycleMarkIndices(), kVgaPalette));

    writeFile(out + "/plugin.ico", ico4Bytes(16, pixelArt(kIconPlugin), kVgaPalette));
    writeFile(out + "/preset.ico", ico4Bytes(16, pixelArt(kIconPreset), kVgaPalette));
    writeFile(out + "/bank_open.ico", ico4Bytes(16, pixelArt(kIconBankOpen), kVgaPalette));
    writeFile(out + "/bank_closed.ico", ico4Bytes(16, pixelArt(kIconBankClosed), kVgaPalette));

    // Comes last because it needs the skin, the whole map of images and the unlit lamp.
    writeFile(argv[2], pngBytes(makePreview(skin, fonts, raw, lampOff, cycleMarkCanvas())));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
