// The toolkit's resource loaders against the artwork bound into the built plug-in library.
#include <gtest/gtest.h>

#include <cstring>

#include "controls/toolkit.h"
#include "resources/resource_ids.h"

namespace {

// Builds the full path of the library beside the test executable, so the loader does not search
// elsewhere for it. Returns null on failure; otherwise the caller must free the module.
HMODULE loadPlugin() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut short.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) return nullptr;
  // The limit is the room left after the last backslash, terminator included.
  lstrcpynA(slash + 1, "kvWahwahVST.dll", static_cast<int>(MAX_PATH - (slash + 1 - path)));
  return LoadLibraryA(path);
}

TEST(PluginResources, SkinAndCycleMarkLoad) {
  HMODULE plugin = loadPlugin();
  ASSERT_NE(plugin, nullptr);
  struct Case {
    int id, width, height;
    bool palette;
  } cases[] = {{IDB_SKIN, 428, 328, false},
               {IDB_CYCLE_MARK, 7, 11, true},
               {IDB_CLIP_OFF, 12, 9, false},
               {IDB_CLIP_LIT, 12, 9, false}};
  for (const auto& c : cases) {
    // Reset for each case, so the palette check reflects this load alone.
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadSkinBitmap(plugin, c.id, &palette);
    ASSERT_NE(bitmap, nullptr) << c.id;
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, c.width) << c.id;
    EXPECT_EQ(info.bmHeight, c.height) << c.id;
    EXPECT_EQ(palette != nullptr, c.palette) << c.id;
    // The caller owns both the bitmap and the palette.
    if (palette != nullptr) DeleteObject(palette);
    DeleteObject(bitmap);
  }
  FreeLibrary(plugin);
}

TEST(PluginResources, RawImagesHaveTheirSize) {
  HMODULE plugin = loadPlugin();
  ASSERT_NE(plugin, nullptr);
  struct Case {
    int first, last, width, height;
  } cases[] = {{120, 120, 40, 21},  {121, 121, 29, 16}, {122, 123, 15, 21}, {124, 125, 24, 21},
               {126, 127, 50, 21},  {128, 129, 61, 21}, {130, 131, 76, 21}, {132, 133, 12, 144},
               {134, 135, 154, 12}, {136, 136, 18, 13}};
  // Ids in one range share a size, at 4 bytes a pixel: 76 x 21 gives 6384 bytes. The images are
  // not freed, as they are only pointed to.
  for (const auto& c : cases) {
    for (int id = c.first; id <= c.last; ++id) {
      DWORD size = 0;
      const RawImage* image = FindRawImage(plugin, id, &size);
      ASSERT_NE(image, nullptr) << id;
      EXPECT_EQ(size, static_cast<DWORD>(c.width * c.height * 4)) << id;
      // The same pixels every time: pointed to, never copied.
      EXPECT_EQ(FindRawImage(plugin, id), image) << id;
    }
  }
  // One past the last id in the table: a missing image is reported as null.
  EXPECT_EQ(FindRawImage(plugin, 137), nullptr);
  FreeLibrary(plugin);
}

}  // namespace
