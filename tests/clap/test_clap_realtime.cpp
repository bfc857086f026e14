// The CLAP plug-in's audio thread allocates nothing: every operator new in this program is
// counted while blocks with parameter changes of every kind, bypass, odd sizes, reset and flush
// go through the plug-in's process call.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "allocation_count.h"
#include "clap_test_host.h"
#include "editor_changes.h"
#include "parameters.h"
#include "wahwah_clap.h"

namespace {

using claphost::InputEvents;
using claphost::StereoBlock;

TEST(ClapRealtime, ProcessingAllocatesNothing) {
  // A host that offers no extension: nothing of the host's own runs inside the count.
  clap_host host{};
  host.clap_version = kClapVersion;
  host.get_extension = [](const clap_host*, const char*)
                           CLAP_CALL -> const void* { return nullptr; };
  const clap_plugin* plugin = createWahwahClap(&host);
  ASSERT_NE(plugin, nullptr);
  ASSERT_GT(allocationCount(), 0);  // the count sees the instance being made
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 4096));
  ASSERT_TRUE(plugin->start_processing(plugin));
  auto params =
      static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, "clap.params"));
  ASSERT_NE(params, nullptr);

  std::vector<float> in[2], out[2];
  for (int c = 0; c < 2; ++c) {
    in[c].assign(4096, 0.25f);
    out[c].assign(4096, 0.0f);
  }
  std::vector<InputEvents> lists(kNumParams + 1);
  for (int i = 0; i <= kNumParams; ++i) {
    const bool bypass = i == kNumParams;
    const clap_id id = static_cast<clap_id>(i);
    InputEvents& list = lists[static_cast<size_t>(i)];
    list.addParam(0, id, bypass ? 0 : kParams[i].minimum);
    list.addParam(3, id, bypass ? 1 : kParams[i].maximum());
    list.addParam(100, id, bypass ? 0 : kParams[i].defaultInt);
  }
  const long before = allocationCount();
  for (uint32_t frames : {1u, 7u, 64u, 513u, 4096u, 0u}) {
    for (const InputEvents& events : lists) {
      StereoBlock block(in, out, 0, frames);
      block.process.in_events = events.list();
      EXPECT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
      params->flush(plugin, events.list(), nullptr);
    }
  }
  plugin->reset(plugin);
  EXPECT_EQ(allocationCount(), before);
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
  plugin->destroy(plugin);
}

// The editor's changes are handed on inside process: recording them and handing them on
// allocate nothing either, the ring full or not, the host's list taking all or refusing.
TEST(ClapRealtime, EditorChangesPassWithoutAllocating) {
  struct Sink {
    clap_output_events list{};
    uint32_t taken = 0;
    uint32_t room = 0;
  } sink;
  sink.list.ctx = &sink;
  sink.list.try_push = [](const clap_output_events* l, const clap_event_header*) CLAP_CALL {
    Sink* s = static_cast<Sink*>(l->ctx);
    if (s->taken >= s->room) return false;
    ++s->taken;
    return true;
  };
  auto changes = std::make_unique<EditorChanges>();
  const long before = allocationCount();
  for (uint32_t room : {0u, 3u, 10000u}) {
    for (clap_id p = 0; p < kNumParams + 1; ++p) {
      changes->beginGesture(p);
      for (int i = 0; i < 60; ++i) changes->changeValue(p, i);
      changes->endGesture(p);
    }
    sink.taken = 0;
    sink.room = room;
    changes->drainInto(&sink.list, 0, [](clap_id) { return 0.0; });
  }
  EXPECT_FALSE(changes->pending());
  EXPECT_EQ(allocationCount(), before);
}

}  // namespace
