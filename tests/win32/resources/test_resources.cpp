// Loads the built plug-in library and checks that every resource the editor and the preset
// dialogs rely on is there, with the size and format the drawing code assumes.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor_layout.h"
#include "resource_ids.h"

namespace {

// Takes the running program's own path, cuts it after the last backslash and puts the DLL's name
// there, so the library must lie beside the test program. GetModuleFileNameA returns 0 on failure
// and the full buffer size when the path was cut off, and both end in null. The copy is limited to
// the room left after the slash, terminator included. The handle goes into the fixture's shared
// module_, from which the tests below read their resources.
HMODULE loadPlugin() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  char* slash = std::strrchr(path, '\\');
  if (!slash) return nullptr;
  lstrcpynA(slash + 1, "kvWahwahVST.dll", static_cast<int>(MAX_PATH - (slash + 1 - path)));
  return LoadLibraryExA(path, nullptr, 0);
}

// The library is loaded once for the whole suite and its handle shared by the tests. They only
// read from it, so their order doesn't matter.
class Resources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = loadPlugin();
    // Registers the tree view's window class. The preset manager's template contains a
    // SysTreeView32 control, and a dialog can't be created while the class of one of its controls
    // is unknown.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
  }
  static void TearDownTestSuite() {
    // The handle is null when loading failed, as the suite is torn down in that case too.
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test searches a null module,
  // which Windows would take to mean the test program itself.
  void SetUp() override { ASSERT_NE(module_, nullptr) << "kvWahwahVST.dll beside the test"; }

  // The bytes of a resource, or an empty vector when it is missing.
  static std::vector<unsigned char> bytes(int id, LPCSTR type) {
    HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (!info) return {};
    HGLOBAL handle = LoadResource(module_, info);
    const auto* data = static_cast<const unsigned char*>(LockResource(handle));
    if (!data) return {};
    // The locked data belongs to the loaded module and needs no release. The copy lets callers
    // keep the bytes in a vector of their own.
    return std::vector<unsigned char>(data, data + SizeofResource(module_, info));
  }

  // Static because the suite's set-up and tear-down are static and run outside any fixture object.
  static HMODULE module_;
};

HMODULE Resources::module_ = nullptr;

// ---- Raw RGBT images ----

struct RawSize {
  int id, width, height;
};

// Faces and meter images fill their control: their sizes come from the editor's layout, where
// every control showing the same image must have the same size. Only the slider thumbs are
// smaller than their control.
std::vector<RawSize> rawSizes() {
  std::vector<RawSize> sizes = {{IDR_HSLIDER_THUMB, 29, 16}, {IDR_VSLIDER_THUMB, 18, 13}};
  for (const ControlPlace& c : kControlPlaces) {
    if (c.kind == ControlKind::Slider) continue;
    for (int id : {c.image1, c.image2}) {
      if (id == 0) continue;
      auto same =
          std::find_if(sizes.begin(), sizes.end(), [&](const RawSize& r) { return r.id == id; });
      if (same == sizes.end()) {
        sizes.push_back({id, c.width, c.height});
      } else {
        EXPECT_EQ(same->width, c.width) << "image " << id << " in control " << c.id;
        EXPECT_EQ(same->height, c.height) << "image " << id << " in control " << c.id;
      }
    }
  }
  return sizes;
}

const std::vector<RawSize> kRawSizes = rawSizes();

int rawWidth(int id) {
  for (const RawSize& r : kRawSizes)
    if (r.id == id) return r.width;
  return 0;
}

