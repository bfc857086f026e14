// The preset library's platform binding under Wine: registry values, the file's location,
// atomic replacement, message boxes and the PRESET_CAPTURE request.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "class_id.h"
#include "modal_ui.h"
#include "preset_capture.h"
#include "preset_library.h"
#include "preset_location.h"
#include "std_file_store.h"
#include "win32_preset_services.h"

namespace presets {
namespace {

// A class identifier of the tests' own, so that nothing registered for the plug-in is touched.
constexpr const char* kTestKey = "SOFTWARE\\Classes\\CLSID\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

// Exercises the Win32 services behind the preset library on real registry keys, files, message
// boxes and windows. RegistryKey owns a scratch key for the length of a test, and its values steer
// where the preset file is looked for. The file tests work in a folder of their own under the temp
// path and remove it at the end. BoxAnswer presses a button in a blocking message box from within
// the same thread.
class RegistryKey {
 public:
  // On failure key_ stays null, which the tests check through ok() before they go on.
  RegistryKey() {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
  }
  ~RegistryKey() {
    RegCloseKey(key_);
    // Removes the subkeys too, so values such as InProcserver32 do not leak into the next test.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestKey);
  }
  // A null sub writes to the scratch key itself, and a null name writes the key's default value.
  // The ASSERT leaves only this function, not the calling test.
  void set(const char* sub, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY target = key_;
    if (sub) RegCreateKeyExA(key_, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr);
    ASSERT_EQ(RegSetValueExA(target, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    if (sub) RegCloseKey(target);
  }
  // Stores the terminating NUL as well; set() is used directly where a test needs it left out.
  void setText(const char* sub, const char* name, const std::string& text) {
    set(sub, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  void remove(const char* name) { RegDeleteValueA(key_, name); }
  bool ok() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

// The process id keeps parallel runs apart. GetTempPathA ends its result with a backslash, so none
// is added, and a folder that already exists is simply reused.
std::string tempFolder() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::string folder =
      std::string(base) + "kvwahwah-presets-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// Drops the read status, since the callers compare the content.
std::string readFile(const std::string& path) {
  std::string bytes;
  Win32FileStore().read(path, bytes);
  return bytes;
}

TEST(Win32PresetRegistry, ReadsStringsTerminatedAndRefusesTheRest) {
  RegistryKey key;
  ASSERT_TRUE(key.ok());
  Win32PresetEnvironment env;
  char buffer[kPathSize];

  key.setText(nullptr, "PluginPath", "C:\\VST");
  ASSERT_TRUE(env.readRegistryString(kTestKey, "PluginPath", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "C:\\VST");

  // Stored without its terminating NUL, and over a buffer full of garbage.
  key.set(nullptr, "Raw", REG_SZ, "C:\\Raw", 6);
  // If the reader did not add the NUL itself, the X bytes would follow the six stored characters.
  memset(buffer, 'X', sizeof buffer);
  ASSERT_TRUE(env.readRegistryString(kTestKey, "Raw", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "C:\\Raw");

  const std::string tooLong(300, 'p');
  key.setText(nullptr, "Long", tooLong);
  EXPECT_FALSE(env.readRegistryString(kTestKey, "Long", buffer, sizeof buffer));
  // A value that does not fit leaves an empty string rather than a shortened path.
  EXPECT_STREQ(buffer, "");
  // The longest text that fits: kPathSize - 1 characters and the NUL fill the buffer exactly.
  const std::string exact(kPathSize - 1, 'e');
  key.setText(nullptr, "Exact", exact);
  ASSERT_TRUE(env.readRegistryString(kTestKey, "Exact", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), exact);

  DWORD number = 7;
  key.set(nullptr, "Number", REG_DWORD, &number, sizeof number);
  EXPECT_FALSE(env.readRegistryString(kTestKey, "Number", buffer, sizeof buffer));
  EXPECT_FALSE(env.readRegistryString(kTestKey, "Absent", buffer, sizeof buffer));
  EXPECT_FALSE(env.readRegistryString("SOFTWARE\\Classes\\CLSID\\{no-such-key}", "PluginPath",
                                      buffer, sizeof buffer));

  // A null name reads the default value, which is where COM keeps the path of an in-process
  // server.
  key.setText("InProcserver32", nullptr, "C:\\Lib\\kvWahwahVST.DLL");
  ASSERT_TRUE(env.readRegistryString((std::string(kTestKey) + "\\InProcserver32").c_str(), nullptr,
                                     buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "C:\\Lib\\kvWahwahVST.DLL");
}

TEST(Win32PresetLocation, RegistryFirstThenBesideTheLoadedPlugIn) {
  RegistryKey key;
  ASSERT_TRUE(key.ok());
  Win32PresetEnvironment env;
  HMODULE plugin = LoadLibraryA("kvWahwahVST.dll");
  ASSERT_NE(plugin, nullptr);
  char path[kPathSize];

  // Both sources are set, so PluginPath must win, and its trailing backslash must not be doubled.
  key.setText(nullptr, "PluginPath", "C:\\VST\\");
  key.setText("InProcserver32", nullptr, "C:\\Lib\\kvWahwahVST.dll");
  ASSERT_TRUE(findPresetFilePath(env, plugin, kTestKey, kPresetFileName, path));
  EXPECT_STREQ(path, "C:\\VST\\kvWahwahVST.ini");

  // With PluginPath gone, the folder of the InProcserver32 path is used and its file name is
  // swapped for the preset file's.
  key.remove("PluginPath");
  ASSERT_TRUE(findPresetFilePath(env, plugin, kTestKey, kPresetFileName, path));
  EXPECT_STREQ(path, "C:\\Lib\\kvWahwahVST.ini");

  // A bare file name gives no folder, so the search falls through to where the module was really
  // loaded from.
  key.setText("InProcserver32", nullptr, "kvWahwahVST.dll");
  char dll[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(plugin, dll, MAX_PATH), 0u);
  std::string expected(dll);
  // The + 1 keeps the backslash: "C:\A\b.dll" is cut to "C:\A\" before the name is appended.
  expected = expected.substr(0, expected.rfind('\\') + 1) + kPresetFileName;
  ASSERT_TRUE(findPresetFilePath(env, plugin, kTestKey, kPresetFileName, path));
  EXPECT_EQ(std::string(path), expected);
  FreeLibrary(plugin);
}

TEST(Win32PresetFiles, ReplacesInOneStepAndLeavesNoTemporaryFile) {
  const std::string folder = tempFolder();
  const std::string path = folder + "\\kvWahwahVST.ini";
  Win32FileStore store;
  std::string bytes;
  DeleteFileA(path.c_str());
  EXPECT_EQ(store.read(path, bytes), ReadStatus::Missing);
  EXPECT_EQ(store.read(folder + "\\no\\such.ini", bytes), ReadStatus::Missing);
  ASSERT_TRUE(store.replace(path, "old\r\n"));
  ASSERT_TRUE(store.replace(path, std::string("new\0\r\n", 6)));
  EXPECT_EQ(readFile(path), std::string("new\0\r\n", 6));
  EXPECT_EQ(GetFileAttributesA(temporaryPathFor(path).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(store.replace(folder + "\\no\\such.ini", "x"));
  EXPECT_FALSE(store.replace("", "x"));

  // A file that cannot be replaced keeps its old content, and the attempt leaves nothing behind.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(store.replace(path, "lost?"));
  EXPECT_EQ(readFile(path), std::string("new\0\r\n", 6));
  EXPECT_EQ(GetFileAttributesA(temporaryPathFor(path).c_str()), INVALID_FILE_ATTRIBUTES);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST(Win32PresetFiles, LibraryLoadsAndSavesThroughTheRegistry) {
  RegistryKey key;
  ASSERT_TRUE(key.ok());
  const std::string folder = tempFolder();
  const std::string path = folder + "\\kvWahwahVST.ini";
  // No trailing backslash this time, so the lookup has to insert the separator.
  key.setText(nullptr, "PluginPath", folder);
  {
    // [Mine] is a section the library has no use for; it has to come through a load and save
    // unchanged.
    std::string content = std::string("[Plug-in]\r\nCLSID=") + kTestKey +
                          "\r\n[Mine]\r\nKeep=1\r\n[Preset1]\r\nVersion=2\r\nName=Warm\r\n"
                          "Bank=Jazz\r\nData=1,2,3\r\n";
    ASSERT_TRUE(Win32FileStore().replace(path, content));
  }
  PresetLibrary lib(nullptr, nullptr, kPluginName, win32PresetServices());
  lib.LoadPresetFile(kTestKey, kPresetFileName);
  EXPECT_EQ(std::string(lib.presetFilePath), path);
  ASSERT_EQ(lib.presets.size(), 1u);
  EXPECT_STREQ(lib.presets[0]->presetName, "Warm");
  // Changing one field shows that the preset is written from memory: the file said Version=2 and
  // must now say 3.
  lib.presets[0]->formatVersion = 3;
  ASSERT_TRUE(lib.SavePresetFile(lib.classIdKey, lib.presetFilePath));
  const std::string saved = readFile(path);
  EXPECT_NE(saved.find("[Mine]\r\nKeep=1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("Version=3\r\nName=Warm\r\nBank=Jazz\r\nData=1,2,3\r\n"), std::string::npos);
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST(Win32PresetFiles, EveryPathThatFitsSaves) {
  const std::string base = tempFolder();
  const std::string name = "\\kvWahwahVST.ini";
  const std::string folder =
      base + "\\" + std::string(kPathSize - 2 - base.size() - name.size(), 'f');
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string path = folder + name;
  ASSERT_EQ(path.size(), kPathSize - 1);
  Win32FileStore store;
  ASSERT_TRUE(store.replace(path, "first\r\n"));
  ASSERT_TRUE(store.replace(path, "second\r\n"));
  EXPECT_EQ(readFile(path), "second\r\n");
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
  RemoveDirectoryA(base.c_str());
}

TEST(Win32PresetFiles, RewritingWhereItIsGrowsAndShrinksTheFile) {
  const std::string folder = tempFolder();
  const std::string path = folder + "\\kvWahwahVST.ini";
  ASSERT_TRUE(Win32FileStore().replace(path, "[Preset1]\r\nName=a\r\n"));
  const std::string longer(70000, 'x');
  ASSERT_TRUE(Win32FileStore::rewriteWhereItIs(path, longer));
  EXPECT_EQ(readFile(path), longer);
  ASSERT_TRUE(Win32FileStore::rewriteWhereItIs(path, "short\r\n"));
  EXPECT_EQ(readFile(path), "short\r\n");
  EXPECT_FALSE(Win32FileStore::rewriteWhereItIs(folder + "\\none.ini", "x"));
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

std::string littleEndian(const std::wstring& text) {
  std::string bytes;
  for (wchar_t ch : text) {
    bytes += static_cast<char>(ch & 0xFF);
    bytes += static_cast<char>(ch >> 8);
  }
  return bytes;
}

TEST(Win32PresetFiles, UnicodeFileKeepsItsLettersThroughTheCodePage) {
  RegistryKey key;
  ASSERT_TRUE(key.ok());
  const std::string folder = tempFolder();
  const std::string path = folder + "\\kvWahwahVST.ini";
  key.setText(nullptr, "PluginPath", folder);
  const std::wstring text = L"[Plug-in]\r\nCLSID=" +
                            std::wstring(kTestKey, kTestKey + strlen(kTestKey)) +
                            L"\r\n[Preset1]\r\nVersion=3\r\nName=Caf\u00E9\r\nBank=\r\nData=1\r\n";
  const std::string bytes = "\xFF\xFE" + littleEndian(text);
  ASSERT_TRUE(Win32FileStore().replace(path, bytes));
  PresetLibrary lib(nullptr, nullptr, kPluginName, win32PresetServices());
  lib.LoadPresetFile(kTestKey, kPresetFileName);
  ASSERT_EQ(lib.presets.size(), 1u);
  char expected[8] = {};
  WideCharToMultiByte(CP_ACP, 0, L"Caf\u00E9", -1, expected, sizeof expected, nullptr, nullptr);
  EXPECT_STREQ(lib.presets[0]->presetName, expected);
  lib.presets[0]->formatVersion = 2;
  ASSERT_TRUE(lib.SavePresetFile(lib.classIdKey, lib.presetFilePath));
  const std::string saved = readFile(path);
  EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(saved.find(littleEndian(L"Name=Caf\u00E9\r\n")), std::string::npos);
  EXPECT_NE(saved.find(littleEndian(L"Version=2\r\n")), std::string::npos);
  DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST(Win32PresetMessages, ButtonsAndAnswers) {
  Win32PresetMessages messages;
  struct Case {
    MessageButtons buttons;
    int press;
    Answer expected;
    std::vector<int> shown;
  } cases[] = {
      {MessageButtons::Ok, IDOK, Answer::Ok, {IDOK}},
      {MessageButtons::YesNo, IDYES, Answer::Yes, {IDYES, IDNO}},
      {MessageButtons::YesNo, IDNO, Answer::No, {IDYES, IDNO}},
      {MessageButtons::YesNoCancel, IDCANCEL, Answer::Cancel, {IDCANCEL, IDYES, IDNO}},
  };
  for (const Case& c : cases) {
    testhost::ModalUi ui;
    ui.messageBox(c.press);
    Answer got = messages.show(
        nullptr, "Text", "kv:Wahwah Preset Manager",
        c.buttons == MessageButtons::Ok ? MessageIcon::Error : MessageIcon::Question, c.buttons);
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(ui.waitDone(0)) << ui.report();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "kv:Wahwah Preset Manager");
    EXPECT_EQ(ui.messages[0].text, "Text");
    std::vector<int> shown = ui.messages[0].buttons;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.shown);
  }
}

LRESULT CALLBACK editorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PRESET_CAPTURE) {
    static const char kData[] = "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100";
    auto* text = static_cast<char*>(LocalAlloc(LMEM_FIXED, sizeof kData));
    std::memcpy(text, kData, sizeof kData);
    *reinterpret_cast<char**>(wParam) = text;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Win32PresetCapture, AsksTheEditorWindow) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = editorProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "kvPresetCaptureTest";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND editor = CreateWindowA("kvPresetCaptureTest", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
  // A window that does not know PRESET_CAPTURE. editorProc also returns 0, as DefWindowProcA does
  // for unknown messages, so the filled string is what tells the two apart.
  HWND silent =
      CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(editor, nullptr);
  Win32ParameterCapture capture;
  std::string data = "old";
  EXPECT_TRUE(capture.capture(editor, data));
  EXPECT_EQ(data, "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100");
  EXPECT_FALSE(capture.capture(silent, data));
  // The earlier data must not survive a failed capture, or it could pass for the current settings.
  EXPECT_EQ(data, "");
  EXPECT_FALSE(capture.capture(nullptr, data));
  DestroyWindow(editor);
  DestroyWindow(silent);
  // A class can only be unregistered once its windows are destroyed.
  UnregisterClassA("kvPresetCaptureTest", wc.hInstance);
}

}  // namespace
}  // namespace presets
