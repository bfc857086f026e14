#include "std_file_store.h"

#include <cerrno>
#include <cstdio>

namespace presets {

std::string temporaryPathFor(const std::string& path) {
  std::string temporary = path;
  const size_t slash = temporary.find_last_of("\\/");
  if (temporary.empty() || slash == temporary.size() - 1) return temporary + "~";
  char& last = temporary.back();
  last = last == '~' ? '_' : '~';
  return temporary;
}

ReadStatus StdFileStore::read(const std::string& path, std::string& bytes) {
  bytes.clear();
  // Reset so that an ENOENT left by an earlier call cannot make another failure look like a
  // missing file.
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
  char chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? ReadStatus::Failed : ReadStatus::Ok;
}

bool StdFileStore::replace(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  const std::string temporary = temporaryPath(path);
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The calls stand before "&& ok" so that the file is flushed and closed even after a short
  // write; buffered bytes may fail to go out only here.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = commit(temporary, path);
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

bool StdFileStore::commit(const std::string& temporary, const std::string& path) {
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace presets
