#pragma once
// The printed cover page: the template's title and lines, the bottom line, the subject,
// date, sender and recipient blocks and the logo, laid out on the page's grid and drawn
// onto a canvas.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fax/coverprint/cover_canvas.h"
#include "fax/coverprint/cover_template.h"
#include "fax/coverprint/logo_bitmap.h"
#include "fax/coverprint/print_layout.h"
#include "fax/coverprint/recipient_text.h"
#include "fax/recipients/records.h"

namespace fax {

struct CoverPageContent {
  PrintPage page{};
  TemplateDefine define;
  TemplateStyle style;
  CoverPageSettings settings{};      // ranges already applied
  RecipientLabels labels;            // empty texts when the label library is missing
  std::u16string allUsersLabel;      // printed instead of a list that is too long
  std::u16string dateLine;           // label, date and time, ready to print
  int chosenRecipients = 0;          // the stored recipient count
  std::vector<AddressEntry> recipients;  // the records the recipient file holds
  std::optional<LogoBitmap> logo;    // nothing when the file is missing or unsafe
};

// The records of a recipient file: whole 940-byte records only, at most `chosen`.
std::vector<AddressEntry> RecipientRecords(const std::vector<std::uint8_t>& bytes, int chosen);

// The seven sender lines "label value" (name, company, department, telephone, fax
// number, e-mail, address).
std::array<std::u16string, 7> SenderLines(const AddressEntry& sender, const RecipientLabels& labels);

void DrawCoverPage(CoverCanvas& canvas, const CoverPageContent& content);

}  // namespace fax
