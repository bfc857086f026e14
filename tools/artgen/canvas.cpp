/*
 * Paints into a float RGBA buffer. Shapes, lines, copied canvases and glyphs all end in
 * Canvas::blend, which clips to the canvas and composites one pixel at a time, so later calls land
 * on top of earlier ones. Shapes come in as inside tests and become partial coverage, which scales
 * the alpha handed to blend. Measuring and drawing text share one pen walk, so aligned text fits
 * the width that was measured.
 */
#include "canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

Colour mix(Colour a, Colour b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, float f) { return Colour{c.r * f, c.g * f, c.b * f}; }

Canvas::Canvas(int w, int h, Colour fill, float alpha)
    : width(w), height(h), px(static_cast<size_t>(w) * h * 4) {
  // Uses set, not blend: blend returns early at alpha 0 and would leave the fill colour unstored.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) set(x, y, fill, alpha);
}

void Canvas::set(int x, int y, Colour c, float a) {
  if (!inside(x, y)) return;
  float* p = at(x, y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = a;
}

// No bounds check here, unlike set and blend: the caller must pass a pixel inside the canvas.
Colour Canvas::colour(int x, int y) const {
  const float* p = at(x, y);
  return Colour{p[0], p[1], p[2]};
}

void Canvas::blend(int x, int y, Colour c, float a) {
  if (!inside(x, y) || a <= 0.0f) return;
  if (a > 1.0f) a = 1.0f;
  float* p = at(x, y);
  const float da = p[3];
  // Colours are stored unpremultiplied, so the weighted sum is divided by the new alpha. White at
  // 0.5 over black at 0.5 gives oa = 0.75, kd = 0.25 and a channel of 127.5 / 0.75 = 170.
  const float oa = a + da * (1.0f - a);
  if (oa <= 0.0f) return;
  const float kd = da * (1.0f - a);
  p[0] = (c.r * a + p[0] * kd) / oa;
  p[1] = (c.g * a + p[1] * kd) / oa;
  p[2] = (c.b * a + p[2] * kd) / oa;
  p[3] = oa;
}

void fillShape(Canvas& c, int x0, int y0, int x1, int y1, const InsideTest& inside,
               const std::function<Colour(int, int)>& paint, float alpha) {
  // x1 and y1 are exclusive. With a vertical edge at x = 10.5, pixel 10 has its samples at 10.625
  // and 10.875 inside, so 8 of 16 hit and it gets half the alpha.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f))
            ++hits;
      if (hits) c.blend(x, y, paint(x, y), alpha * static_cast<float>(hits) / 16.0f);
    }
  }
}

void fillShape(Canvas& c, int x0, int y0, int x1, int y1, const InsideTest& inside, Colour col,
               float alpha) {
  fillShape(
      c, x0, y0, x1, y1, inside, [col](int, int) { return col; }, alpha);
}

bool inRoundRect(float x, float y, float left, float top, float right, float bottom, float radius) {
  if (x < left || x >= right || y < top || y >= bottom) return false;
  // Finds the nearest point of the rectangle shrunk by the radius; only near a corner do both dx
  // and dy differ from zero. For a 0..10 square with radius 3, (1, 1) gives 8 <= 9 and is inside.
  // The radius must not exceed half the shorter side, since std::clamp needs ordered limits.
  const float cx = std::clamp(x, left + radius, right - radius);
  const float cy = std::clamp(y, top + radius, bottom - radius);
  const float dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

bool inPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
  bool in = false;
  // Even-odd rule: each edge crossed to the right of the point flips the result. j starts at the
  // last vertex to include the closing edge; an empty list never enters the loop.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const float xi = pts[i].first, yi = pts[i].second;
    const float xj = pts[j].first, yj = pts[j].second;
    // The first test skips horizontal edges, so the division never sees yj == yi, and it counts a
    // vertex shared by two edges consistently.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

void fillRect(Canvas& c, int x, int y, int w, int h, Colour col, float alpha) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) c.blend(i, j, col, alpha);
}

void hLine(Canvas& c, int x0, int x1, int y, Colour col, float alpha) {
  for (int x = x0; x <= x1; ++x) c.blend(x, y, col, alpha);
}

