/* Resource and control ids of the stand-in resource library T7310RS6.dll of the
   network set-up utility. Shared by T7310RS6.rc only: plain #defines so that
   windres reads them. */
#ifndef TESTBED_RESOURCES_SETUP_RESOURCE_IDS_H
#define TESTBED_RESOURCES_SETUP_RESOURCE_IDS_H

/* ---- string resources */
#define IDS_SETUP_WINSOCK_START_FAILED 101

/* ---- dialog templates */
#define IDD_SETUP_SEL_CONNECT 3000
#define IDD_SETUP_SET_IP 3005

/* ---- icons */
#define IDI_SETUP 2015

/* ---- controls shared by both templates */
#define IDC_SETUP_OK 1
#define IDC_SETUP_CANCEL 2

/* ---- connection choice (IDD_SETUP_SEL_CONNECT) */
#define IDC_SETUP_CONN_DONT_SHOW 2148
#define IDC_SETUP_CONN_SEPARATOR 2151
#define IDC_SETUP_CONN_TEXT 3001
#define IDC_SETUP_CONN_USB 3003
#define IDC_SETUP_CONN_NETWORK 3004

/* ---- IP address dialog (IDD_SETUP_SET_IP) */
#define IDC_SETIP_PROTOCOL 2152
#define IDC_SETIP_PROTOCOL_LABEL 2153
#define IDC_SETIP_ADDRESS_LABEL 2154
#define IDC_SETIP_INPUT_MODE 3006
#define IDC_SETIP_LIST_MODE 3007
#define IDC_SETIP_ADDRESS 3008
#define IDC_SETIP_DEVICES 3009
#define IDC_SETIP_UPDATE 3010

#endif
