// Resource identifiers shared by the resource script and the code. Plain #defines so that the
// resource compiler reads this file too.
#pragma once

// Skin of the whole panel (24-bit DIB, 428 x 328).
#define IDB_SKIN 102

// Clip indicator lamps (12 x 9, 24-bit): unlit, dim red, bright red.
#define IDB_CLIP_OFF 111
#define IDB_CLIP_HELD 112
#define IDB_CLIP_LIT 113

// Cycle mark of a push button (7 x 11, 4-bit, magenta key).
#define IDB_CYCLE_MARK 7500

// Raw RGBT images (RCDATA), width x height x 4 bytes.
#define IDR_EDIT_FACE 120      // 40 x 21
#define IDR_HSLIDER_THUMB 121  // 29 x 16
#define IDR_BTN15_NORMAL 122   // 15 x 21
#define IDR_BTN15_PRESSED 123
#define IDR_BTN24_NORMAL 124  // 24 x 21
#define IDR_BTN24_PRESSED 125
#define IDR_BTN50_NORMAL 126  // 50 x 21
#define IDR_BTN50_PRESSED 127
#define IDR_BTN61_NORMAL 128  // 61 x 21
#define IDR_BTN61_PRESSED 129
#define IDR_BTN76_NORMAL 130  // 76 x 21
#define IDR_BTN76_PRESSED 131
#define IDR_VMETER_UNLIT 132  // 12 x 144
#define IDR_VMETER_LIT 133
#define IDR_HMETER_UNLIT 134  // 154 x 12
#define IDR_HMETER_LIT 135
#define IDR_VSLIDER_THUMB 136  // 18 x 13
#define IDR_FIRST_RAW_IMAGE 120
#define IDR_LAST_RAW_IMAGE 136

// Preset library dialogs.
#define IDD_PRESET_MANAGER 503
#define IDD_ADD_PRESET 504
#define IDD_RENAME 505
#define IDD_NEW_BANK 506

// Controls of those dialogs. The name field and the bank field keep their ids in every dialog
// that has them, so the code reads them the same way everywhere.
#define IDC_PRESET_IMPORT 1500
#define IDC_PRESET_ADD 1501
#define IDC_PRESET_RENAME 1502
#define IDC_PRESET_UPDATE 1503
#define IDC_PRESET_DELETE 1504
#define IDC_PRESET_TREE 1510
#define IDC_PRESET_NAME 1511
#define IDC_PRESET_EXPORT 1512
#define IDC_PRESET_BANK 1513
#define IDC_PRESET_CANCEL 1514

// Context menu of the preset manager's tree (its first popup).
#define IDM_PRESET_CONTEXT 511

// Icons of the preset manager's tree; 506 is also the manager's own small icon.
#define IDI_PLUGIN 506
#define IDI_PRESET 231
#define IDI_BANK_OPEN 235
#define IDI_BANK_CLOSED 236
