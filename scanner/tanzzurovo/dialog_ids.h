#pragma once
// Templates, icon and control ids of the set-up utility's dialogs in its resource
// library (T7310RS6.dll on 64-bit Windows).
#include "scanner/tanzelot/ui/selconnect/sel_connect_template.h"

namespace tanzzurovo {

constexpr unsigned kIdSelConnectDialog = tanz::sel_connect::kTemplate;
constexpr unsigned kIdSetIpDialog = 3005;
constexpr unsigned kIdDialogIcon = 2015;

// Both templates.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Connection choice.
constexpr int kIdDontShowAgain = tanz::sel_connect::kDontShowAgain;
constexpr int kIdConnectionSeparator = 2151;
constexpr int kIdConnectionText = tanz::sel_connect::kExplanation;
constexpr int kIdRadioUsb = tanz::sel_connect::kRadioUsb;
constexpr int kIdRadioNetwork = tanz::sel_connect::kRadioNetwork;

// IP address dialog.
constexpr int kIdProtocolBox = 2152;
constexpr int kIdProtocolLabel = 2153;
constexpr int kIdAddressLabel = 2154;
constexpr int kIdRadioInput = 3006;
constexpr int kIdRadioList = 3007;
constexpr int kIdAddressEdit = 3008;
constexpr int kIdDeviceList = 3009;
constexpr int kIdUpdateButton = 3010;

}  // namespace tanzzurovo