// Returns a pixel's fourth byte: 0 is solid, 255 lets everything through. For width 29, x 25 and y
// 12 the index is (12 * 29 + 25) * 4 + 3 = 1495. Nothing checks the range, so x and y must lie
// inside the image and width must be its real row length.
int transparency(const std::vector<unsigned char>& image, int width, int x, int y) {
  return image[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

TEST_F(Resources, EveryRawImageIsWidthTimesHeightTimesFour) {
  // Every raw image is a thumb or shown by a control.
  EXPECT_EQ(kRawSizes.size(), static_cast<size_t>(IDR_LAST_RAW_IMAGE - IDR_FIRST_RAW_IMAGE + 1));
  for (const RawSize& r : kRawSizes) {
    HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(r.id), MAKEINTRESOURCEA(10));  // RCDATA
    ASSERT_NE(info, nullptr) << "raw image " << r.id;
    EXPECT_EQ(SizeofResource(module_, info), static_cast<DWORD>(r.width * r.height * 4))
        << "raw image " << r.id;
  }
}

TEST_F(Resources, MeterImagesAreOpaqueThroughout) {
  for (int id : {IDR_VMETER_UNLIT, IDR_VMETER_LIT, IDR_HMETER_UNLIT, IDR_HMETER_LIT}) {
    const std::vector<unsigned char> image = bytes(id, MAKEINTRESOURCEA(10));
    ASSERT_FALSE(image.empty()) << id;
    // Starts at the first pixel's transparency byte and steps a whole pixel at a time, so i / 4 is
    // the pixel's number in the message.
    for (size_t i = 3; i < image.size(); i += 4) ASSERT_EQ(image[i], 0) << id << " pixel " << i / 4;
  }
}

// Where the faces must be solid and where the panel must show through. A swapped transparency
// convention or a face drawn at the wrong size fails here.
struct PixelRule {
  int id, x, y;
  // Opaque means exactly 0, Clear exactly 255, and Soft anything strictly between them.
  enum { Opaque, Clear, Soft } kind;
};

const PixelRule kPixelRules[] = {
    // Thumb: opaque 26 x 13 body, its shadow to the right and below.
    {IDR_HSLIDER_THUMB, 0, 0, PixelRule::Opaque},
    {IDR_HSLIDER_THUMB, 25, 12, PixelRule::Opaque},
    {IDR_HSLIDER_THUMB, 26, 6, PixelRule::Soft},
    {IDR_HSLIDER_THUMB, 12, 13, PixelRule::Soft},
    {IDR_HSLIDER_THUMB, 27, 14, PixelRule::Soft},
    // Pointer: solid in the middle, clear in its corners.
    {IDR_VSLIDER_THUMB, 9, 6, PixelRule::Opaque},
    {IDR_VSLIDER_THUMB, 0, 0, PixelRule::Clear},
    {IDR_VSLIDER_THUMB, 17, 12, PixelRule::Clear},
    // Faces: solid centre, rounded corners that let the panel through, soft beside them.
    {IDR_EDIT_FACE, 20, 10, PixelRule::Opaque},
    {IDR_EDIT_FACE, 0, 0, PixelRule::Clear},
    {IDR_EDIT_FACE, 1, 0, PixelRule::Soft},
    {IDR_BTN76_NORMAL, 38, 10, PixelRule::Opaque},
    {IDR_BTN76_NORMAL, 0, 0, PixelRule::Clear},
    {IDR_BTN76_NORMAL, 1, 0, PixelRule::Soft},
    {IDR_BTN76_PRESSED, 38, 10, PixelRule::Opaque},
    {IDR_BTN15_NORMAL, 7, 10, PixelRule::Opaque},
    {IDR_BTN24_PRESSED, 23, 20, PixelRule::Clear},
    {IDR_BTN24_PRESSED, 0, 1, PixelRule::Soft},
};

TEST_F(Resources, FacesHaveSolidBodiesAndSoftEdges) {
  for (const PixelRule& rule : kPixelRules) {
    const std::vector<unsigned char> image = bytes(rule.id, MAKEINTRESOURCEA(10));
    ASSERT_FALSE(image.empty()) << rule.id;
    const int width = rawWidth(rule.id);
    ASSERT_EQ(image.size() % (static_cast<size_t>(width) * 4), 0u) << rule.id;
    const int t = transparency(image, width, rule.x, rule.y);
    const std::string where =
        std::to_string(rule.id) + " at " + std::to_string(rule.x) + "," + std::to_string(rule.y);
    switch (rule.kind) {
      case PixelRule::Opaque:
        EXPECT_EQ(t, 0) << where;
        break;
      case PixelRule::Clear:
        EXPECT_EQ(t, 255) << where;
        break;
      case PixelRule::Soft:
        EXPECT_GT(t, 0) << where;
        EXPECT_LT(t, 255) << where;
        break;
    }
  }
}

TEST_F(Resources, LitLevelBarRunsFromGreenAtTheBottomToRedAtTheTop) {
  const std::vector<unsigned char> lit = bytes(IDR_VMETER_LIT, MAKEINTRESOURCEA(10));
  // Fatal, since the pixel pointers below are computed without further range checks.
  ASSERT_EQ(lit.size(), 12u * 144u * 4u);
  // Points at the pixel in column 5 of the 12-pixel-wide bar, with red, green and blue at offsets
  // 0, 1 and 2. Row 0 is the top of the image.
  const auto pixel = [&](int y) { return &lit[(static_cast<size_t>(y) * 12 + 5) * 4]; };
  // Rows 134 to 141 mirror rows 2 to 9 of the 144-row bar, so both ends are sampled at the same
  // distance from the edge.
  for (int y = 134; y <= 141; ++y) EXPECT_GT(pixel(y)[1], pixel(y)[0]) << "green at row " << y;
  int brightestRed = 0;
  for (int y = 2; y <= 9; ++y) {
    EXPECT_GT(pixel(y)[0], pixel(y)[1]) << "red at row " << y;
    // Each row only has to be more red than green, which a dark row could also satisfy. The
    // brightest one is kept so that the check after the loop can demand a really lit red.
    brightestRed = std::max(brightestRed, static_cast<int>(pixel(y)[0]));
  }
  EXPECT_GT(brightestRed, 200);
  int yellowRows = 0;
  for (int y = 2; y <= 141; ++y)
    if (pixel(y)[0] > 180 && pixel(y)[1] > 160 && pixel(y)[2] < 100) ++yellowRows;
  // At least five rows must have strong red and green with little blue. A bar that jumped straight
  // from green to red would pass the checks above but fail here.
  EXPECT_GT(yellowRows, 4) << "yellow between the two";
  const std::vector<unsigned char> strip = bytes(IDR_HMETER_LIT, MAKEINTRESOURCEA(10));
  ASSERT_EQ(strip.size(), 154u * 12u * 4u);
  // Row 6, column 77 is about the centre of the 154 x 12 strip, at byte (6 * 154 + 77) * 4 = 4004.
  const unsigned char* mid = &strip[(static_cast<size_t>(6) * 154 + 77) * 4];
  EXPECT_GT(mid[2], mid[0]) << "the lit position strip is blue";
}

// ---- Bitmaps ----

struct BitmapFormat {
  int id, width, height, bits;
};

// The clip lamps' bitmaps fill their control; the skin is the editor's panel.
constexpr ControlPlace clipLamp() {
  for (const ControlPlace& c : kControlPlaces)
    if (c.kind == ControlKind::ClipLamp) return c;
  return {};
}
constexpr ControlPlace kClipLamp = clipLamp();

const BitmapFormat kBitmaps[] = {
    {IDB_SKIN, kEditorWidth, kSkinHeight, 24},
    {IDB_CLIP_OFF, kClipLamp.width, kClipLamp.height, 24},
    {IDB_CLIP_HELD, kClipLamp.width, kClipLamp.height, 24},
    {IDB_CLIP_LIT, kClipLamp.width, kClipLamp.height, 24},
    {IDB_CYCLE_MARK, 7, 11, 4},
};

TEST_F(Resources, BitmapsHaveTheirSizeDepthAndNoSpareColourTable) {
  for (const BitmapFormat& b : kBitmaps) {
    // A bitmap resource has no file header; it starts directly with the BITMAPINFOHEADER.
    const std::vector<unsigned char> data = bytes(b.id, MAKEINTRESOURCEA(2));  // RT_BITMAP
    ASSERT_GE(data.size(), sizeof(BITMAPINFOHEADER)) << "bitmap " << b.id;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data.data(), sizeof h);
    EXPECT_EQ(h.biSize, sizeof(BITMAPINFOHEADER)) << b.id;
    EXPECT_EQ(h.biWidth, b.width) << b.id;
    EXPECT_EQ(h.biHeight, b.height) << b.id << " (positive: rows bottom-up)";
    EXPECT_EQ(h.biBitCount, b.bits) << b.id;
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB)) << b.id;
    // Rows are padded to whole DWORDs. The 7-pixel mark at 4 bits has 28 bits and takes 4 bytes a
    // row; a 12-pixel bitmap at 24 bits has 288 bits and takes 36.
    const size_t stride = ((static_cast<size_t>(b.width) * b.bits + 31) / 32) * 4;
    // Up to 8 bits a pixel, a full colour table of 4-byte entries follows the header: 16 entries,
    // or 64 bytes, at 4 bits. The 24-bit bitmaps must have none.
    const size_t table = b.bits <= 8 ? (size_t{1} << b.bits) * 4 : 0;
    if (b.bits > 8) {
      EXPECT_EQ(h.biClrUsed, 0u) << b.id;
    }
    // The exact total rules out a shortened table as well as trailing bytes. For the cycle mark it
    // is 40 + 64 + 4 * 11 = 148.
    EXPECT_EQ(data.size(), sizeof h + table + stride * b.height) << b.id;

    // Checks that Windows itself accepts the bitmap, beyond the header fields compared above.
    // Width and height 0 without LR_DEFAULTSIZE ask for the resource's own size.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(module_, MAKEINTRESOURCEA(b.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << b.id;
    BITMAP info;
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, b.width);
    EXPECT_EQ(info.bmHeight, b.height);
    DeleteObject(bitmap);
  }
}

