#include <cstdlib>
#include <new>

#include "controls/dib.h"
#include "controls/pixel_blend.h"
#include "controls/toolkit.h"

// Returns a screen-compatible bitmap the caller must delete, or null. The palette, if asked for,
// is also the caller's to delete; it is null on every failure and for images above 8 bits per
// pixel, which have no palette built.
HBITMAP LoadSkinBitmap(HINSTANCE instance, int id, HPALETTE* palette) {
  if (palette != nullptr) *palette = nullptr;
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(instance, found);
  const DWORD size = SizeofResource(instance, found);
  auto* info = loaded != nullptr ? static_cast<const BITMAPINFO*>(LockResource(loaded)) : nullptr;
  if (info == nullptr || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // The header's own size locates everything after it, so it must cover the fields read here and
  // fit in the resource. The older 12-byte core header is turned away by this test.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size) return nullptr;

  DWORD colours = 0;
  // A colour count of 0 means the full table for the depth: 256 entries at 8 bits, 16 at 4 bits.
  if (header.biBitCount <= 8) {
    colours = header.biClrUsed != 0 ? header.biClrUsed : (1u << header.biBitCount);
  }
  // A plain header with bit fields keeps its three masks where the colour table would be.
  const DWORD masks =
      (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) ? 12 : 0;
  // Pixels follow the header, masks and colour table. A 40-byte header at 8 bits with a full table
  // gives 40 + 0 + 256 x 4 = 1064.
  const DWORD bitsOffset = header.biSize + masks + colours * sizeof(RGBQUAD);
  if (bitsOffset > size) return nullptr;
  const void* bits = reinterpret_cast<const BYTE*>(info) + bitsOffset;

  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  HPALETTE created = nullptr;
  if (header.biBitCount <= 8) {
    // A logical palette of the image's own colours, so a palette screen shows them right.
    const DWORD entries = 1u << header.biBitCount;
    // Zeroed memory leaves the entries beyond a short colour table black. LOGPALETTE already holds
    // one entry, so the block has one to spare.
    auto* logical = static_cast<LOGPALETTE*>(
        std::calloc(1, sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY)));
    if (logical != nullptr) {
      logical->palVersion = 0x300;
      logical->palNumEntries = static_cast<WORD>(entries);
      for (DWORD i = 0; i < entries && i < colours; ++i) {
        logical->palPalEntry[i].peRed = info->bmiColors[i].rgbRed;
        logical->palPalEntry[i].peGreen = info->bmiColors[i].rgbGreen;
        logical->palPalEntry[i].peBlue = info->bmiColors[i].rgbBlue;
      }
      created = CreatePalette(logical);
      std::free(logical);
    }
    // The palette has to be realized in the screen context before CreateDIBitmap matches colours
    // through it. Failing to make one is not fatal: the bitmap is still created and the caller
    // gets a null palette.
    if (created != nullptr) {
      SelectPalette(screen, created, FALSE);
      RealizePalette(screen);
    }
  }
  HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, bits, info, DIB_RGB_COLORS);
  // A palette cannot be deleted properly while selected, so the default one goes back before the
  // context is released or the palette freed.
  if (created != nullptr)
    SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  ReleaseDC(nullptr, screen);
  if (bitmap == nullptr) {
    if (created != nullptr) DeleteObject(created);
    return nullptr;
  }
  // Without an out parameter nobody could free the palette later, so it is deleted here.
  if (palette != nullptr) {
    *palette = created;
  } else if (created != nullptr) {
    DeleteObject(created);
  }
  return bitmap;
}

// The result points into the module's resource data: it is never freed and is valid while the
// module stays loaded. The data has no header, so the byte count is the caller's one means of
// checking it against the expected width x height x 4.
const RawImage* FindRawImage(HINSTANCE instance, int id, DWORD* sizeBytes) {
  if (sizeBytes != nullptr) *sizeBytes = 0;
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(instance, found);
  if (loaded == nullptr) return nullptr;
  if (sizeBytes != nullptr) *sizeBytes = SizeofResource(instance, found);
  return static_cast<const RawImage*>(LockResource(loaded));
}

