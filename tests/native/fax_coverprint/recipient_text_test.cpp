// The printed recipient block's texts.
#include <gtest/gtest.h>

#include <string>

#include "fax/coverprint/recipient_text.h"
#include "fax/recipients/fixed_text.h"

namespace fax {
namespace {

// Each text is two blanks, the label, a blank and the value, so an empty value leaves "  D: ". The
// labels are given by position, in another order than they are printed: the sixth, "E:", goes to
// the right of the first line.
TEST(RecipientText, FourLinesOfLabelAndValue) {
  AddressEntry r{};
  CopyToField(r.name, std::u16string_view(u"Ann"));
  CopyToField(r.email, std::u16string_view(u"ann@example.org"));
  CopyToField(r.company, std::u16string_view(u"Acme"));
  CopyToField(r.fax, std::u16string_view(u"0123"));
  CopyToField(r.address, std::u16string_view(u"Main St 1"));
  const RecipientLabels labels{u"N:", u"C:", u"D:", u"T:", u"F:", u"E:", u"A:"};
  const auto lines = RecipientText(r, labels);
  EXPECT_EQ(lines[0].left, u"  N: Ann");
  EXPECT_EQ(lines[0].right, u"  E: ann@example.org");
  EXPECT_EQ(lines[1].left, u"  C: Acme");
  EXPECT_EQ(lines[1].right, u"  D: ");
  EXPECT_EQ(lines[2].left, u"  T: ");
  EXPECT_EQ(lines[2].right, u"  F: 0123");
  EXPECT_EQ(lines[3].left, u"  A: Main St 1");
  // The fourth line has no right-hand label, so it stays wholly empty.
  EXPECT_EQ(lines[3].right, u"");
}

TEST(RecipientText, UnterminatedFieldsEndAtTheirWidthAndLabelsMayBeMissing) {
  // REC.DAT comes from outside: a field filled to its end has no NUL.
  AddressEntry r{};
  for (char16_t& c : r.name) c = u'n';
  for (char16_t& c : r.company) c = u'c';
  const auto lines = RecipientText(r, RecipientLabels{});
  // A missing label adds nothing, which leaves its two leading blanks and the one before the
  // value: three in all.
  EXPECT_EQ(lines[0].left, u"   " + std::u16string(kTextChars, u'n')) << "the name does not run into the company";
  EXPECT_EQ(lines[1].left, u"   " + std::u16string(kTextChars, u'c'));
}

}  // namespace
}  // namespace fax
