// A small floating-point RGBA canvas with the few drawing operations the artwork needs.
// Colours are straight (not premultiplied) 0..255 floats; alpha is 0..1 (1 = opaque).
// Everything here is deterministic: no clock, no system random source, fixed sample grids.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Colour {
  float r = 0, g = 0, b = 0;
};

inline Colour rgb(float r, float g, float b) { return Colour{r, g, b}; }
Colour mix(Colour a, Colour b, float t);
Colour scale(Colour c, float f);

struct Canvas {
  int width = 0, height = 0;
  std::vector<float> px;  // r, g, b, a per pixel, rows top to bottom

  Canvas() = default;
  Canvas(int w, int h, Colour fill = {}, float alpha = 0.0f);

  float* at(int x, int y) { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
  const float* at(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Source-over with straight alpha.
  void blend(int x, int y, Colour c, float alpha);
  void set(int x, int y, Colour c, float alpha = 1.0f);
  Colour colour(int x, int y) const;
  float alpha(int x, int y) const { return at(x, y)[3]; }
};

// Coverage of a shape given as an inside test, sampled on a 4 x 4 grid per pixel.
using InsideTest = std::function<bool(float x, float y)>;
void fillShape(Canvas& c, int x0, int y0, int x1, int y1, const InsideTest& inside,
               const std::function<Colour(int x, int y)>& paint, float alpha = 1.0f);
void fillShape(Canvas& c, int x0, int y0, int x1, int y1, const InsideTest& inside, Colour col,
               float alpha = 1.0f);

// Signed-distance style tests.
bool inRoundRect(float x, float y, float left, float top, float right, float bottom, float radius);
bool inPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts);

void fillRect(Canvas& c, int x, int y, int w, int h, Colour col, float alpha = 1.0f);
void hLine(Canvas& c, int x0, int x1, int y, Colour col, float alpha = 1.0f);  // x1 inclusive
void vLine(Canvas& c, int x, int y0, int y1, Colour col, float alpha = 1.0f);  // y1 inclusive

// Composites src over dst at (x, y).
void composite(Canvas& dst, const Canvas& src, int x, int y);

// Reproducible pseudo-random numbers (splitmix64).
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed) {}
  uint64_t next();
  float uniform();  // [0, 1)
};

// Text through FreeType. A font is a face file at one pixel size.
class Font {
 public:
  Font(const std::string& path, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Advance width of the text in pixels (with kerning and extra tracking per glyph gap).
  float measure(const std::string& text, float tracking = 0.0f) const;
  int ascender() const;
  // Draws with the baseline at y and the pen starting at x.
  void draw(Canvas& c, float x, int y, const std::string& text, Colour col, float alpha = 1.0f,
            float tracking = 0.0f) const;

 private:
  struct Impl;
  Impl* impl_;
};

enum class Align { Left, Centre, Right };
// x is the left edge, the centre or the right edge of the text, by align.
void drawText(Canvas& c, const Font& f, float x, int baseline, const std::string& text, Colour col,
              Align align = Align::Left, float alpha = 1.0f, float tracking = 0.0f);
// Engraved into a surface: a light edge one pixel below the dark letters.
void drawEngraved(Canvas& c, const Font& f, float x, int baseline, const std::string& text,
                  Colour ink, Colour light, float lightAlpha, Align align = Align::Left,
                  float tracking = 0.0f);

}  // namespace artgen
