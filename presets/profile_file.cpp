#include "profile_file.h"

#include "text_util.h"

namespace presets {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr const char* kNewLine = "\r\n";

std::string_view cutAtNul(std::string_view text) {
  size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

ProfileFile::ProfileFile(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t brk = bytes.find_first_of("\r\n", pos);
    Line line;
    if (brk == std::string_view::npos) {
      line.text = std::string(bytes.substr(pos));
      pos = bytes.size();
    } else {
      line.text = std::string(bytes.substr(pos, brk - pos));
      // CR directly followed by LF is one break of two characters; a lone CR or LF also ends a
      // line.
      size_t len = (bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n') ? 2 : 1;
      line.eol = std::string(bytes.substr(brk, len));
      pos = brk + len;
    }
    classify(line, lines_.empty());
    lines_.push_back(std::move(line));
  }
}

void ProfileFile::classify(Line& line, bool first) {
  std::string_view text = line.text;
  // The mark is skipped only for classifying and stays in line.text, so it is written back. Left
  // in place, it would hide the bracket of a first line [A], and that section would not be found.
  if (first && text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  text = trimBlanks(text);
  line.name.clear();
  line.value.clear();
  if (text.empty()) {
    line.kind = Kind::Blank;
  } else if (text[0] == ';') {
    line.kind = Kind::Comment;
  } else if (text[0] == '[') {
    size_t close = text.find(']');
    // Without a closing bracket the rest of the line is the name, so "[ab" gives ab; with one,
    // whatever follows it is ignored.
    std::string_view name =
        text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    line.kind = Kind::Section;
    line.name = std::string(trimBlanks(name));
  } else {
    size_t eq = text.find('=');
    // The first equals sign divides the line: "a=b=c" has the name a and the value b=c. A line
    // without the sign, or with nothing before it, becomes Other, which is kept in the file but
    // matches no key.
    std::string_view name =
        eq == std::string_view::npos ? std::string_view() : trimBlanks(text.substr(0, eq));
    if (name.empty()) {
      line.kind = Kind::Other;
    } else {
      line.kind = Kind::Key;
      line.name = std::string(name);
      line.value = std::string(trimBlanks(text.substr(eq + 1)));
    }
  }
}

std::string ProfileFile::folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = foldAscii(c);
  return out;
}

size_t ProfileFile::findSection(std::string_view section) const {
  if (!indexed_) {
    headers_.clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
      // emplace does not overwrite an existing entry, so the first of several headers with the
      // same folded name stays in the index.
      if (lines_[i].kind == Kind::Section) headers_.emplace(folded(lines_[i].name), i);
    }
    indexed_ = true;
  }
  auto it = headers_.find(folded(section));
  return it == headers_.end() ? std::string::npos : it->second;
}

void ProfileFile::insertLine(size_t at, Line line) {
  // Only lines behind the insertion move: the index stays right unless a header is among them.
  if (at < lines_.size()) {
    for (size_t i = at; i < lines_.size() && indexed_; ++i) {
      if (lines_[i].kind == Kind::Section) indexed_ = false;
    }
  }
  if (indexed_ && line.kind == Kind::Section) headers_.emplace(folded(line.name), at);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// Returns the index of the next header, or the number of lines for the last section, so the
// section's lines run from header + 1 up to but not including the result.
size_t ProfileFile::sectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

bool ProfileFile::hasSection(std::string_view section) const {
  return findSection(section) != std::string::npos;
}

bool ProfileFile::read(std::string_view section, std::string_view key, std::string& value) const {
  size_t header = findSection(section);
  if (header == std::string::npos) return false;
  size_t end = sectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key && equalsNoCase(lines_[i].name, key)) {
      value = std::string(cutAtNul(lines_[i].value));
      return true;
    }
  }
  return false;
}

