#pragma once
// The utility's connection choice: USB or network, answered with OK only (no Cancel,
// no check box, no close box). The choice goes to the application object; nothing is
// stored.
#include "common/framework/dialog.h"

namespace tanzzurovo {

class CTanzZurOvoApp;

class CSelConnectDlg : public tanz::CDialog {
 public:
  // app: not owned; holds the choice (0 USB, 1 network) before and after.
  explicit CSelConnectDlg(CTanzZurOvoApp& app);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // OK goes where Cancel was: its top-left corner, OK's own size.
  void PutOkInCancelsPlace();

  CTanzZurOvoApp& app_;
};

}  // namespace tanzzurovo
