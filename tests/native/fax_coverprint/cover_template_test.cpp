// The template reader over a map of section -> key -> text, read the way the system's
// private-profile calls read: missing keys give the fallback.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "fax/coverprint/cover_template.h"

namespace fax {
namespace {

// Checks how the template reader turns profile text into a TemplateDefine and TemplateStyle, using
// an in-memory ProfileReader in place of a file. Each test builds a MapProfile from nested maps,
// passes it to the read functions and compares the resulting fields. String and Int both look keys
// up through Find, so a missing section and a missing key look alike to the reader. Int also
// counts its calls, which lets the last test limit the work done as well as the result.
class MapProfile : public ProfileReader {
 public:
  using Sections = std::map<std::string, std::map<std::string, std::u16string>>;
  explicit MapProfile(Sections sections) : sections_(std::move(sections)) {}

  std::u16string String(std::string_view section, std::string_view key, std::u16string_view fallback) const override {
    const std::u16string* text = Find(section, key);
    return text ? *text : std::u16string(fallback);
  }
  int Int(std::string_view section, std::string_view key, int fallback) const override {
    // Counted before the lookup, so reads that end in the fallback count too.
    ++intReads;
    const std::u16string* text = Find(section, key);
    if (!text) return fallback;
    // Narrowing unit by unit is enough for ASCII digits and a minus sign. Number fixtures must
    // start with a decimal number: std::stoll throws on empty or non-numeric text, and only an
    // absent key gives the fallback.
    std::string narrow(text->begin(), text->end());
    return static_cast<int>(std::stoll(narrow));
  }
  // Mutable because Int is const in the interface.
  mutable int intReads = 0;

 private:
  // Null means absent, while a present but empty text gives a valid pointer, so an empty ALIGN
  // reaches the reader as empty text and not as the fallback. The pointer refers into sections_
  // and lives as long as the profile.
  const std::u16string* Find(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(std::string(section));
    if (s == sections_.end()) return nullptr;
    const auto k = s->second.find(std::string(key));
    return k == s->second.end() ? nullptr : &k->second;
  }
  Sections sections_;
};

TEST(CoverTemplate, MissingFileGivesTheDefaults) {
  const MapProfile empty({});
  const TemplateDefine define = ReadTemplateDefine(empty);
  EXPECT_EQ(define.fontName, u"Arial");
  EXPECT_EQ(define.charset, 0);
  EXPECT_EQ(define.styleCount, 0);
  const TemplateStyle style = ReadTemplateStyle(empty, 0);
  EXPECT_EQ(style.title, u"FAX");
  EXPECT_EQ(style.titleFontSize, 0);
  EXPECT_FALSE(style.centred);
  EXPECT_EQ(style.titleX, 0);
  EXPECT_EQ(style.titleY, 0);
  EXPECT_FALSE(style.rectangle);
  EXPECT_TRUE(style.lines.empty());
}

// STYLE1 is a decoy: its title would show up if the style number picked the wrong section.
// LINE3_SX lies past LINE_COUNT 2 and must not produce a third line.
TEST(CoverTemplate, ReadsAStyleWithItsLines) {
  const MapProfile profile({
      {"DEFINE", {{"FONTNAME", u"Courier"}, {"CHARSET", u"128"}, {"COUNT", u"3"}}},
      {"STYLE2",
       {{"TITLE_STRING", u"FACSIMILE"}, {"TITLE_FONTSIZE", u"6"}, {"ALIGN", u"CENTER"}, {"TITLE_X", u"7"},
        {"TITLE_Y", u"9"}, {"RECTANGLE", u"1"}, {"LINE_COUNT", u"2"}, {"LINE1_SX", u"-15"}, {"LINE1_SY", u"20"},
        {"LINE1_EX", u"15"}, {"LINE1_EY", u"-20"}, {"LINE2_SX", u"1"}, {"LINE2_SY", u"2"}, {"LINE2_EX", u"3"},
        {"LINE2_EY", u"4"}, {"LINE3_SX", u"99"}}},
      {"STYLE1", {{"TITLE_STRING", u"OTHER"}}},
  });
  const TemplateDefine define = ReadTemplateDefine(profile);
  EXPECT_EQ(define.fontName, u"Courier");
  EXPECT_EQ(define.charset, 128);
  EXPECT_EQ(define.styleCount, 3);
  const TemplateStyle style = ReadTemplateStyle(profile, 2);
  EXPECT_EQ(style.title, u"FACSIMILE");
  EXPECT_EQ(style.titleFontSize, 6);
  EXPECT_TRUE(style.centred);
  EXPECT_EQ(style.titleX, 7);
  EXPECT_EQ(style.titleY, 9);
  EXPECT_TRUE(style.rectangle);
  // Fatal on mismatch, because the checks below index lines[0] and lines[1].
  ASSERT_EQ(style.lines.size(), 2u) << "only LINE_COUNT lines are read";
  // Keys count from 1 and the vector from 0, so LINE1_SX lands in lines[0].
  EXPECT_EQ(style.lines[0].sx, -15);
  EXPECT_EQ(style.lines[0].sy, 20);
  EXPECT_EQ(style.lines[0].ex, 15);
  EXPECT_EQ(style.lines[0].ey, -20);
  EXPECT_EQ(style.lines[1].ey, 4);
}

TEST(CoverTemplate, AlignOtherThanCenterIsLeft) {
  // Lowercase "center" shows that the match is case-sensitive.
  for (const char16_t* align : {u"LEFT", u"center", u"RIGHT", u""}) {
    const MapProfile profile({{"STYLE1", {{"ALIGN", align}}}});
    EXPECT_FALSE(ReadTemplateStyle(profile, 1).centred);
  }
}

TEST(CoverTemplate, CountsAreBounded) {
  struct Row {
    const char* name;
    std::u16string count;
    int styles;
    std::u16string lineCount;
    std::size_t lines;
  } const rows[] = {
      {"nine_styles", u"9", 9, u"0", 0},
      // COUNT 12 would list strings beyond the nine style names
      {"count_12_gives_9", u"12", 9, u"3", 3},
      {"count_negative_gives_0", u"-3", 0, u"-1", 0},
      // a huge LINE_COUNT would keep the reader and the drawing busy for hours
      {"line_count_huge", u"1", 1, u"2000000000", kMaxTemplateLines},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const MapProfile profile({{"DEFINE", {{"COUNT", r.count}}}, {"STYLE1", {{"LINE_COUNT", r.lineCount}}}});
    EXPECT_EQ(ReadTemplateDefine(profile).styleCount, r.styles);
    EXPECT_EQ(ReadTemplateStyle(profile, 1).lines.size(), r.lines);
    // A kept line has four coordinates, hence 4 * kMaxTemplateLines; the constants leave room for
    // the single-value keys. Capping the vector but still looping 2000000000 times would fail
    // here.
    EXPECT_LE(profile.intReads, 3 + 6 + 4 * kMaxTemplateLines);
  }
}

}  // namespace
}  // namespace fax
