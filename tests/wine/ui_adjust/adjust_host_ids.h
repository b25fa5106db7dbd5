/*
 * Names the dialog template that the adjustment panel's test host opens.
 */
#pragma once
#define IDD_ADJUST_HOST 300
