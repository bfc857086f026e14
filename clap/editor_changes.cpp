#include "editor_changes.h"

uint32_t EditorChanges::openCount() const {
  uint32_t n = 0;
  for (uint32_t open = openGestures; open; open &= open - 1) ++n;
  return n;
}

void EditorChanges::beginGesture(clap_id param) {
  const uint32_t b = bit(param);
  if (!b || (openGestures & b)) return;
  // The begin, its own end and the ends already promised.
  if (ring.freeSlots() < openCount() + 2) return;
  ring.push({EditorChange::Begin, param, 0.0});
  openGestures |= b;
}

void EditorChanges::changeValue(clap_id param, double value) {
  const uint32_t b = bit(param);
  if (!b) return;
  if (ring.freeSlots() < openCount() + 1 || !ring.push({EditorChange::Value, param, value}))
    stale.fetch_or(b, std::memory_order_seq_cst);
}

void EditorChanges::endGesture(clap_id param) {
  const uint32_t b = bit(param);
  if (!(openGestures & b)) return;
  // Its slot was kept free when the gesture began.
  ring.push({EditorChange::End, param, 0.0});
  openGestures &= ~b;
}

bool EditorChanges::pushEvent(const clap_output_events* out, const EditorChange& change,
                              uint32_t time) {
  if (change.kind == EditorChange::Value) {
    clap_event_param_value e{};
    e.header = {sizeof e, time, kClapCoreEventSpaceId, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = change.param;
    e.cookie = nullptr;
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = change.value;
    return out->try_push(out, &e.header);
  }
  clap_event_param_gesture e{};
  const uint16_t type = change.kind == EditorChange::Begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                           : CLAP_EVENT_PARAM_GESTURE_END;
  e.header = {sizeof e, time, kClapCoreEventSpaceId, type, 0};
  e.param_id = change.param;
  return out->try_push(out, &e.header);
}
