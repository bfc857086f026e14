/*
 * Exercises ProfileFile, which reads and edits INI text held in memory. Reads are checked for
 * untidy input, cutting to a buffer size and embedded NULs. Edits are checked by comparing the
 * whole of bytes(), so an unintended change anywhere in the text shows up. Section and key names
 * match in any case.
 */
#include <gtest/gtest.h>

#include <string>

#include "profile_file.h"

namespace presets {
namespace {

// Returns a marker for an absent key, so that it can be told from a key whose value is empty.
std::string readOr(const ProfileFile& f, const char* section, const char* key,
                   const char* missing = "<missing>") {
  std::string value;
  return f.read(section, key, value) ? value : missing;
}

TEST(ProfileFileReading, ToleratesWhatOtherEditorsLeaveBehind) {
  const std::string longValue(10000, 'x');
  // The text mixes a byte order mark, three kinds of line end and padded names; where a key or
  // section is repeated, the first one counts.
  const ProfileFile f(
      "\xEF\xBB\xBF[First]\n"
      "key = spaced value \t\n"
      "; Name=commented\n"
      "line without equals sign\n"
      "\n"
      "  [ Second ]  \r\n"
      "NAME=upper\r\n"
      "name=duplicate key\r\n"
      "=no name\r\n"
      "empty=\r\n"
      "long=" +
      longValue +
      "\r\n"
      "[second]\r\n"
      "name=duplicate section\r\n"
      "other=only here\r\n"
      "[Last]\rclassic=mac\rfinal=no newline");
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  } cases[] = {
      {"first", "KEY", "spaced value"},
      {"First", "Name", "<missing>"},
      {"First", "line without equals sign", "<missing>"},
      {"SECOND", "name", "upper"},
      {"Second", "empty", ""},
      {"Second", "long", longValue},
      {"Second", "other", "<missing>"},  // only the first of duplicate sections is read
      {"Second", "", "<missing>"},
      {"Last", "classic", "mac"},
      {"Last", "final", "no newline"},
      {"Nowhere", "key", "<missing>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readOr(f, c.section, c.key), c.expected) << c.section << "/" << c.key;
  }
}

TEST(ProfileFileReading, CutsToTheBufferAndTrimsAgain) {
  const ProfileFile f("[S]\r\nv=0123456789abcdefXYZ\r\nblank=abcdefghijklmn  pq\r\n");
  // The size includes room for a terminator, as for a C buffer: 16 leaves 15 characters and 1
  // leaves none. A default is cut the same way, so size 4 turns KEY_NOT_FOUND into KEY.
  EXPECT_EQ(f.readCut("S", "v", "dflt", 16), "0123456789abcde");
  EXPECT_EQ(f.readCut("S", "v", "dflt", 1), "");
  EXPECT_EQ(f.readCut("S", "missing", "KEY_NOT_FOUND", 16), "KEY_NOT_FOUND");
  EXPECT_EQ(f.readCut("S", "missing", "KEY_NOT_FOUND", 4), "KEY");
  // Cut right behind a blank: the blank goes, so the value reads the same once written back.
  EXPECT_EQ(f.readCut("S", "blank", "", 16), "abcdefghijklmn");
}

TEST(ProfileFileReading, EmbeddedNulEndsTheValue) {
  // The explicit length carries the bytes behind the NUL into the string; without it the text
  // would already end at ab.
  const std::string bytes("[S]\r\nnul=ab\0cd\r\n", 15);
  EXPECT_EQ(readOr(ProfileFile(bytes), "S", "nul"), "ab");
}

TEST(ProfileFileWriting, ChangesOnlyWhatIsWritten) {
  const std::string original =
      "; made by hand\n"
      "[Plug-in]\n"
      "CLSID = old\n"
      "Extra=kept\n"
      "\n"
      "[Other]\r\n"
      "Unknown=stays\r\n"
      "[plug-in]\r\n"
      "CLSID=second copy\r\n";
  ProfileFile f(original);
  // The matched line is rewritten whole, so the key takes the caller's spelling and the blanks
  // around the equals sign go, while the LF ending stays.
  f.write("PLUG-IN", "clsid", "new");
  // A new key goes behind the section's last line that is not blank, and only into the first
  // section of that name.
  f.write("Plug-in", "PluginName", "kv:Wahwah");
  f.write("Fresh", "Key", "value");
  EXPECT_EQ(f.bytes(),
            "; made by hand\n"
            "[Plug-in]\n"
            "clsid=new\n"
            "Extra=kept\n"
            "PluginName=kv:Wahwah\r\n"
            "\n"
            "[Other]\r\n"
            "Unknown=stays\r\n"
            "[plug-in]\r\n"
            "CLSID=second copy\r\n"
            "[Fresh]\r\n"
            "Key=value\r\n");
}

TEST(ProfileFileWriting, UnchangedFileKeepsEveryByte) {
  const std::string odd = "\xEF\xBB\xBFtop\r\n[A]\rk=v\n\n\r\n  x  \r\n[B]\nk=\xE9\xFF";
  EXPECT_EQ(ProfileFile(odd).bytes(), odd);
}

TEST(ProfileFileWriting, AppendsToAFileWithoutFinalNewline) {
  ProfileFile f("[A]\nk=v");
  f.write("A", "n", "w");
  f.write("B", "x", "y");
  EXPECT_EQ(f.bytes(), "[A]\nk=v\r\nn=w\r\n[B]\r\nx=y\r\n");
  ProfileFile empty;
  empty.write("S", "K", "V");
  EXPECT_EQ(empty.bytes(), "[S]\r\nK=V\r\n");
}

TEST(ProfileFileWriting, LineBreaksInValuesCannotForgeSections) {
  ProfileFile f;
  // CR and LF each become a blank, so CRLF leaves two; parsing the written bytes again shows that
  // no Plug-in header arose.
  f.write("Preset1", "Name", "evil\r\n[Plug-in]\nCLSID=forged");
  ProfileFile again(f.bytes());
  EXPECT_FALSE(again.hasSection("Plug-in"));
  EXPECT_EQ(readOr(again, "Preset1", "Name"), "evil  [Plug-in] CLSID=forged");
}

TEST(ProfileFileWriting, LaterSectionsStayFoundAfterLinesMoveUnderThem) {
  ProfileFile f("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[C]\r\nk=3\r\n");
  // Reading C before any edit lets the object remember where that section lies; the write to A
  // then moves it down and the deletion moves it up.
  EXPECT_EQ(readOr(f, "C", "k"), "3");
  f.write("A", "new", "x");
  EXPECT_EQ(readOr(f, "B", "k"), "2");
  f.write("B", "k", "two");
  f.deleteSection("A");
  f.write("C", "more", "y");
  f.write("D", "k", "4");
  EXPECT_EQ(readOr(f, "C", "k"), "3");
  EXPECT_EQ(f.bytes(), "[B]\r\nk=two\r\n[C]\r\nk=3\r\nmore=y\r\n[D]\r\nk=4\r\n");
}

TEST(ProfileFileWriting, DeletesEverySectionOfTheNameWithItsLines) {
  // A deletion takes everything up to the next header, comments and blank lines included, and here
  // removes both [A] and [a].
  ProfileFile f("[A]\r\nk=1\r\n; note\r\n\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n[C]\r\nk=4");
  f.deleteSection("A");
  EXPECT_EQ(f.bytes(), "[B]\r\nk=2\r\n[C]\r\nk=4");
  f.deleteSection("missing");
  EXPECT_EQ(f.bytes(), "[B]\r\nk=2\r\n[C]\r\nk=4");
}

}  // namespace
}  // namespace presets