std::string ProfileFile::readCut(std::string_view section, std::string_view key,
                                 std::string_view fallback, size_t size) const {
  std::string value;
  if (!read(section, key, value)) value = std::string(cutAtNul(fallback));
  // Must come before the subtraction below, where a size of 0 would wrap around to a huge number.
  if (size == 0) return std::string();
  // The size counts a terminator: with size 4, "ab cd" is cut to "ab " and the trim then returns
  // "ab".
  if (value.size() > size - 1) value.resize(size - 1);
  return std::string(trimBlanks(value));
}

void ProfileFile::ensureLastLineEnds() {
  if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = kNewLine;
}

void ProfileFile::write(std::string_view section, std::string_view key, std::string_view value) {
  std::string text(key);
  text += '=';
  for (char c : value) text += (c == '\r' || c == '\n' || c == '\0') ? ' ' : c;

  Line line;
  line.text = std::move(text);
  line.eol = kNewLine;
  // Name and value are taken from the finished text, so a read after this write sees what a reload
  // would. The line always lands behind a header and so is never the first.
  classify(line, false);

  size_t header = findSection(section);
  if (header == std::string::npos) {
    // Without a break on the last line the new header would run into it: "k=1" and "[B]" would
    // become "k=1[B]", which is no section.
    ensureLastLineEnds();
    Line head;
    head.text = "[" + std::string(section) + "]";
    head.eol = kNewLine;
    classify(head, lines_.empty());
    insertLine(lines_.size(), std::move(head));
    insertLine(lines_.size(), std::move(line));
    return;
  }
  size_t end = sectionEnd(header);
  // Tracks the last line of the section that is not blank, so that a new key goes above the blank
  // lines before the next header. With the header at 0, a key at 1, a blank at 2 and the next
  // header at 3, the key is inserted at 2.
  size_t lastFilled = header;
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key && equalsNoCase(lines_[i].name, key)) {
      // The replaced line's ending is carried over, even an empty one at the end of the file.
      line.eol = lines_[i].eol;
      lines_[i] = std::move(line);
      return;
    }
    if (lines_[i].kind != Kind::Blank) lastFilled = i;
  }
  if (lines_[lastFilled].eol.empty()) lines_[lastFilled].eol = kNewLine;
  insertLine(lastFilled + 1, std::move(line));
}

void ProfileFile::deleteSection(std::string_view section) {
  deleteSections({std::string(section)});
}

void ProfileFile::deleteSections(const std::vector<std::string>& sections) {
  std::unordered_map<std::string, bool> doomed;
  for (const std::string& name : sections) doomed.emplace(folded(name), true);
  size_t kept = 0;
  bool dropping = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // The flag changes only at a header, so a doomed section takes its comments and blank lines
    // with it, and lines before the first header are kept.
    if (lines_[i].kind == Kind::Section) dropping = doomed.count(folded(lines_[i].name)) > 0;
    if (!dropping) {
      // Kept lines slide forward over dropped ones; the test avoids moving a line onto itself.
      if (kept != i) lines_[kept] = std::move(lines_[i]);
      ++kept;
    }
  }
  if (kept == lines_.size()) return;
  lines_.resize(kept);
  indexed_ = false;
  // Whatever line is first now is read as the first line on the next load, mark and all.
  if (!lines_.empty()) classify(lines_.front(), true);
}

void ProfileFile::renameSection(std::string_view from, std::string_view to) {
  for (Line& line : lines_) {
    if (line.kind != Kind::Section || !equalsNoCase(line.name, from)) continue;
    size_t open = line.text.find('[');
    size_t close = line.text.find(']', open);
    size_t length = close == std::string::npos ? std::string::npos : close - open - 1;
    line.text.replace(open + 1, length, to);
    line.name = std::string(to);
    indexed_ = false;
  }
}

std::vector<std::string> ProfileFile::sectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind == Kind::Section) names.push_back(line.name);
  }
  return names;
}

std::string ProfileFile::bytes() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

}  // namespace presets
