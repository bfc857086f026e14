#include "win32_preset_services.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "dialogs/modal_calls.h"
#include "preset_capture.h"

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

ReadStatus Win32FileStore::read(const std::string& path, std::string& bytes) {
  bytes.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? ReadStatus::Missing
                                                                            : ReadStatus::Failed;
  }
  char chunk[16384];
  DWORD n = 0;
  bool ok = true;
  while ((ok = ReadFile(file, chunk, sizeof chunk, &n, nullptr) != FALSE) && n > 0) {
    bytes.append(chunk, n);
  }
  CloseHandle(file);
  return ok ? ReadStatus::Ok : ReadStatus::Failed;
}

namespace {
bool writeAll(HANDLE file, const std::string& bytes) {
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    ok = WriteFile(file, bytes.data() + done, part, &written, nullptr) != FALSE && written == part;
    done += written;
  }
  return FlushFileBuffers(file) != FALSE && ok;
}

// A standard user may modify the preset file but not create files in the plug-in folder (the
// installer grants the file, not the folder, so nobody can plant DLLs there). Then the only way
// to save is to rewrite the file where it is.
bool rewriteInPlace(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = writeAll(file, bytes) && SetEndOfFile(file) != FALSE;
  ok = FlushFileBuffers(file) != FALSE && ok;
  return CloseHandle(file) != FALSE && ok;
}
}  // namespace

bool Win32FileStore::replace(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  // Renaming over a read-only file would get round the flag on some systems; the user set it to
  // keep the file as it is.
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  const std::string temporary = path + ".saving";
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const bool folderClosed = GetLastError() == ERROR_ACCESS_DENIED;
    return folderClosed && attributes != INVALID_FILE_ATTRIBUTES && rewriteInPlace(path, bytes);
  }
  bool ok = writeAll(file, bytes);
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