void vLine(Canvas& c, int x, int y0, int y1, Colour col, float alpha) {
  for (int y = y0; y <= y1; ++y) c.blend(x, y, col, alpha);
}

// The offset may be negative or run past dst; blend drops the pixels that fall outside.
void composite(Canvas& dst, const Canvas& src, int x, int y) {
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i) dst.blend(x + i, y + j, src.colour(i, j), src.alpha(i, j));
}

uint64_t Random::next() {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly. More bits could round up to 1.0.
float Random::uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

Font::Font(const std::string& path, int pixelSize) : impl_(new Impl) {
  if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType init failed");
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0)
    throw std::runtime_error("cannot open font " + path);
  FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
}

Font::~Font() {
  // The face belongs to the library, so it is released first.
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
  delete impl_;
}

// FreeType metrics are in 1/64 pixel: 832 becomes 13.
int Font::ascender() const { return static_cast<int>(impl_->face->size->metrics.ascender >> 6); }

namespace {

// The artwork's texts are ASCII; anything else is taken byte by byte.
template <typename Fn>
void walkGlyphs(FT_Face face, const std::string& text, float tracking, Fn&& fn) {
  // Calls fn with the pen position before each loaded glyph, then once with a null slot and the
  // final pen. The slot is reused by the next load, so fn must finish with it before returning.
  float pen = 0.0f;
  FT_UInt previous = 0;
  for (unsigned char ch : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k);
      pen += static_cast<float>(k.x) / 64.0f;
    }
    // Added before a glyph rather than after it, so no tracking trails the text.
    if (previous) pen += tracking;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) continue;
    fn(pen, face->glyph);
    pen += static_cast<float>(face->glyph->advance.x) / 64.0f;
    previous = glyph;
  }
  fn(pen, nullptr);
}

}  // namespace

float Font::measure(const std::string& text, float tracking) const {
  float width = 0.0f;
  walkGlyphs(impl_->face, text, tracking, [&](float pen, FT_GlyphSlot slot) {
    if (!slot) width = pen;
  });
  return width;
}

void Font::draw(Canvas& c, float x, int y, const std::string& text, Colour col, float alpha,
                float tracking) const {
  walkGlyphs(impl_->face, text, tracking, [&](float pen, FT_GlyphSlot slot) {
    if (!slot) return;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    // The pen stays fractional and each glyph is rounded on its own, so rounding errors do not add
    // up along the text.
    const int gx = static_cast<int>(std::floor(x + pen + 0.5f)) + slot->bitmap_left;
    // bitmap_top counts upwards from the baseline while canvas rows count downwards.
    const int gy = y - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned column = 0; column < bm.width; ++column) {
        const unsigned char v =
            bm.buffer[static_cast<int>(row) * bm.pitch + static_cast<int>(column)];
        if (!v) continue;
        // A slight gamma keeps small dark letters from looking thin on a light panel.
        const float cover = std::pow(static_cast<float>(v) / 255.0f, 0.8f);
        // Half coverage, v = 128, comes out at about 0.58 here.
        c.blend(gx + static_cast<int>(column), gy + static_cast<int>(row), col, alpha * cover);
      }
    }
  });
}

void drawText(Canvas& c, const Font& f, float x, int baseline, const std::string& text, Colour col,
              Align align, float alpha, float tracking) {
  const float w = f.measure(text, tracking);
  if (align == Align::Centre) x -= std::floor(w / 2.0f + 0.5f);
  if (align == Align::Right) x -= w;
  f.draw(c, x, baseline, text, col, alpha, tracking);
}

void drawEngraved(Canvas& c, const Font& f, float x, int baseline, const std::string& text,
                  Colour ink, Colour light, float lightAlpha, Align align, float tracking) {
  // The light copy goes first so that the dark letters cover all but its lower edge.
  drawText(c, f, x, baseline + 1, text, light, align, lightAlpha, tracking);
  drawText(c, f, x, baseline, text, ink, align, 1.0f, tracking);
}

}  // namespace artgen
