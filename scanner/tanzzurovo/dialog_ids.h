#pragma once
// Templates, icon and control ids of the set-up utility's dialogs in its resource
// library (T7310RS6.dll on 64-bit Windows).
namespace tanzzurovo {

constexpr unsigned kIdSelConnectDialog = 3000;
constexpr unsigned kIdSetIpDialog = 3005;
constexpr unsigned kIdDialogIcon = 2015;

// Both templates.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Connection choice.
constexpr int kIdDontShowAgain = 2148;
constexpr int kIdConnectionSeparator = 2151;
constexpr int kIdConnectionText = 3001;
constexpr int kIdRadioUsb = 3003;
constexpr int kIdRadioNetwork = 3004;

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
