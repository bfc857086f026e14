// The editor's parameter changes on their way to the host. The editor (main thread) records each
// user action as gesture-begin, values and gesture-end; whoever talks to the host next (process
// on the audio thread, or flush) hands them on as output events. Between the two lies a ring of
// fixed size: recording and handing on allocate nothing, lock nothing and never wait.
#pragma once

#include <atomic>
#include <cstdint>

#include "clap_api.h"

// One change as the editor recorded it.
struct EditorChange {
  enum Kind : uint16_t { Begin, Value, End };
  Kind kind;
  clap_id param;
  double value;  // Value only
};

// A ring with one writer and one reader at a time. The reader may move between threads (the
// audio thread while processing, the main thread while inactive) as long as the host orders the
// two, which the interface's threading rules make it do.
template <typename T, uint32_t N>
class SpscRing {
  static_assert(N > 0 && (N & (N - 1)) == 0, "the indices wrap at a power of two");

 public:
  // Writer. Sequentially consistent: the reader's "anything left?" and the writer's "is anyone
  // going to look?" must not both miss (see EditorChanges).
  bool push(const T& item) {
    const uint32_t t = tail.load(std::memory_order_relaxed);
    if (t - head.load(std::memory_order_acquire) >= N) return false;
    slots[t % N] = item;
    tail.store(t + 1, std::memory_order_seq_cst);
    return true;
  }
  // Writer: at least this many pushes will succeed.
  uint32_t freeSlots() const {
    return N - (tail.load(std::memory_order_relaxed) - head.load(std::memory_order_acquire));
  }

  // Reader: the oldest item, or null; it stays until pop.
  const T* front() const {
    const uint32_t h = head.load(std::memory_order_relaxed);
    return h == tail.load(std::memory_order_seq_cst) ? nullptr : &slots[h % N];
  }
  void pop() { head.store(head.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  bool empty() const {
    return head.load(std::memory_order_acquire) == tail.load(std::memory_order_seq_cst);
  }

 private:
  T slots[N];
  std::atomic<uint32_t> head{0};  // next to read
  std::atomic<uint32_t> tail{0};  // next to write
};

class EditorChanges {
 public:
  // Enough for a long drag between two blocks of a slow host, and for a Reset of every
  // parameter while nothing runs.
  static constexpr uint32_t kCapacity = 512;

  // Main thread. A gesture already open, or an end without a begin, is passed over; a change
  // that finds the ring full is not lost: its parameter is marked and its value read afresh
  // when the ring has been emptied. Room for the end of every open gesture is always kept, so
  // the host never sees a gesture begin that does not end.
  void beginGesture(clap_id param);
  void changeValue(clap_id param, double value);
  void endGesture(clap_id param);

  // Reader: hands everything on to `out` at sample `time`, oldest first, then a value for each
  // marked parameter as `currentValue(param)` gives it. What the host's list refuses stays for
  // next time. True when nothing is left.
  template <typename CurrentValue>
  bool drainInto(const clap_output_events* out, uint32_t time, CurrentValue currentValue);

  // Any thread: something waits to be handed on.
  bool pending() const { return !ring.empty() || stale.load(std::memory_order_seq_cst) != 0; }

 private:
  static uint32_t bit(clap_id param) { return param < 32 ? 1u << param : 0u; }
  static bool pushEvent(const clap_output_events* out, const EditorChange& change, uint32_t time);
  uint32_t openCount() const;

  SpscRing<EditorChange, kCapacity> ring;
  uint32_t openGestures = 0;       // main thread only
  std::atomic<uint32_t> stale{0};  // parameters whose values did not fit
};

template <typename CurrentValue>
bool EditorChanges::drainInto(const clap_output_events* out, uint32_t time,
                              CurrentValue currentValue) {
  if (!out || !out->try_push) return !pending();
  while (const EditorChange* change = ring.front()) {
    if (!pushEvent(out, *change, time)) return false;
    ring.pop();
  }
  uint32_t marked = stale.exchange(0, std::memory_order_seq_cst);
  for (clap_id param = 0; marked != 0; ++param, marked >>= 1) {
    if (!(marked & 1u)) continue;
    if (!pushEvent(out, {EditorChange::Value, param, currentValue(param)}, time)) {
      stale.fetch_or(marked << param, std::memory_order_seq_cst);
      return false;
    }
  }
  return ring.empty();
}
