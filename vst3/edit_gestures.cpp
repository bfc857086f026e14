#include "edit_gestures.h"

namespace wahvst3 {

using namespace vst3;

void EditGestures::setHandler(IComponentHandler* next) {
  if (next == handler) return;
  endAll();
  if (groups) groups->release();
  groups = nullptr;
  handler = next;
  void* obj = nullptr;
  if (handler && handler->queryInterface(kIComponentHandler2Iid.bytes, &obj) == kResultOk && obj)
    groups = static_cast<IComponentHandler2*>(obj);
}

void EditGestures::endAll() {
  for (ParamID id = 0; id < static_cast<ParamID>(kParamCount); ++id) end(id);
  if (groupOpened && groups) groups->finishGroupEdit();
  groupOpened = false;
  groupDepth = 0;
}

void EditGestures::begin(ParamID id) {
  if (id >= static_cast<ParamID>(kParamCount)) return;
  open[id] = true;
}

void EditGestures::change(ParamID id, ParamValue normalized, bool moved) {
  if (id >= static_cast<ParamID>(kParamCount) || !handler) return;
  if (!begun[id] && !moved && groupDepth == 0) return;
  if (!begun[id]) {
    handler->beginEdit(id);
    begun[id] = true;
  }
  handler->performEdit(id, normalized);
  if (!open[id]) end(id);
}

void EditGestures::end(ParamID id) {
  if (id >= static_cast<ParamID>(kParamCount)) return;
  open[id] = false;
  if (!begun[id]) return;
  begun[id] = false;
  if (handler) handler->endEdit(id);
}

void EditGestures::beginGroup() {
  if (groupDepth++ == 0 && groups) {
    groups->startGroupEdit();
    groupOpened = true;
  }
}

void EditGestures::endGroup() {
  if (groupDepth == 0) return;
  if (--groupDepth == 0 && groupOpened) {
    groupOpened = false;
    if (groups) groups->finishGroupEdit();
  }
}

}  // namespace wahvst3
