// A private-profile (INI) file held in memory. It reads and rewrites the file the way the
// platform's profile functions do, so that files written by other tools or older versions keep
// working: section and key names match without regard to case, values are trimmed on reading,
// the first of duplicate sections or keys wins, a written key replaces its old line in place, a
// new key goes to the end of its section and a new section to the end of the file. Every line
// that is not rewritten keeps its bytes and its own line ending; new lines end in CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace presets {

class ProfileFile {
 public:
  ProfileFile() = default;
  explicit ProfileFile(std::string_view bytes);

  // The trimmed value of `key` in the first section named `section`, cut at an embedded NUL.
  // False when the section or the key does not exist.
  bool read(std::string_view section, std::string_view key, std::string& value) const;

  // Like the platform's profile read into a buffer of `size` characters: the value, or
  // `fallback` when the key is missing, cut to size-1 characters and trimmed again after the
  // cut (so that what is read can be written back and read as the same text).
  std::string readCut(std::string_view section, std::string_view key, std::string_view fallback,
                      size_t size) const;

  // Line breaks in `value` would split the line and forge keys or sections, so they are
  // written as blanks.
  void write(std::string_view section, std::string_view key, std::string_view value);

  // Removes every section of that name with all its lines.
  void deleteSection(std::string_view section);
  // The same for several names in one pass over the file.
  void deleteSections(const std::vector<std::string>& sections);

  // Gives every section of that name the new name; its lines stay as they are.
  void renameSection(std::string_view from, std::string_view to);

  bool hasSection(std::string_view section) const;
  // The names of all section headers, in file order (duplicates included).
  std::vector<std::string> sectionNames() const;
  std::string bytes() const;

 private:
  enum class Kind { Blank, Comment, Section, Key, Other };
  struct Line {
    std::string text;
    std::string eol;  // "\r\n", "\n", "\r" or "" for a last line without a break
    Kind kind = Kind::Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };

  static void classify(Line& line, bool first);
  size_t findSection(std::string_view section) const;  // first header line, npos when none
  size_t sectionEnd(size_t header) const;
  void ensureLastLineEnds();
  void insertLine(size_t at, Line line);
  static std::string folded(std::string_view name);

  std::vector<Line> lines_;
  // First header line of every section name (folded), built when first needed: a library of
  // thousands of presets is read and written without scanning the file for every key.
  mutable std::unordered_map<std::string, size_t> headers_;
  mutable bool indexed_ = false;
};

}  // namespace presets
