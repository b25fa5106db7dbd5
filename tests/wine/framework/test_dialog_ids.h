/* Ids of the framework's test dialogs (plain #defines: windres reads them too). */
#ifndef TESTS_WINE_FRAMEWORK_TEST_DIALOG_IDS_H
#define TESTS_WINE_FRAMEWORK_TEST_DIALOG_IDS_H

#define IDD_FRAMEWORK_TEST 100
#define IDC_NAME 101
#define IDC_COUNT 102
#define IDC_CHOICE 103
#define IDC_LIST 104
#define IDC_FRAME 105
#define IDC_LABEL 106

#endif
