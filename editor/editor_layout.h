// The editor's 36 controls: creation order (also the tab order), class, identifier, rectangle
// in the editor's client area, and the raw images each one shows. The skin artwork is laid out
// to these rectangles, so the artwork generator reads this table too.
#pragma once

enum class ControlKind { PushButton, Slider, Edit, Meter, ClipLamp, StaticText };

struct ControlPlace {
  ControlKind kind;
  int id;
  int x, y, width, height;
  bool tabStop;
  int image1;  // face / thumb / unlit meter image (0: none)
  int image2;  // pressed face / lit meter image (0: none)
};

inline constexpr int kEditorWidth = 428;
inline constexpr int kEditorHeight = 330;
inline constexpr int kSkinHeight = 328;

inline constexpr ControlPlace kControlPlaces[] = {
    {ControlKind::PushButton, 10110, 16, 16, 50, 21, true, 126, 127},   // Bypass
    {ControlKind::PushButton, 10111, 69, 16, 76, 21, true, 130, 131},   // Undo
    {ControlKind::PushButton, 10112, 148, 16, 61, 21, true, 128, 129},  // Setup A/B
    {ControlKind::PushButton, 10113, 209, 16, 15, 21, true, 122, 123},  // setup menu
    {ControlKind::PushButton, 10114, 227, 16, 76, 21, true, 130, 131},  // Reset
    {ControlKind::PushButton, 10115, 306, 16, 76, 21, true, 130, 131},  // Presets
    {ControlKind::PushButton, 10116, 385, 16, 24, 21, true, 124, 125},  // help
    {ControlKind::PushButton, 10000, 69, 44, 76, 21, true, 130, 131},   // mode
    {ControlKind::Meter, 10023, 148, 44, 154, 12, false, 134, 135},     // sweep position
    {ControlKind::Edit, 10001, 70, 73, 40, 21, true, 120, 0},           // Wah
    {ControlKind::Slider, 10002, 145, 76, 160, 20, true, 121, 0},
    {ControlKind::Edit, 10011, 70, 96, 40, 21, true, 120, 0},  // Tempo
    {ControlKind::Slider, 10012, 145, 99, 160, 20, true, 121, 0},
    {ControlKind::Edit, 10013, 70, 119, 40, 21, true, 120, 0},  // Attack
    {ControlKind::Slider, 10014, 145, 122, 160, 20, true, 121, 0},
    {ControlKind::Edit, 10019, 70, 142, 40, 21, true, 120, 0},  // Release
    {ControlKind::Slider, 10020, 145, 145, 160, 20, true, 121, 0},
    {ControlKind::Edit, 10007, 70, 183, 40, 21, true, 120, 0},  // High Freq
    {ControlKind::Slider, 10008, 145, 186, 78, 20, true, 121, 0},
    {ControlKind::Edit, 10009, 225, 183, 40, 21, true, 120, 0},  // High Q
    {ControlKind::Edit, 10010, 267, 183, 40, 21, true, 120, 0},  // High Gain
    {ControlKind::Edit, 10003, 70, 206, 40, 21, true, 120, 0},   // Low Freq
    {ControlKind::Slider, 10004, 145, 209, 78, 20, true, 121, 0},
    {ControlKind::Edit, 10005, 225, 206, 40, 21, true, 120, 0},  // Low Q
    {ControlKind::Edit, 10006, 267, 206, 40, 21, true, 120, 0},  // Low Gain
    {ControlKind::Edit, 10027, 70, 237, 40, 21, true, 120, 0},   // Mix
    {ControlKind::Slider, 10028, 145, 240, 160, 20, true, 121, 0},
    {ControlKind::Edit, 10021, 70, 260, 40, 21, true, 120, 0},  // Output
    {ControlKind::Slider, 10022, 145, 263, 160, 20, true, 121, 0},
    {ControlKind::Edit, 10015, 344, 58, 40, 21, true, 120, 0},     // Threshold
    {ControlKind::Slider, 10016, 355, 86, 18, 152, true, 136, 0},  // vertical
    {ControlKind::ClipLamp, 10600, 343, 262, 12, 9, false, 0, 0},
    {ControlKind::ClipLamp, 10601, 373, 262, 12, 9, false, 0, 0},
    {ControlKind::Meter, 10024, 343, 89, 12, 144, true, 132, 133},    // left level
    {ControlKind::Meter, 10025, 373, 89, 12, 144, true, 132, 133},    // right level
    {ControlKind::StaticText, 10026, 338, 250, 52, 11, false, 0, 0},  // peak display
};

inline constexpr int kNumControls =
    static_cast<int>(sizeof kControlPlaces / sizeof kControlPlaces[0]);
static_assert(kNumControls == 36, "the editor has 36 controls");