TEST_F(Resources, CycleMarkIsBlackAndGreyOnMagenta) {
  const std::vector<unsigned char> data = bytes(IDB_CYCLE_MARK, MAKEINTRESOURCEA(2));
  // Header, 16 palette entries and 11 rows of 4 bytes. The fixed offsets below rest on this
  // layout, so a mismatch must end the test.
  ASSERT_EQ(data.size(), 40u + 64u + 4u * 11u);
  const unsigned char* palette = data.data() + 40;  // blue, green, red, 0
  const unsigned char* bits = palette + 64;
  bool sawBlack = false, sawKey = false;
  for (int row = 0; row < 11; ++row)
    for (int x = 0; x < 7; ++x) {
      const unsigned char packed = bits[row * 4 + x / 2];
      // Two pixels share a byte, the left one in the high half. Pixel 4 is the high half of byte
      // 2, and pixel 5 its low half.
      const int index = x % 2 == 0 ? packed >> 4 : packed & 0x0F;
      const unsigned char* c = palette + index * 4;
      const bool key = c[2] == 255 && c[1] == 0 && c[0] == 255;
      // Equal blue, green and red make a grey, and black counts as one, which is why sawBlack is
      // tested within grey.
      const bool grey = c[0] == c[1] && c[1] == c[2];
      EXPECT_TRUE(key || grey) << "pixel " << x << "," << row;
      sawKey = sawKey || key;
      sawBlack = sawBlack || (grey && c[0] == 0);
    }
  EXPECT_TRUE(sawKey);
  EXPECT_TRUE(sawBlack);
  // Rows are stored bottom-up; the corners lie outside the circle and must be the key.
  const int bottomLeft = bits[0] >> 4, topRight = bits[10 * 4 + 3] >> 4;
  // Both corners must use the same palette index, so the single lookup below answers for both.
  EXPECT_EQ(bottomLeft, topRight);
  const unsigned char* corner = palette + bottomLeft * 4;
  EXPECT_TRUE(corner[2] == 255 && corner[1] == 0 && corner[0] == 255);
}

