// The ring between the editor and the host's next process or flush: what goes in comes out in
// order as the interface's events, a full ring or a full host list loses no final value and
// leaves no gesture open, and a writer and a reader on two threads share it safely (run under
// ThreadSanitizer by scripts/tsan-tests.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "clap_test_host.h"
#include "clap_params.h"
#include "editor_changes.h"

namespace {

using claphost::OutputEvents;
using Texts = std::vector<std::string>;

double noStaleValue(clap_id) {
  ADD_FAILURE() << "no value should have been read afresh";
  return -1.0;
}

TEST(EditorChanges, ComeOutInOrderAsTheInterfacesEvents) {
  EditorChanges changes;
  EXPECT_FALSE(changes.pending());
  changes.beginGesture(1);
  changes.changeValue(1, 51);
  changes.changeValue(1, 52);
  changes.endGesture(1);
  changes.beginGesture(kClapBypassId);  // bypass, beyond the 14
  changes.changeValue(kClapBypassId, 1);
  changes.endGesture(kClapBypassId);
  // Passed over: a second begin, an end with no begin, ids out of reach.
  changes.beginGesture(3);
  changes.beginGesture(3);
  changes.endGesture(3);
  changes.endGesture(3);
  changes.endGesture(4);
  changes.beginGesture(40);
  changes.changeValue(40, 1);
  EXPECT_TRUE(changes.pending());

  OutputEvents out;
  EXPECT_TRUE(changes.drainInto(out.list(), 7, noStaleValue));
  EXPECT_EQ(out.described(),
            (Texts{"begin 1@7", "value 1 51@7", "value 1 52@7", "end 1@7", "begin 14@7",
                   "value 14 1@7", "end 14@7", "begin 3@7", "end 3@7"}));
  EXPECT_FALSE(changes.pending());
  // The records are whole: sizes and the fields a host reads besides id and value.
  const auto* value = reinterpret_cast<const clap_event_param_value*>(out.pushed[1].data());
  EXPECT_EQ(value->header.size, sizeof(clap_event_param_value));
  EXPECT_EQ(value->header.flags, 0u);
  EXPECT_EQ(value->cookie, nullptr);
  EXPECT_EQ(value->note_id, -1);
  EXPECT_EQ(value->port_index, -1);
  EXPECT_EQ(value->channel, -1);
  EXPECT_EQ(value->key, -1);
  EXPECT_EQ(out.pushed[0].size(), sizeof(clap_event_param_gesture));

  // Nowhere to go (a flush without an output list): nothing is lost.
  changes.changeValue(2, 300);
  EXPECT_FALSE(changes.drainInto(nullptr, 0, noStaleValue));
  OutputEvents later;
  EXPECT_TRUE(changes.drainInto(later.list(), 0, noStaleValue));
  EXPECT_EQ(later.described(), (Texts{"value 2 300"}));
}

TEST(EditorChanges, AFullRingKeepsTheFinalValuesAndClosesEveryGesture) {
  EditorChanges changes;
  changes.beginGesture(5);
  changes.beginGesture(6);
  // A drag that outlasts the ring, another parameter's value among its last steps.
  const int steps = static_cast<int>(EditorChanges::kCapacity) + 40;
  for (int i = 0; i < steps; ++i) changes.changeValue(5, i);
  changes.changeValue(9, 123);
  changes.beginGesture(7);  // no room for it and its end: passed over, and so is its end
  changes.changeValue(7, 4);
  changes.endGesture(7);
  changes.endGesture(5);
  changes.endGesture(6);

  OutputEvents out;
  std::map<clap_id, double> engine = {{5, steps - 1}, {7, 4}, {9, 123}};
  EXPECT_TRUE(changes.drainInto(out.list(), 0, [&](clap_id p) { return engine.at(p); }));
  const Texts got = out.described();
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[0], "begin 5");
  EXPECT_EQ(got[1], "begin 6");
  // The ring's last two slots held the promised ends; the values that did not fit follow them,
  // read from the engine.
  EXPECT_EQ(got[got.size() - 5], "end 5");
  EXPECT_EQ(got[got.size() - 4], "end 6");
  EXPECT_EQ(got[got.size() - 3], "value 5 " + std::to_string(steps - 1));
  EXPECT_EQ(got[got.size() - 2], "value 7 4");
  EXPECT_EQ(got[got.size() - 1], "value 9 123");
  EXPECT_EQ(got.size(), size_t{EditorChanges::kCapacity} + 3);
  for (size_t i = 2; i + 5 < got.size(); ++i) EXPECT_EQ(got[i], "value 5 " + std::to_string(i - 2));

