#include "win32_preset_services.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "dialogs/modal_calls.h"
#include "in_place_rewrite.h"
#include "preset_capture.h"
#include "std_file_store.h"

namespace presets {

bool Win32PresetEnvironment::readRegistryString(const char* keyPath, const char* valueName,
                                                char* buffer, size_t size) {
  if (!buffer || size < 2) return false;
  buffer[0] = '\0';
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD bytes = static_cast<DWORD>(size);
  LONG status =
      RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  bool ok = status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ);
  // A stored string need not be terminated; one without room for the terminator is refused
  // rather than cut into some other path.
  if (ok && !(bytes > 0 && buffer[bytes - 1] == '\0')) {
    ok = bytes < size;
    if (ok) buffer[bytes] = '\0';
  }
  if (!ok) buffer[0] = '\0';
  return ok;
}

bool Win32PresetEnvironment::moduleFileName(void* module, char* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  DWORD n = GetModuleFileNameA(static_cast<HMODULE>(module), buffer, static_cast<DWORD>(size));
  if (n == 0 || n >= size) {
    buffer[0] = '\0';
    return false;
  }
  buffer[n] = '\0';
  return true;
}

bool Win32PresetEnvironment::ansiFromWide(const std::u16string& wide, std::string& ansi) {
  ansi.clear();
  if (wide.empty()) return true;
  const auto* text = reinterpret_cast<const wchar_t*>(wide.data());
  const int length = static_cast<int>(wide.size());
  // A system whose ANSI code page is UTF-8 takes neither the best-fit flag nor the question
  // whether a default character was used; broken UTF-16 fails the call there instead.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  BOOL* usedDefault = utf8 ? nullptr : &lossy;
  int n = WideCharToMultiByte(CP_ACP, flags, text, length, nullptr, 0, nullptr, usedDefault);
  if (n <= 0) return false;
  ansi.resize(static_cast<size_t>(n));
  n = WideCharToMultiByte(CP_ACP, flags, text, length, &ansi[0], n, nullptr, usedDefault);
  return n > 0 && !lossy;
}

bool Win32PresetEnvironment::wideFromAnsi(const std::string& ansi, std::u16string& wide) {
  wide.clear();
  if (ansi.empty()) return true;
  const int length = static_cast<int>(ansi.size());
  int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length,
                             reinterpret_cast<wchar_t*>(&wide[0]), n) == n;
}

Answer Win32PresetMessages::show(void* owner, const char* text, const char* caption,
                                 MessageIcon icon, MessageButtons buttons) {
  UINT style = icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONQUESTION;
  switch (buttons) {
    case MessageButtons::Ok:
      style |= MB_OK;
      break;
    case MessageButtons::YesNo:
      style |= MB_YESNO;
      break;
    case MessageButtons::YesNoCancel:
      style |= MB_YESNOCANCEL;
      break;
  }
  int pressed = 0;
  {
    ModalCall call;
    pressed = MessageBoxA(static_cast<HWND>(owner), text, caption, style);
  }
  switch (pressed) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    case IDCANCEL:
      return Answer::Cancel;
    default:
      return buttons == MessageButtons::Ok ? Answer::Ok : Answer::Cancel;
  }
}

bool Win32ParameterCapture::capture(void* ownerWindow, std::string& dataString) {
  dataString.clear();
  HWND window = static_cast<HWND>(ownerWindow);
  if (!window || !IsWindow(window)) return false;
  char* text = nullptr;
  SendMessageA(window, PRESET_CAPTURE, reinterpret_cast<WPARAM>(&text), 0);
  if (!text) return false;
  // Taken over before anything may throw, so the text is freed whatever happens.
  std::unique_ptr<char, decltype(&LocalFree)> owned(text, &LocalFree);
  dataString.assign(owned.get());
  return !dataString.empty();
}

namespace {
bool readToEnd(HANDLE file, std::string& bytes) {
  char chunk[16384];
  DWORD n = 0;
  bool ok = true;
  while ((ok = ReadFile(file, chunk, sizeof chunk, &n, nullptr) != FALSE) && n > 0) {
    bytes.append(chunk, n);
  }
  return ok;
}
}  // namespace

ReadStatus Win32FileStore::read(const std::string& path, std::string& bytes) {
  bytes.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? ReadStatus::Missing
                                                                            : ReadStatus::Failed;
  }
  bool ok = readToEnd(file, bytes);
  CloseHandle(file);
  return ok ? ReadStatus::Ok : ReadStatus::Failed;
}

namespace {
bool writeAll(HANDLE file, std::string_view bytes) {
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    ok = WriteFile(file, bytes.data() + done, part, &written, nullptr) != FALSE && written == part;
    done += written;
  }
  return ok;
}

class HandleFile : public InPlaceFile {
 public:
  explicit HandleFile(HANDLE file) : file_(file) {}
  bool readAll(std::string& bytes) override {
    bytes.clear();
    return seek(0) && readToEnd(file_, bytes);
  }
  bool resize(uint64_t size) override { return seek(size) && SetEndOfFile(file_) != FALSE; }
  bool writeAt(uint64_t offset, std::string_view bytes) override {
    return seek(offset) && writeAll(file_, bytes);
  }
  bool flush() override { return FlushFileBuffers(file_) != FALSE; }

 private:
  bool seek(uint64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) != FALSE;
  }
  HANDLE file_;
};

}  // namespace

// A standard user may modify the preset file but not create files in the plug-in folder (the
// installer grants the file, not the folder, so nobody can plant DLLs there). Then the only way
// to save is to rewrite the file where it is.
bool Win32FileStore::rewriteWhereItIs(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  HandleFile handle(file);
  bool ok = rewriteInPlace(handle, bytes);
  return CloseHandle(file) != FALSE && ok;
}

namespace {}  // namespace

bool Win32FileStore::replace(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  // Renaming over a read-only file would get round the flag on some systems; the user set it to
  // keep the file as it is.
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  const std::string temporary = temporaryPathFor(path);
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const bool folderClosed = GetLastError() == ERROR_ACCESS_DENIED;
    return folderClosed && attributes != INVALID_FILE_ATTRIBUTES && rewriteWhereItIs(path, bytes);
  }
  bool ok = writeAll(file, bytes) && FlushFileBuffers(file) != FALSE;
  ok = CloseHandle(file) != FALSE && ok;
  if (ok) {
    // ReplaceFile keeps the old file's security and attributes (the installer's grant to users);
    // MoveFileEx covers a file that does not exist yet.
    ok = (attributes != INVALID_FILE_ATTRIBUTES &&
          ReplaceFileA(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr) != FALSE) ||
         MoveFileExA(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  }
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

const PresetServices& win32PresetServices() {
  static Win32PresetEnvironment environment;
  static Win32PresetMessages messages;
  static Win32ParameterCapture capture;
  static Win32FileStore files;
  static const PresetServices services{&environment, &messages, &capture, &files};
  return services;
}

}  // namespace presets
