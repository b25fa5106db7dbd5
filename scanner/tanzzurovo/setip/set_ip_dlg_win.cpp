/*
 * Lets the user choose a scanner found on the network or type its address, then records the choice
 * for the data source. Two members carry the state: devices_, the result of the last search, and
 * selectedIndex_, an index into it or -1 for none. SearchDevices fills both without touching a
 * control, and UpdateControls then rebuilds the rows, so it has to follow each search. In list
 * mode the OK button depends on selectedIndex_, in input mode on the edit's text. OnOK turns
 * either source into an address and closes the dialog only after RecordChoice has succeeded.
 */
#include "scanner/tanzzurovo/setip/set_ip_dlg_win.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "common/win/message_box.h"
#include "common/win/wait_cursor.h"
#include "scanner/tanzelot/engine/strings/string_table.h"
#include "scanner/tanzelot/ui/dialog_strings_win.h"
#include "scanner/tanzzurovo/app/model_info.h"
#include "scanner/tanzzurovo/app/tanzzurovo_app_win.h"
#include "scanner/tanzzurovo/dialog_ids.h"
#include "scanner/tanzzurovo/setip/address_file_win.h"
#include "scanner/tanzzurovo/setip/address_records.h"
#include "scanner/tanzzurovo/setip/device_search.h"
#include "scanner/tanzzurovo/setip/discovery_pass_win.h"
#include "scanner/tanzzurovo/setip/list_choice.h"
#include "scanner/tanzzurovo/setip/registry_setup_values_win.h"
#include "scanner/tanzzurovo/setip/typed_address.h"

namespace tanzzurovo {
namespace {

constexpr tanz::DialogTextRow kTexts[] = {
    {0, "STR_UI_MAIN"},
    {kIdRadioInput, "STR_C_RAD_INPUT_IP"},
    {kIdProtocolLabel, "STR_C_LABEL_PROTOCOL"},
    {kIdAddressLabel, "STR_C_LABEL_IPADDRESS"},
    {kIdRadioList, "STR_C_RAD_SEL_IP"},
    {kIdUpdateButton, "STR_C_BTN_UPDATE_IP"},
    {kIdOk, "STR_OK"},
    {kIdCancel, "STR_BTN_CANCEL"},
};

// A typed address longer than this is cut, as the edit's text is read.
constexpr int kMaxTypedAddress = 127;
// Pixels of the list's client width that the two columns leave free.
constexpr int kColumnMargin = 5;

// GetString's result is not checked: if it leaves the text untouched, the caller gets an empty
// string.
std::string TextOfKey(const char* key) {
  std::string text;
  tanz::TheStringTable().GetString(key, &text);
  return text;
}

// A text field of a device record, up to its first NUL or its width.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // A field filled to its last byte has no NUL; find then stops at the array's end, so nothing
  // behind the field is read.
  return std::string(field, std::find(field, field + N, '\0'));
}

}  // namespace

CSetIPDlg::CSetIPDlg(CTanzZurOvoApp& app) : CDialog(kIdSetIpDialog), app_(app) {
  MapCommand(kIdUpdateButton, BN_CLICKED, [this] { OnUpdateButton(); });
  // Both radio buttons share one handler, because UpdateControls asks which of them is checked
  // instead of being told.
  MapCommand(kIdRadioInput, BN_CLICKED, [this] { UpdateControls(); });
  MapCommand(kIdRadioList, BN_CLICKED, [this] { UpdateControls(); });
  MapCommand(kIdProtocolBox, CBN_SELCHANGE, [this] { OnProtocolChange(); });
  MapCommand(kIdAddressEdit, EN_CHANGE, [this] { OnAddressChange(); });
  MapNotify(kIdDeviceList, LVN_ITEMCHANGED, [this](NMHDR* header) { return OnDeviceListItemChanged(header); });
}

