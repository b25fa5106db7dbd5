#pragma once
// Template 3000, the connection choice (USB or network), as the data source and the
// network set-up utility both show it: its control ids and the texts set when it opens.
#include "common/framework/dialog_texts.h"

namespace tanz::sel_connect {

constexpr unsigned kTemplate = 3000;

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kDontShowAgain = 2148;
constexpr int kExplanation = 3001;
constexpr int kRadioUsb = 3003;
constexpr int kRadioNetwork = 3004;

// Control 0 is the caption; both programs then replace it with a name of their own.
constexpr DialogTextRow kTexts[] = {
    {0, "STR_UI_MAIN"},
    {kExplanation, "STR_TXT_SEL_CONNECT"},
    {kRadioUsb, "STR_RAD_USB"},
    {kRadioNetwork, "STR_RAD_NETWRK"},
    {kDontShowAgain, "STR_C_CHK_NONDISP_SEL_CONNECT_DLG"},
    {kOk, "STR_OK"},
    {kCancel, "STR_BTN_CANCEL"},
};

// The string table key of the dialog's scale factor.
constexpr const char* kRatioKey = "STR_RATIO_DLG_SEL_CONNECT";

}  // namespace tanz::sel_connect
