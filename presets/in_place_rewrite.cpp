#include "in_place_rewrite.h"

namespace presets {

bool rewriteInPlace(InPlaceFile& file, const std::string& bytes) {
  std::string old;
  if (!file.readAll(old)) return false;
  if (bytes.size() > old.size() && !(file.resize(bytes.size()) && file.flush())) {
    file.resize(old.size());
    return false;
  }
  if (!file.writeAt(0, bytes) || (bytes.size() < old.size() && !file.resize(bytes.size())) ||
      !file.flush()) {
    file.writeAt(0, old);
    file.resize(old.size());
    file.flush();
    return false;
  }
  return true;
}

}  // namespace presets
