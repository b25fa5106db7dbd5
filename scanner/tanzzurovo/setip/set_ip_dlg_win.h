#pragma once
// The IP address dialog: the user picks one of the scanners that answered the network
// search (list mode) or types an address (input mode). OK records the choice for the
// data source (the address file, then "MACAddr", "IPAddress" and "IPDlgRet" = 1 in the
// model's network set-up key); Cancel, Escape and the close box record "IPDlgRet" = 2.
#include <windows.h>

#include <string>
#include <vector>

#include "common/framework/button.h"
#include "common/framework/dialog.h"
#include "common/framework/list_ctrl.h"
#include "scanner/tanzelot/engine/snmp/snmp_device_record.h"
#include "scanner/tanzelot/ui/combo/my_combo_box_win.h"
#include "scanner/tanzzurovo/edit/my_edit_win.h"

namespace tanzzurovo {

class CTanzZurOvoApp;

using CMyComboBox = tanzelot::CMyComboBoxT<CMyEdit>;

class CSetIPDlg : public tanz::CDialog {
 public:
  // app: not owned; its model, titles and resource module.
  explicit CSetIPDlg(CTanzZurOvoApp& app);

  const std::vector<tanzelot::SnmpDeviceRecord>& devices() const { return devices_; }
  int selectedIndex() const { return selectedIndex_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // Runs the search `passes` times and keeps every device that answered once, sorted.
  int SearchDevices(int passes);
  // Enables the controls of the current mode, refills the list and sets OK's state.
  void UpdateControls();
  void OnUpdateButton();
  void OnProtocolChange();
  void OnAddressChange();
  LRESULT OnDeviceListItemChanged(NMHDR* header);
  bool InputMode() const;
  void SetUpDeviceListColumns();
  void FillProtocolBox();
  // The choice could not be used: the warning, and the address text selected.
  void RefuseAddress();
  // Writes the records; false (after telling the user) when the data source could not
  // be told the choice.
  bool RecordChoice(const std::string& address, const std::string& mac);

  CTanzZurOvoApp& app_;
  tanz::CListCtrl deviceList_;
  tanz::CButton updateButton_;
  CMyComboBox protocolBox_;
  CMyEdit addressEdit_;
  int selectedIndex_ = -1;
  std::vector<tanzelot::SnmpDeviceRecord> devices_;
};

}  // namespace tanzzurovo
