// Base of a plug-in's editor: what the effect's dispatcher calls on it.
#pragma once

#include <cstdint>

#include "vst2.h"

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* owner) : effect(owner) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // All of these run on the host's user-interface thread.
  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  virtual bool open(void* parentWindow) {
    systemWindow = parentWindow;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual void idle() {}

 protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};
