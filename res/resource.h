// Resource IDs shared by the resource script and the program.
#pragma once

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_MAIN 102

// Strings
#define IDS_ABOUTBOX 101

// Icon
#define IDR_MAINFRAME 128

// System-menu command of the About item (a multiple of 16, below 0xF000)
#define IDM_ABOUTBOX 0x0010

// Controls of the main dialog
#define IDC_FILE_NAME 1000
#define IDC_BROWSE_SEARCH 1001
#define IDC_WAVE_LIST 1034
#define IDC_WAVE_NO 1039
#define IDC_SAVE 1042
#define IDC_WAVE_PLUS 1043
#define IDC_WAVE_MINUS 1044
#define IDC_POSITION_SLIDER 1045
#define IDC_POSITION_TEXT 1046
#define IDC_CANDIDATE_TEXT 1048
#define IDC_SCORE_TEXT 1049
#define IDC_PREV_CANDIDATE 1051
#define IDC_NEXT_CANDIDATE 1052
#define IDC_WAVE_VIEW 1057

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
