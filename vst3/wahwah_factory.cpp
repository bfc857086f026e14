// The module's one factory: it describes the processor and controller classes and makes them.
#include "wahwah_factory.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "wahwah_controller.h"
#include "wahwah_processor.h"

#ifndef WAHWAH_VERSION
#error "WAHWAH_VERSION names the product version"
#endif

namespace wahvst3 {

using namespace vst3;

namespace {

struct ClassRow {
  const Uid* cid;
  const char* category;
  const char* name;
  const char* subCategories;
};

const ClassRow kClasses[] = {
    {&kProcessorCid, kVstAudioEffectClass, kClassName, kSubCategories},
    {&kControllerCid, kVstComponentControllerClass, kControllerName, ""},
};
constexpr int32_t kClassCount = 2;

template <size_t N>
void copyText(char (&dest)[N], const char* src) {
  std::snprintf(dest, N, "%s", src);
}

// What the three class records share: id, cardinality, category; the rest zeroed.
template <typename Record>
bool describe(int32_t index, Record* info) {
  if (!info || index < 0 || index >= kClassCount) return false;
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, kClasses[index].cid->bytes, 16);
  info->cardinality = kManyInstances;
  copyText(info->category, kClasses[index].category);
  return true;
}

// Lives as long as the module: hosts hold it between GetPluginFactory and their last release.
class WahwahFactory final : public IPluginFactory3 {
 public:
  tresult VST3_CALL queryInterface(const TUID iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginFactoryIid) ||
        sameUid(iid, kIPluginFactory2Iid) || sameUid(iid, kIPluginFactory3Iid)) {
      *obj = static_cast<IPluginFactory3*>(this);
      addRef();
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32_t VST3_CALL addRef() override { return refs.fetch_add(1) + 1; }
  uint32_t VST3_CALL release() override {
    uint32_t now = refs.load();
    // Never below zero, whatever a host does.
    while (now > 0 && !refs.compare_exchange_weak(now, now - 1)) {
    }
    return now > 0 ? now - 1 : 0;
  }

  tresult VST3_CALL getFactoryInfo(PFactoryInfo* info) override {
    if (!info) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copyText(info->vendor, kVendor);
    copyText(info->url, kVendorUrl);
    copyText(info->email, kVendorEmail);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
  }

  int32_t VST3_CALL countClasses() override { return kClassCount; }

  tresult VST3_CALL getClassInfo(int32_t index, PClassInfo* info) override {
    if (!describe(index, info)) return kInvalidArgument;
    copyText(info->name, kClasses[index].name);
    return kResultOk;
  }

  tresult VST3_CALL getClassInfo2(int32_t index, PClassInfo2* info) override {
    if (!describe(index, info)) return kInvalidArgument;
    copyText(info->name, kClasses[index].name);
    copyText(info->subCategories, kClasses[index].subCategories);
    copyText(info->vendor, kVendor);
    copyText(info->version, WAHWAH_VERSION);
    copyText(info->sdkVersion, kInterfaceVersion);
    return kResultOk;
  }

  tresult VST3_CALL getClassInfoUnicode(int32_t index, PClassInfoW* info) override {
    if (!describe(index, info)) return kInvalidArgument;
    toUtf16(kClasses[index].name, info->name, 64);
    copyText(info->subCategories, kClasses[index].subCategories);
    toUtf16(kVendor, info->vendor, 64);
    toUtf16(WAHWAH_VERSION, info->version, 64);
    toUtf16(kInterfaceVersion, info->sdkVersion, 64);
    return kResultOk;
  }

  tresult VST3_CALL createInstance(FIDString cid, FIDString iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    FUnknown* made = nullptr;
    if (sameUid(cid, kProcessorCid))
      made = static_cast<IComponent*>(new (std::nothrow) WahwahProcessor);
    else if (sameUid(cid, kControllerCid))
      made = static_cast<IEditController*>(new (std::nothrow) WahwahController);
    else
      return kInvalidArgument;
    if (!made) return kOutOfMemory;
    // The creator's reference goes over to the interface asked for, or the object goes.
    const tresult result = made->queryInterface(iid, obj);
    made->release();
    return result == kResultOk ? kResultOk : kNoInterface;
  }

  tresult VST3_CALL setHostContext(FUnknown*) override { return kResultOk; }

 private:
  std::atomic<uint32_t> refs{0};
};

WahwahFactory gFactory;

}  // namespace

IPluginFactory* pluginFactory() {
  gFactory.addRef();
  return &gFactory;
}

}  // namespace wahvst3
