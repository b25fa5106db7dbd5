#pragma once
// Controls of the numeric edits' test dialog: one edit per number kind (kind = id -
// IDC_EDIT_KIND0), a display edit and a default push button.
#define IDD_EDIT_TEST 300
#define IDC_EDIT_KIND0 310
#define IDC_EDIT_KIND1 311
#define IDC_EDIT_KIND2 312
#define IDC_EDIT_KIND3 313
#define IDC_EDIT_KIND4 314
#define IDC_DISPLAY 320
