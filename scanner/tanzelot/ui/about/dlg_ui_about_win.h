#pragma once
// The data source's about box (template 1012): product, version and copyright texts
// from the string table, the device name in its title line, scaled by the version
// factor. It keeps no state between showings.
#include <windows.h>

#include <string>

#include "common/framework/dialog.h"

namespace tanzelot {

namespace about_ids {
constexpr UINT kTemplate = 1012;
constexpr int kTitle = 2144;
constexpr int kVersion = 2145;
constexpr int kCopyright = 2146;
constexpr int kReserved = 2147;
}  // namespace about_ids

// What the box needs of the data source; tests answer from a stand-in.
class AboutBoxSite {
 public:
  virtual ~AboutBoxSite() = default;
  // The device name of the current model.
  virtual std::string DeviceName() = 0;
  // The factor the box and its direct children are scaled by.
  virtual double Scale() = 0;
};

class CDlgUiAbout : public tanz::CDialog {
 public:
  // site: not owned, outlives the object.
  explicit CDlgUiAbout(AboutBoxSite& site);

 protected:
  BOOL OnInitDialog() override;

 private:
  AboutBoxSite& site_;
};

}  // namespace tanzelot