// The end point is not drawn: from x 0 to x 10 covers pixels 0 to 9. The old pen is restored first
// because a selected pen cannot be deleted.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  if (pen == nullptr) return;
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Converts the window's screen rectangle to the parent's client coordinates, treating the RECT as
// two corner points.
RECT GetRectInParent(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  HWND parent = GetParent(window);
  // MapWindowPoints also handles a right-to-left parent.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

namespace {

// Reads a rectangle of dc back as 32-bit top-down pixels, lets `blend` change them and writes
// them back in one operation. The rectangle goes through a DIB section of its own, so this works
// for any destination the caller hands in.
template <class Blend>
void withPixels(HDC dc, int x, int y, int width, int height, Blend blend) {
  BITMAPINFO bi = TopDownDibInfo(width, height);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section == nullptr || bits == nullptr) {
    if (section != nullptr) DeleteObject(section);
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  if (memory != nullptr) {
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    GdiFlush();
    blend(static_cast<std::uint8_t*>(bits));
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(section);
}

}  // namespace

// The image must hold width x height pixels, since its rows are stepped by the drawn width. Tint 0
// draws the image's own colours; tint mode 0 tints all of it, another mode leaves a border
// untinted.
void BlendImage(HDC dc, int x, int y, int width, int height, const RawImage* image, int opacity,
                std::uint32_t tint, int tintMode) {
  if (width <= 0 || height <= 0 || image == nullptr) return;
  withPixels(dc, x, y, width, height, [&](std::uint8_t* pixels) {
    blendImagePixels(pixels, width, height, image, opacity, tint, tintMode);
  });
}

// Draws part of a larger image at full opacity. The image width is the row stride of the source
// and may differ from the drawn width; 0 means they are equal.
void BlendImageRect(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                    const RawImage* image, int imageWidth) {
  if (width <= 0 || height <= 0 || image == nullptr) return;
  withPixels(dc, x, y, width, height, [&](std::uint8_t* pixels) {
    blendImageRectPixels(pixels, width, height, sourceX, sourceY, image, imageWidth);
  });
}

// Copies a bitmap except for pixels of the key colour, where the destination shows through. The
// picture is assembled off screen and reaches the destination in one copy; if a needed GDI object
// cannot be made, the destination stays as it was. The bitmap must not be selected into another
// context during the call.
void TransparentBlit(HDC dc, int x, int y, HBITMAP bitmap, int sourceX, int sourceY, int width,
                     int height, COLORREF keyColour) {
  if (bitmap == nullptr || width <= 0 || height <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  HDC mask = CreateCompatibleDC(dc);
  HDC result = CreateCompatibleDC(dc);
  HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, nullptr);
  HBITMAP resultBitmap = CreateCompatibleBitmap(dc, width, height);
  if (source != nullptr && mask != nullptr && result != nullptr && maskBitmap != nullptr &&
      resultBitmap != nullptr) {
    HGDIOBJ oldSource = SelectObject(source, bitmap);
    HGDIOBJ oldMask = SelectObject(mask, maskBitmap);
    HGDIOBJ oldResult = SelectObject(result, resultBitmap);
    // Mask: 1 where the source is the key colour.
    SetBkColor(source, keyColour);
    BitBlt(mask, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
    // Mask bits expand to white (1) and black (0) in a colour context.
    SetBkColor(result, RGB(255, 255, 255));
    SetTextColor(result, RGB(0, 0, 0));
    // result = (destination AND mask) OR (source AND NOT mask)
    BitBlt(result, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
    // Blacks out the key-coloured pixels and leaves the others as they are, so the later OR can
    // fill the gaps with destination pixels.
    BitBlt(result, 0, 0, width, height, mask, 0, 0, 0x00220326 /* DSna */);
    HDC keep = CreateCompatibleDC(dc);
    HBITMAP keepBitmap = CreateCompatibleBitmap(dc, width, height);
    if (keep != nullptr && keepBitmap != nullptr) {
      HGDIOBJ oldKeep = SelectObject(keep, keepBitmap);
      SetBkColor(keep, RGB(255, 255, 255));
      SetTextColor(keep, RGB(0, 0, 0));
      BitBlt(keep, 0, 0, width, height, dc, x, y, SRCCOPY);
      // The opposite cut: the destination survives where the mask is white and turns black
      // elsewhere. For a key pixel the OR below yields 0 OR destination; for another pixel, source
      // OR 0.
      BitBlt(keep, 0, 0, width, height, mask, 0, 0, SRCAND);
      BitBlt(result, 0, 0, width, height, keep, 0, 0, SRCPAINT);
      BitBlt(dc, x, y, width, height, result, 0, 0, SRCCOPY);
      SelectObject(keep, oldKeep);
    }
    if (keep != nullptr) DeleteDC(keep);
    if (keepBitmap != nullptr) DeleteObject(keepBitmap);
    SelectObject(source, oldSource);
    SelectObject(mask, oldMask);
    SelectObject(result, oldResult);
  }
  if (resultBitmap != nullptr) DeleteObject(resultBitmap);
  if (maskBitmap != nullptr) DeleteObject(maskBitmap);
  if (result != nullptr) DeleteDC(result);
  if (mask != nullptr) DeleteDC(mask);
  if (source != nullptr) DeleteDC(source);
}

namespace {

// Right and bottom are exclusive, as in any RECT: for 0, 0, 10, 5 the far edges lie at x 9 and y
// 4. The bottom and right edges are drawn last, so the top-right and bottom-left corners take
// their colour.
void frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  // Lines leave out their end point, so each edge runs one pixel past the corner it ends in.
  DrawLine(dc, r.left, r.top, r.right, r.top, topLeft);
  DrawLine(dc, r.left, r.top, r.left, r.bottom, topLeft);
  DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
  DrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
}

}  // namespace

void DrawFocusFrame(HDC dc, const RECT& rect) {
  frame(dc, rect, RGB(144, 144, 144), RGB(144, 144, 144));
}

void DrawEditFocusFrame(HDC dc, const RECT& rect) {
  frame(dc, rect, RGB(225, 0, 0), RGB(200, 0, 0));
}

// The flag tells the caller whether to delete the font after use. It is true just for a font made
// here; the stock font, used at 96 dpi and when creation fails, needs no deletion.
HFONT ToolkitFont(HDC dc, bool* created) {
  if (created != nullptr) *created = false;
  if (GetDeviceCaps(dc, LOGPIXELSY) == 96) {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  HFONT font = CreateFontA(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  if (font == nullptr) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (created != nullptr) *created = true;
  return font;
}

// The skin is laid out in the parent's client coordinates. Copying from the window's own position
// there makes the background continue the parent's picture without a seam.
void DrawSkinBackground(HDC dc, HWND window, HBITMAP skin) {
  if (skin == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  if (source == nullptr) return;
  HGDIOBJ old = SelectObject(source, skin);
  const RECT place = GetRectInParent(window);
  RECT client{};
  GetClientRect(window, &client);
  BitBlt(dc, 0, 0, client.right, client.bottom, source, place.left, place.top, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}
