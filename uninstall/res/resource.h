// Resource and control numbers of drvremove.exe (shared by the resource script and the
// dialogs).
#pragma once

#define IDI_DRVREMOVE 1

// Dialog templates.
#define IDD_MAIN_NOBMP 101
#define IDD_SELECT 102
#define IDD_REMOVE 103
#define IDD_COMPONENT 104
#define IDD_ABOUT 114
#define IDD_LOADING 115
#define IDD_QADEBUG 116

// Bitmaps and menu.
#define IDB_PRINTERS_SMALL 116
#define IDB_PRINTERS_LARGE 117
#define IDB_CHECKLIST 119
#define IDM_PRINTER_MENU 117

// Main dialog.
#define IDC_PANE_PLACEHOLDER 1003
#define IDC_EXIT 1052
#define IDC_UNINSTALL 1080
#define IDM_ABOUT 156

// Loading dialog.
#define IDC_LOADING_PROGRESS 1023
#define IDC_LOADING_TEXT 1083
#define IDC_LOADING_HIDDEN 1086

// Selection pane.
#define IDC_PRINTER_LIST 1020
#define IDC_SELECT_TEXT 1084
#define IDC_SELECT_WARNING 1085
#define IDM_REMOVE_PRINTERS 40009
#define IDM_VIEW_ICON 40004
#define IDM_VIEW_SMALLICON 40005
#define IDM_VIEW_LIST 40006
#define IDM_VIEW_DETAILS 40007
#define IDM_SELECT_ALL 40010
#define IDM_MORE_DETAILS 40012

// Removal pane: labels 1087-1095, bitmaps 1096-1104.
#define IDC_ROW_LABEL_FIRST 1087
#define IDC_ROW_BITMAP_FIRST 1096

// About dialog.
#define IDC_ABOUT_LIST 1020
#define IDC_ABOUT_LEGAL 1115

// Diagnostic dialog.
#define IDC_QA_ONE_PROFILE 1017
#define IDC_QA_FIRST_CATEGORY 1097
#define IDC_QA_LAST_CATEGORY 1107
#define IDC_QA_DIRECTORIES 1109
#define IDC_QA_LIST 1108

// Component dialog.
#define IDC_COMPONENT_BOTH 1116
#define IDC_COMPONENT_PRINTER 1117
#define IDC_COMPONENT_SCANNER 1118
#define IDC_COMPONENT_TEXT 1119