  // Emptied: the ring takes a whole gesture again.
  changes.beginGesture(7);
  changes.changeValue(7, 5);
  changes.endGesture(7);
  OutputEvents again;
  EXPECT_TRUE(changes.drainInto(again.list(), 0, noStaleValue));
  EXPECT_EQ(again.described(), (Texts{"begin 7", "value 7 5", "end 7"}));
}

TEST(EditorChanges, WhatTheHostsListRefusesComesNextTime) {
  EditorChanges changes;
  for (clap_id p : {0u, 1u, 2u}) {
    changes.beginGesture(p);
    changes.changeValue(p, 10.0 + p);
    changes.endGesture(p);
  }
  // A value that found no room in the ring, then a list that takes only part of the ring.
  EditorChanges full;
  for (uint32_t i = 0; i < EditorChanges::kCapacity; ++i) full.changeValue(3, i);
  full.changeValue(4, 44);
  full.changeValue(8, 88);
  Texts all;
  for (size_t room : {size_t{4}, size_t{0}, size_t{100}}) {
    OutputEvents out;
    out.room = room;
    EXPECT_EQ(changes.drainInto(out.list(), 0, noStaleValue), room == 100);
    for (const std::string& t : out.described()) all.push_back(t);
  }
  EXPECT_EQ(all, (Texts{"begin 0", "value 0 10", "end 0", "begin 1", "value 1 11", "end 1",
                        "begin 2", "value 2 12", "end 2"}));

  Texts tail;
  for (size_t room : {size_t{EditorChanges::kCapacity} + 1, size_t{0}, size_t{5}}) {
    OutputEvents out;
    out.room = room;
    const bool done = full.drainInto(out.list(), 0, [](clap_id p) { return p == 4 ? 44.0 : 88.0; });
    EXPECT_EQ(done, room == 5) << room;
    if (room > 5) out.pushed.erase(out.pushed.begin(), out.pushed.end() - 1);
    for (const std::string& t : out.described()) tail.push_back(t);
  }
  EXPECT_EQ(tail, (Texts{"value 4 44", "value 8 88"}));
  EXPECT_FALSE(full.pending());
}

// One thread records gestures as the editor does, another drains them as process does: every
// gesture arrives whole and in order, every value in between, none twice. The writer lets the
// reader catch up now and then, as a host's blocks do, so that the ring never overflows here.
TEST(EditorChanges, AWriterAndAReaderOnTwoThreads) {
  EditorChanges changes;
  constexpr int kGestures = 3000;
  std::atomic<bool> written{false};
  std::thread writer([&] {
    for (int g = 0; g < kGestures; ++g) {
      if (g % 64 == 0)
        while (changes.pending()) std::this_thread::yield();
      const clap_id p = static_cast<clap_id>(g % 15);
      changes.beginGesture(p);
      for (int v = 0; v < 3; ++v) changes.changeValue(p, g * 10 + v);
      changes.endGesture(p);
    }
    written.store(true);
  });
  OutputEvents out;
  while (!written.load() || changes.pending()) changes.drainInto(out.list(), 0, noStaleValue);
  writer.join();

  const Texts got = out.described();
  ASSERT_EQ(got.size(), size_t{kGestures} * 5);
  for (int g = 0; g < kGestures; ++g) {
    const std::string p = std::to_string(g % 15);
    const size_t at = size_t(g) * 5;
    ASSERT_EQ(got[at], "begin " + p);
    for (int v = 0; v < 3; ++v)
      ASSERT_EQ(got[at + 1 + size_t(v)], "value " + p + " " + std::to_string(g * 10 + v));
    ASSERT_EQ(got[at + 4], "end " + p);
  }
}

}  // namespace
