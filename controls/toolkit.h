// The control toolkit's public operations: skin and raw image resources, the drawing primitives
// every control shares, and the registration of the seven window classes.
#pragma once

#include <windows.h>

#include "controls/control_messages.h"

// Converts bitmap resource `id` to a bitmap compatible with the screen. For an image with a colour
// table, *palette receives a logical palette the caller deletes with the bitmap; otherwise null.
// Returns null when the resource is missing.
HBITMAP LoadSkinBitmap(HINSTANCE instance, int id, HPALETTE* palette);

// First pixel of raw image resource `id`, or null. The pixels stay in the loaded module: never
// copied, never freed. `sizeBytes`, when given, receives the resource's size (0 when missing).
const RawImage* FindRawImage(HINSTANCE instance, int id, DWORD* sizeBytes = nullptr);

// Solid one-pixel line; the end point is not drawn.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);

// The window's rectangle in its parent's client coordinates.
RECT GetRectInParent(HWND window);

// Blends a width x height raw image over (x, y). opacity 255 keeps the image's own transparency;
// tint 0 for none; tintMode 1 leaves the two left and top, and the right and bottom, edge pixels
// untinted.
void BlendImage(HDC dc, int x, int y, int width, int height, const RawImage* image, int opacity,
                std::uint32_t tint, int tintMode);

// Blends the width x height part at (sourceX, sourceY) of an image whose rows are imageWidth
// pixels (0: width) over (x, y), opacity 255, no tint.
void BlendImageRect(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                    const RawImage* image, int imageWidth);

// Copies a bitmap region, leaving the destination where the source pixel equals keyColour.
void TransparentBlit(HDC dc, int x, int y, HBITMAP bitmap, int sourceX, int sourceY, int width,
                     int height, COLORREF keyColour);

// One-pixel frames on the outermost pixels of rect.
void DrawFocusFrame(HDC dc, const RECT& rect);
void DrawEditFocusFrame(HDC dc, const RECT& rect);

// The stock GUI font at 96 dpi, otherwise a created "Arial" 14 / 400 that the caller deletes
// (*created tells which).
HFONT ToolkitFont(HDC dc, bool* created);

// Copies the skin under `window` (its rectangle in the parent) to (0, 0) of dc.
void DrawSkinBackground(HDC dc, HWND window, HBITMAP skin);

// The seven window classes, registered for the plug-in's module instance.
void RegisterControlClasses();
void UnregisterControlClasses();

// Destroys the open in-place editor, if any, abandoning what was typed.
void CloseInPlaceEditor();
// The open in-place editor of the process, or null.
HWND GetInPlaceEditor();