BOOL CSetIPDlg::OnInitDialog() {
  HWND window = GetSafeHwnd();
  // Shared icons belong to the system: nothing to free.
  auto icon = static_cast<HICON>(LoadImageA(app_.resourceHandle(), MAKEINTRESOURCEA(kIdDialogIcon), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  if (icon != nullptr) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

  deviceList_.Attach(GetDlgItem(kIdDeviceList));
  updateButton_.Attach(GetDlgItem(kIdUpdateButton));
  // The combo box and the edit must be subclassed before their own features are used further down:
  // the item data, the last selection and the address filters.
  protocolBox_.SubclassDlgItem(kIdProtocolBox, window);
  addressEdit_.SubclassDlgItem(kIdAddressEdit, window);

  tanz::SetDialogTextsByKey(window, kTexts);
  // Comes after the text table, so the caption ends up as the app's window title.
  SetWindowText(app_.windowTitle().c_str());
  tanz::ScaleDialogByKey(window, "STR_RATIO_DLG_SETIP", tanz::DialogScaleScope::kAllDescendants);

  // The dialog opens in list mode. The radio button has to be set before UpdateControls, which
  // reads the mode from it.
  CheckRadioButton(kIdRadioInput, kIdRadioList, kIdRadioList);
  // The search runs first so that UpdateControls has devices to show, and the columns must exist
  // before it writes addresses into column 1.
  SearchDevices(1);
  SetUpDeviceListColumns();
  UpdateControls();
  FillProtocolBox();
  addressEdit_.UseIpv4Filter();
  return TRUE;
}

void CSetIPDlg::SetUpDeviceListColumns() {
  deviceList_.SetExtendedStyle(deviceList_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  const RECT client = deviceList_.GetClientRect();
  const int listWidth = client.right - client.left;
  // Half the list is the fallback when no device context is available or the name cannot be
  // measured.
  int nameWidth = listWidth / 2;
  if (HDC dc = ::GetDC(GetSafeHwnd())) {
    const std::string& name = app_.deviceName();
    SIZE extent{};
    if (GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &extent)) nameWidth = extent.cx;
    ::ReleaseDC(GetSafeHwnd(), dc);
  }
  deviceList_.InsertColumn(0, TextOfKey("STR_S_IPLST_CLMN_DEVNAME").c_str(), LVCFMT_LEFT, nameWidth);
  // The address column takes what is left: a list of 300 pixels with a name of 120 gives 300 - 120
  // - 5 = 175. A name of 298 would give -3, which is raised to 0.
  deviceList_.InsertColumn(1, TextOfKey("STR_S_IPLST_CLMN_IP").c_str(), LVCFMT_LEFT,
                           std::max(0, listWidth - nameWidth - kColumnMargin));
}

void CSetIPDlg::FillProtocolBox() {
  tanzelot::AddComboItemByKey(kProtocolIpv4, 0, "STR_CMB_PROTOCOL_IPV4");
  // IPv6 is offered only for a model that has both protocols; for other models the box holds IPv4
  // alone.
  if (app_.ModelProtocolSet() == kProtocolsIpv4AndIpv6) tanzelot::AddComboItemByKey(kProtocolIpv6, 1, "STR_CMB_PROTOCOL_IPV6");
  protocolBox_.CommitComboItems();
  protocolBox_.SetCurSelByData(kProtocolIpv4);
}

int CSetIPDlg::SearchDevices(int passes) {
  tanz::WaitCursor wait;
  const std::string filter = app_.ModelText(modelitem::kSnmpObjectId);
  // Fetched once, before the search, so that each pass runs the same function.
  const DiscoveryPass pass = CurrentDiscoveryPass();
  // The namespace is needed: inside the class the plain name finds this member, which takes only
  // the number of passes.
  const DeviceSearchResult result = tanzzurovo::SearchDevices(
      passes, filter.c_str(),
      [pass](std::vector<tanzelot::SnmpDeviceRecord>* found, const char* wanted) { return pass(found, wanted); },
      &devices_);
  selectedIndex_ = result.selectedIndex;
  return result.lastDiscoveryResult;
}

bool CSetIPDlg::InputMode() const { return IsDlgButtonChecked(kIdRadioInput) == BST_CHECKED; }

void CSetIPDlg::UpdateControls() {
  const bool input = InputMode();
  for (int id : {kIdProtocolLabel, kIdProtocolBox, kIdAddressLabel, kIdAddressEdit}) ::EnableWindow(GetDlgItem(id), input);
  deviceList_.EnableWindow(!input);
  updateButton_.EnableWindow(!input);

  // Rebuilding the rows may notify lost selections; the choice stays as it was.
  const int chosen = selectedIndex_;
  // Rows are inserted in the order of devices_, so a row number is also an index into that vector;
  // OnOK relies on this when it looks up the chosen device.
  deviceList_.DeleteAllItems();
  const std::string& name = app_.deviceName();
  for (size_t i = 0; i < devices_.size(); ++i) {
    const int row = deviceList_.InsertItem(static_cast<int>(i), name.c_str());
    deviceList_.SetItemText(row, 1, FieldText(devices_[i].ip).c_str());
  }
  selectedIndex_ = chosen;

  HWND ok = GetDlgItem(kIdOk);
  if (input) {
    ::EnableWindow(ok, !addressEdit_.GetWindowText().empty());
    // In input mode the stored selection is left alone, so it is shown again when the user returns
    // to the list.
    return;
  }
  if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(devices_.size())) {
    deviceList_.SetItemState(selectedIndex_, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    deviceList_.EnsureVisible(selectedIndex_, TRUE);
  }
  ::EnableWindow(ok, selectedIndex_ != -1);
}

void CSetIPDlg::OnUpdateButton() {
  SearchDevices(2);
  UpdateControls();
}

LRESULT CSetIPDlg::OnDeviceListItemChanged(NMHDR* header) {
  const tanz::ListItemChange change = tanz::ReadItemChange(header);
  // Deselecting one row and selecting another can arrive as separate notifications, so the new
  // index is worked out from the old one and the item's old and new state.
  selectedIndex_ = ChosenIndexAfterItemChange(selectedIndex_, {change.item, change.changed, change.oldState, change.newState});
  // In input mode OK belongs to the edit's text, so a change in the list must not alter it.
  if (!InputMode()) ::EnableWindow(GetDlgItem(kIdOk), selectedIndex_ != -1);
  return 0;
}

void CSetIPDlg::OnProtocolChange() {
  const int chosen = protocolBox_.GetCurSelData();
  const int last = protocolBox_.lastSelection();
  // The data of the two selections is compared, not their positions; -1 stands for no earlier
  // selection.
  const int lastData = last >= 0 ? static_cast<int>(protocolBox_.GetItemData(last)) : -1;
  if (chosen == lastData) return;
  protocolBox_.SetCurSelByData(chosen);
  if (chosen == kProtocolIpv6) {
    addressEdit_.UseIpv6Filter();
  } else {
    addressEdit_.UseIpv4Filter();
  }
  // Text typed for one protocol is no address of the other, so the edit starts empty after a
  // switch.
  addressEdit_.SetWindowText("");
}

void CSetIPDlg::OnAddressChange() {
  if (InputMode()) ::EnableWindow(GetDlgItem(kIdOk), !addressEdit_.GetWindowText().empty());
}

void CSetIPDlg::RefuseAddress() {
  tanz::ShowMessageBox(GetSafeHwnd(), TextOfKey("STR_M_IPERR").c_str(), app_.windowTitle().c_str(),
                       MB_TOPMOST | MB_ICONWARNING);
  // The range 0 to -1 selects the whole text, so the next key typed replaces it.
  addressEdit_.SetSel(0, -1);
  addressEdit_.SetFocus();
}

bool CSetIPDlg::RecordChoice(const std::string& address, const std::string& mac) {
  // Nothing reads the address file; the data source reads the registry values.
  WriteAddressFile(app_.ModelText(modelitem::kAddressFile), address, mac);
  // Only these values decide the outcome. When they cannot be written, the user sees a message and
  // the false result keeps the dialog open for another try or a cancel.
  RegistryNetworkSetupValues values(app_.ModelText(modelitem::kNetworkSetupKey));
  if (RecordChosenAddress(values, address, mac)) return true;
  // Looked up without the missing-key box: a table may lack the utility's own key.
  const std::string text = RecordFailedMessage(
      [](const char* key, std::string* found) { return tanz::TheStringTable().FindString(key, found); });
  tanz::ShowMessageBox(GetSafeHwnd(), text.c_str(), app_.windowTitle().c_str(), MB_TOPMOST | MB_ICONERROR);
  return false;
}

void CSetIPDlg::OnOK() {
  const int protocol = protocolBox_.GetCurSelData();
  std::string address;
  std::string mac;
  if (InputMode()) {
    std::string typed = addressEdit_.GetWindowText();
    if (typed.size() > kMaxTypedAddress) typed.resize(kMaxTypedAddress);
    const std::optional<std::string> checked = CheckTypedAddress(protocol, typed);
    if (!checked) {
      RefuseAddress();
      return;
    }
    address = *checked;
  } else {
    // Checked again here, because the index is used directly on devices_ below.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(devices_.size())) {
      RefuseAddress();
      return;
    }
    address = FieldText(devices_[selectedIndex_].ip);
    mac = FieldText(devices_[selectedIndex_].mac);
  }
  if (!RecordChoice(address, mac)) return;
  EndDialog(IDOK);
}

void CSetIPDlg::OnCancel() {
  RegistryNetworkSetupValues values(app_.ModelText(modelitem::kNetworkSetupKey));
  // The dialog closes whether or not this could be written.
  RecordCancelled(values);
  EndDialog(IDCANCEL);
}

}  // namespace tanzzurovo