TEST_F(Resources, SkinLoadsAsADeviceBitmap) {
  const std::vector<unsigned char> data = bytes(IDB_SKIN, MAKEINTRESOURCEA(2));
  ASSERT_FALSE(data.empty());
  const auto* header = reinterpret_cast<const BITMAPINFO*>(data.data());
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &header->bmiHeader, CBM_INIT,
                                  data.data() + header->bmiHeader.biSize, header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  GetObjectA(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, kEditorWidth);
  EXPECT_EQ(info.bmHeight, kSkinHeight);
  DeleteObject(bitmap);
}

// ---- Icons ----

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(Resources, IconsAreSixteenPixelsWithSixteenColours) {
  for (int id : {IDI_PLUGIN, IDI_PRESET, IDI_BANK_OPEN, IDI_BANK_CLOSED}) {
    const std::vector<unsigned char> group = bytes(id, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u + sizeof(GroupIconEntry)) << "icon " << id;
    WORD images = 0;
    // The group starts with three WORDs: reserved, type and the number of images. The count
    // therefore sits at offset 4 and the entries start at 6.
    std::memcpy(&images, group.data() + 4, 2);
    ASSERT_GE(images, 1) << id;
    // With one image the group has exactly 6 + 14 = 20 bytes. The check also keeps the copies in
    // the loop inside the vector.
    ASSERT_EQ(group.size(), 6u + images * sizeof(GroupIconEntry)) << id;
    for (WORD i = 0; i < images; ++i) {
      GroupIconEntry e;
      std::memcpy(&e, group.data() + 6 + i * sizeof e, sizeof e);
      EXPECT_EQ(e.width, 16) << id;
      EXPECT_EQ(e.height, 16) << id;
      EXPECT_EQ(e.colours, 16) << id;
      EXPECT_EQ(e.bits, 4) << id;
    }
    // The group only describes the images; loading one proves that the image data it refers to is
    // present and usable.
    HICON icon =
        static_cast<HICON>(LoadImageA(module_, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
    EXPECT_NE(icon, nullptr) << id;
    if (icon) DestroyIcon(icon);
  }
}

// ---- Dialog templates ----

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kCombo = 0x0085;

struct ItemSpec {
  // Labels use -1, an id they can share because nothing looks them up by it.
  int id;
  WORD atom;           // 0 for a class given by name
  const wchar_t* cls;  // class name when atom is 0
  const wchar_t* text;
  short x, y, cx, cy;
  DWORD required;   // style bits that must be set
  DWORD forbidden;  // style bits that must be clear
};

struct DialogSpec {
  int id;
  short cx, cy;
  // In the template's own order, because the template test compares item by item and not by id.
  std::vector<ItemSpec> items;
};

// WS_TABSTOP is expected on the static labels too, since they are listed with the same style.
constexpr DWORD kCommon = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kEditStyle = kCommon | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kEditForbidden = ES_MULTILINE | ES_READONLY;

// Positions and sizes are in dialog units, not pixels. Adding, removing or moving a control in a
// template means changing the same place in its list here, and exactly one button of each dialog,
// IDOK, is required to be the default.
const DialogSpec kDialogs[] = {
    {IDD_PRESET_MANAGER,
     200,
     180,
     {
         {IDC_PRESET_TREE, 0, L"SysTreeView32", L"Tree1", 6, 7, 137, 167,
          kCommon | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_DISABLEDRAGDROP |
              TVS_SHOWSELALWAYS,
          TVS_LINESATROOT | TVS_EDITLABELS},
         {IDC_PRESET_ADD, kButton, nullptr, L"增加", 151, 6, 42, 14, kCommon, BS_DEFPUSHBUTTON},
         {IDC_PRESET_UPDATE, kButton, nullptr, L"更新", 151, 24, 42, 14, kCommon, BS_DEFPUSHBUTTON},
         {IDC_PRESET_RENAME, kButton, nullptr, L"重命名", 151, 41, 42, 14, kCommon,
          BS_DEFPUSHBUTTON},
         {IDC_PRESET_DELETE, kButton, nullptr, L"删除", 151, 59, 42, 14, kCommon, BS_DEFPUSHBUTTON},
         {IDC_PRESET_IMPORT, kButton, nullptr, L"导入", 151, 90, 42, 14, kCommon, BS_DEFPUSHBUTTON},
         {IDC_PRESET_EXPORT, kButton, nullptr, L"导出", 151, 107, 42, 14, kCommon,
          BS_DEFPUSHBUTTON},
         {IDOK, kButton, nullptr, L"保存", 151, 142, 42, 14, kCommon | BS_DEFPUSHBUTTON, 0},
         {IDC_PRESET_CANCEL, kButton, nullptr, L"取消", 151, 160, 42, 14, kCommon,
          BS_DEFPUSHBUTTON},
     }},
    {IDD_ADD_PRESET,
     200,
     65,
     {
         {IDC_PRESET_NAME, kEdit, nullptr, L"", 51, 7, 142, 12, kEditStyle, kEditForbidden},
         {IDC_PRESET_BANK, kCombo, nullptr, L"", 51, 24, 142, 57,
          kCommon | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL,
          CBS_SIMPLE},  // low bits exactly CBS_DROPDOWN
         {IDOK, kButton, nullptr, L"增加", 104, 44, 42, 14, kCommon | BS_DEFPUSHBUTTON, 0},
         {IDCANCEL, kButton, nullptr, L"取消", 151, 44, 42, 14, kCommon, BS_DEFPUSHBUTTON},
         {-1, kStatic, nullptr, L"预置名字:", 7, 9, 42, 8, kCommon, 0},
         {-1, kStatic, nullptr, L"加入库中:", 7, 26, 42, 8, kCommon, 0},
     }},
    {IDD_RENAME,
     200,
     47,
     {
         {IDC_PRESET_NAME, kEdit, nullptr, L"", 48, 7, 145, 12, kEditStyle, kEditForbidden},
         {IDOK, kButton, nullptr, L"重命名", 104, 27, 42, 14, kCommon | BS_DEFPUSHBUTTON, 0},
         {IDCANCEL, kButton, nullptr, L"取消", 151, 27, 42, 14, kCommon, BS_DEFPUSHBUTTON},
         {-1, kStatic, nullptr, L"新的名字:", 7, 9, 37, 8, kCommon, 0},
     }},
    {IDD_NEW_BANK,
     200,
     47,
     {
         {IDC_PRESET_BANK, kEdit, nullptr, L"", 46, 7, 147, 12, kEditStyle, kEditForbidden},
         {IDOK, kButton, nullptr, L"创建", 104, 27, 42, 14, kCommon | BS_DEFPUSHBUTTON, 0},
         {IDCANCEL, kButton, nullptr, L"取消", 151, 27, 42, 14, kCommon, BS_DEFPUSHBUTTON},
         {-1, kStatic, nullptr, L"新的库名:", 7, 9, 36, 8, kCommon, 0},
     }},
};

// Reads the classic DLGTEMPLATE layout: a header, three strings or ordinals (menu, class, title),
// the font, then DWORD-aligned items.
class TemplateReader {
 public:
  // Keeps a reference to the bytes, so the vector must outlive the reader.
  explicit TemplateReader(const std::vector<unsigned char>& data) : data_(data) {}
  // Turns false at the first read past the end and never recovers, so one check after a series of
  // reads covers them all.
  bool ok() const { return ok_; }
  // Gives 0 when fewer than four bytes are left, as copy() then leaves v alone.
  DWORD dword() {
    DWORD v = 0;
    copy(&v, 4);
    return v;
  }
  WORD word() {
    WORD v = 0;
    copy(&v, 2);
    return v;
  }
  // Signed, as coordinates in a template may be negative.
  short coordinate() { return static_cast<short>(word()); }
  // A string, or an ordinal reported through *ordinal (0 when it was a string).
  std::wstring stringOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    // A first word of 0xFFFF announces an ordinal in the next word. Anything else is already the
    // first character, or the terminator of an empty string.
    const WORD first = word();
    if (first == 0xFFFF) {
      *ordinal = word();
      return L"";
    }
    std::wstring s;
    // Ends at the terminator or when the data runs out, so a string without a terminator can't
    // loop for ever.
    for (WORD ch = first; ok_ && ch != 0; ch = word()) s.push_back(static_cast<wchar_t>(ch));
    return s;
  }
  // Rounds up to a multiple of 4 counted from the template's start: 30 becomes 32, and 32 stays.
  // The result may lie past the end, which the next read reports.
  void alignToDword() { offset_ = (offset_ + 3) & ~size_t{3}; }

 private:
  void copy(void* out, size_t n) {
    // All or nothing: a read that doesn't fit takes no bytes and doesn't move the offset.
    if (offset_ + n > data_.size()) {
      ok_ = false;
      return;
    }
    std::memcpy(out, data_.data() + offset_, n);
    offset_ += n;
  }
  const std::vector<unsigned char>& data_;
  size_t offset_ = 0;
  bool ok_ = true;
};

TEST_F(Resources, DialogTemplatesHaveTheirUnitsStylesIdsAndCaptions) {
  for (const DialogSpec& d : kDialogs) {
    SCOPED_TRACE("dialog " + std::to_string(d.id));
    const std::vector<unsigned char> data = bytes(d.id, MAKEINTRESOURCEA(5));  // RT_DIALOG
    ASSERT_FALSE(data.empty());
    TemplateReader r(data);
    // Either layout will do: the classic one, or the extended one that starts with version 1
    // and the signature 0xFFFF.
    const DWORD first = r.dword();
    // Version 1 and signature 0xFFFF, two little-endian words, read together as 0xFFFF0001. A
    // classic template has its style in this place.
    const bool extended = first == 0xFFFF0001u;
    DWORD style = first;
    if (extended) {
      r.dword();  // help id
      r.dword();  // extended style
      style = r.dword();
    } else {
      r.dword();  // extended style
    }
    // Only the listed bits are compared; others may be set freely. DS_SETFONT has to be there
    // because the font fields are read unconditionally below.
    EXPECT_EQ(style & (DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT),
              static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
    const WORD count = r.word();
    // The dialog's x and y are skipped but must be read to reach its size.
    r.coordinate();
    r.coordinate();
    EXPECT_EQ(r.coordinate(), d.cx);
    EXPECT_EQ(r.coordinate(), d.cy);
    WORD ordinal;
    r.stringOrOrdinal(&ordinal);  // menu
    r.stringOrOrdinal(&ordinal);  // class
    EXPECT_EQ(r.stringOrOrdinal(&ordinal), L"") << "the caption is set when the dialog opens";
    EXPECT_EQ(r.word(), 8) << "point size";
    if (extended) {
      r.word();  // weight
      r.word();  // italic, character set
    }
    EXPECT_EQ(r.stringOrOrdinal(&ordinal), L"MS Sans Serif");
    // Fatal, since the loop reads one item for each expected entry and a different count would
    // pair them wrongly.
    ASSERT_EQ(count, d.items.size());
    for (const ItemSpec& want : d.items) {
      SCOPED_TRACE("item " + std::to_string(want.id));
      // The strings before an item have any length, so its start must be realigned each time.
      r.alignToDword();
      if (extended) r.dword();  // help id
      // Classic items give the style first, extended ones the extended style first.
      const DWORD firstStyle = r.dword(), secondStyle = r.dword();
      const DWORD itemStyle = extended ? secondStyle : firstStyle;
      const short x = r.coordinate(), y = r.coordinate(), cx = r.coordinate(), cy = r.coordinate();
      // The id takes four bytes in the extended layout and two in the classic one. Narrowing to
      // short turns both 0xFFFFFFFF and 0xFFFF into the -1 used for labels.
      const short id = static_cast<short>(extended ? r.dword() : r.word());
      WORD atom;
      const std::wstring cls = r.stringOrOrdinal(&atom);
      WORD textOrdinal;
      const std::wstring text = r.stringOrOrdinal(&textOrdinal);
      const WORD extra = r.word();
      // Checked after the item's last read and before any comparison, so that zeros from a short
      // read aren't reported as wrong values.
      ASSERT_TRUE(r.ok());
      // Creation data would follow this count, and the reader doesn't skip any. A nonzero count
      // would misplace the next item, so the test stops.
      ASSERT_EQ(extra, 0);
      EXPECT_EQ(id, want.id);
      EXPECT_EQ(atom, want.atom);
      // A predefined class is stored as an atom and already compared above; only a class given by
      // name has a string to compare.
      if (!want.atom) {
        EXPECT_EQ(lstrcmpiW(cls.c_str(), want.cls), 0) << "class names ignore case";
      }
      EXPECT_TRUE(text == want.text) << "caption differs";
      EXPECT_EQ(x, want.x);
      EXPECT_EQ(y, want.y);
      EXPECT_EQ(cx, want.cx);
      EXPECT_EQ(cy, want.cy);
      EXPECT_EQ(itemStyle & want.required, want.required) << std::hex << itemStyle;
      EXPECT_EQ(itemStyle & want.forbidden, 0u) << std::hex << itemStyle;
    }
  }
}

// FALSE for each message leaves the handling to the dialog manager, so the controls keep the
// captions from the template.
INT_PTR CALLBACK quietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(Resources, DialogsOpenWithTheirControlsAndChineseCaptions) {
  for (const DialogSpec& d : kDialogs) {
    SCOPED_TRACE("dialog " + std::to_string(d.id));
    // Creates the dialog modeless, so no message loop is needed. The wide functions here and below
    // keep the Chinese captions independent of the system's ANSI code page.
    HWND dialog = CreateDialogParamW(module_, MAKEINTRESOURCEW(d.id), nullptr, quietDialog, 0);
    ASSERT_NE(dialog, nullptr);
    for (const ItemSpec& want : d.items) {
      // Labels share -1, so GetDlgItem couldn't tell them apart; their text is checked in the
      // template test.
      if (want.id < 0) continue;
      HWND item = GetDlgItem(dialog, want.id);
      ASSERT_NE(item, nullptr) << want.id;
      if (want.atom == kButton) {
        wchar_t text[64] = {};
        GetWindowTextW(item, text, 64);
        EXPECT_TRUE(std::wstring(text) == want.text) << want.id;
      }
    }
    DestroyWindow(dialog);
  }
}

// ---- Menu and version ----

TEST_F(Resources, ContextMenuListsAddUpdateRenameDelete) {
  HMENU menu = LoadMenuA(module_, MAKEINTRESOURCEA(IDM_PRESET_CONTEXT));
  ASSERT_NE(menu, nullptr);
  // A menu resource loads as a bar, and the shortcut menu is its first submenu.
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  struct Entry {
    UINT id;
    const char* text;
  };
  const Entry entries[] = {{IDC_PRESET_ADD, "Add..."},
                           {IDC_PRESET_UPDATE, "Update..."},
                           {IDC_PRESET_RENAME, "Rename..."},
                           {IDC_PRESET_DELETE, "Delete"}};
  ASSERT_EQ(GetMenuItemCount(popup), 4);
  for (int i = 0; i < 4; ++i) {
    // The order counts as well as the ids, since entries are matched by position.
    EXPECT_EQ(GetMenuItemID(popup, i), entries[i].id);
    char text[32] = {};
    GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, entries[i].text);
  }
  // Destroys the submenu along with the bar, so popup needs no call of its own.
  DestroyMenu(menu);
}

TEST_F(Resources, VersionRecordNamesTheLibrary) {
  const std::vector<unsigned char> data = bytes(1, MAKEINTRESOURCEA(16));  // RT_VERSION
  ASSERT_GT(data.size(), 64u);
  // The signature 0xFEEF04BD in the little-endian order in which it is stored.
  const unsigned char signature[] = {0xBD, 0x04, 0xEF, 0xFE};  // VS_FIXEDFILEINFO
  bool found = false;
  // Written as i + 4 <= size so that the comparison never reads past the last byte.
  for (size_t i = 0; i + 4 <= data.size() && !found; ++i)
    found = std::memcmp(&data[i], signature, 4) == 0;
  EXPECT_TRUE(found);
  const std::wstring name = L"kvWahwahVST.dll";
  const auto* wide = reinterpret_cast<const wchar_t*>(data.data());
  // The length is passed explicitly because the record is full of zero characters, at the first of
  // which a plain conversion would stop. Its strings are UTF-16 at even offsets, so reading the
  // whole record as wide characters finds them.
  const std::wstring all(wide, data.size() / 2);
  EXPECT_NE(all.find(name), std::wstring::npos);
}

}  // namespace
