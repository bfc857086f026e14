// The plug-in's editor window: a 428 x 330 child of the host's window, drawn from the skin, with
// the toolkit's controls laid out by the control table.
#pragma once

#include <windows.h>

#include "controls/toolkit.h"
#include "editor_core.h"
#include "editor_layout.h"
#include "editor_modal.h"
#include "editor_presets.h"
#include "editor_view.h"
#include "resources/resource_ids.h"

class WahwahEditor final : public WahwahEditorCore, public EditorView {
 public:
  WahwahEditor(EffectState& state, EditorIdle idle);
  ~WahwahEditor() override;

  bool open(void* parentWindow) override;
  void close() override;
  void idle() override { WahwahEditorCore::idle(); }
  void* windowHandle() const override { return window; }
  bool currentPreset(std::string& bank, std::string& name) const override;
  void markPreset(const std::string& bank, const std::string& name) override;

  // The window procedure's work, once the window holds its editor.
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Editor windows open in this process; the window classes exist while it is above 0.
  static int openEditorCount;

  HWND window = nullptr;
  EditorPresets* presetLibrary = nullptr;  // owned by `life`
  int savedPresetId = -1;
  std::string savedPresetBank, savedPresetName;
  bool eraseCheckPending = false;
  bool countedOpen = false;  // this editor is in openEditorCount
  const bool idleOnTimer;

 protected:
  void showSliderValue(int id, int value) override;
  void showText(int id, const char* text) override;
  void showEnabled(int id, bool enabled) override;
  void showChecked(int id, bool checked) override;
  void showMeterLevel(int id, int level) override;
  void showClipLamp(int id, ClipLamp lamp) override;
  int peakTextWidth(const char* text) override;
  void moveFocusOffBypass() override;

 private:
  HWND control(int id) const { return GetDlgItem(window, id); }
  const RawImage* image(int id) const;
  void createControl(const ControlPlace& place);
  HBITMAP lampBitmap(ClipLamp lamp) const;
  // Width of a text in the editor's font, measured on the window.
  int measureText(const char* text);

  void onDestroy();
  // True when the skin was drawn.
  bool onEraseBackground(HDC dc);
  void onCommand(int id, int code, HWND from);
  // The library's request for the current parameters: a new data string through `slot`.
  void answerPresetCapture(char** slot) const;
  void showSetupMenu();
  void showPresetsMenu();
  void openHelp();
  // A message box of the window's own.
  void showMessage(const char* text, const char* caption, UINT style);

  // Shared with the modal exchanges the window starts; made by open, ended at WM_DESTROY.
  WindowLife* life = nullptr;
  HBITMAP skinBitmap = nullptr;
  HPALETTE skinPalette = nullptr;
  HFONT textFont = nullptr;
  bool textFontOwned = false;
  HBITMAP clipOffBitmap = nullptr;
  HBITMAP clipHeldBitmap = nullptr;
  HBITMAP clipLitBitmap = nullptr;
  const RawImage* images[IDR_LAST_RAW_IMAGE - IDR_FIRST_RAW_IMAGE + 1] = {};
  // The last peak texts measured, in the font the window keeps while it is open.
  struct MeasuredText {
    char text[16];
    int width = -1;
  };
  static constexpr int kMeasuredTexts = 8;
  MeasuredText measuredTexts[kMeasuredTexts];
  int nextMeasuredText = 0;
};
