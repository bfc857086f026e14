// The VST 3 binary interface as this plug-in speaks it: the interfaces we implement or call, their
// ids, the structs that cross the boundary and the constants we use. Written from the interface's
// published documentation; the layouts are checked at the end of this file for 32- and 64-bit.
//
// An interface is a C++ class of pure virtual methods without a destructor, so that its vtable is
// the COM one: the methods in declaration order after queryInterface, addRef and release.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// Windows hosts call through the COM convention; 64-bit Windows has only one convention.
#define VST3_CALL __stdcall
#define VST3_COM_COMPATIBLE 1
#else
#define VST3_CALL
#define VST3_COM_COMPATIBLE 0
#endif

namespace vst3 {

using tresult = int32_t;
using TBool = uint8_t;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char*;
using TUID = char[16];
using ParamID = uint32_t;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64_t;
using MediaType = int32_t;
using BusDirection = int32_t;
using BusType = int32_t;
using IoMode = int32_t;
using UnitID = int32_t;
using ProgramListID = int32_t;
using CString = const char*;
using TSamples = int64_t;
using TQuarterNotes = double;
using AttrID = const char*;

// Result codes: COM's HRESULT values on Windows, small numbers elsewhere.
#if VST3_COM_COMPATIBLE
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

// A 16-byte id written as four 32-bit words. On Windows the bytes follow a GUID in memory (first
// word and the two halves of the second little-endian); elsewhere all four words are big-endian.
struct Uid {
  char bytes[16];
};

constexpr char uidByte(uint32_t word, int shift) {
  return static_cast<char>(static_cast<unsigned char>((word >> shift) & 0xFFu));
}

constexpr Uid makeUid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) {
#if VST3_COM_COMPATIBLE
  return Uid{{uidByte(l1, 0), uidByte(l1, 8), uidByte(l1, 16), uidByte(l1, 24), uidByte(l2, 16),
              uidByte(l2, 24), uidByte(l2, 0), uidByte(l2, 8), uidByte(l3, 24), uidByte(l3, 16),
              uidByte(l3, 8), uidByte(l3, 0), uidByte(l4, 24), uidByte(l4, 16), uidByte(l4, 8),
              uidByte(l4, 0)}};
#else
  return Uid{{uidByte(l1, 24), uidByte(l1, 16), uidByte(l1, 8), uidByte(l1, 0), uidByte(l2, 24),
              uidByte(l2, 16), uidByte(l2, 8), uidByte(l2, 0), uidByte(l3, 24), uidByte(l3, 16),
              uidByte(l3, 8), uidByte(l3, 0), uidByte(l4, 24), uidByte(l4, 16), uidByte(l4, 8),
              uidByte(l4, 0)}};
#endif
}

// Ids arrive as 16 bytes without a terminator.
inline bool sameUid(const void* a, const Uid& b) {
  if (!a) return false;
  const char* p = static_cast<const char*>(a);
  for (int i = 0; i < 16; ++i)
    if (p[i] != b.bytes[i]) return false;
  return true;
}

// --- Base interfaces ---

class FUnknown {
 public:
  virtual tresult VST3_CALL queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32_t VST3_CALL addRef() = 0;
  virtual uint32_t VST3_CALL release() = 0;
};
inline constexpr Uid kFUnknownIid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

enum IBStreamSeek : int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

class IBStream : public FUnknown {
 public:
  virtual tresult VST3_CALL read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
  virtual tresult VST3_CALL write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
  virtual tresult VST3_CALL seek(int64_t pos, int32_t mode, int64_t* result) = 0;
  virtual tresult VST3_CALL tell(int64_t* pos) = 0;
};
inline constexpr Uid kIBStreamIid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

class IPluginBase : public FUnknown {
 public:
  virtual tresult VST3_CALL initialize(FUnknown* context) = 0;
  virtual tresult VST3_CALL terminate() = 0;
};
inline constexpr Uid kIPluginBaseIid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

// --- Factory ---

struct PFactoryInfo {
  enum FactoryFlags : int32_t {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4
  };
  char vendor[64];
  char url[256];
  char email[128];
  int32_t flags;
};

inline constexpr int32_t kManyInstances = 0x7FFFFFFF;

struct PClassInfo {
  TUID cid;
  int32_t cardinality;
  char category[32];
  char name[64];
};

struct PClassInfo2 {
  TUID cid;
  int32_t cardinality;
  char category[32];
  char name[64];
  uint32_t classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

struct PClassInfoW {
  TUID cid;
  int32_t cardinality;
  char category[32];
  char16 name[64];
  uint32_t classFlags;
  char subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

enum ComponentFlags : uint32_t { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };

class IPluginFactory : public FUnknown {
 public:
  virtual tresult VST3_CALL getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32_t VST3_CALL countClasses() = 0;
  virtual tresult VST3_CALL getClassInfo(int32_t index, PClassInfo* info) = 0;
  virtual tresult VST3_CALL createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};
inline constexpr Uid kIPluginFactoryIid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

class IPluginFactory2 : public IPluginFactory {
 public:
  virtual tresult VST3_CALL getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};
inline constexpr Uid kIPluginFactory2Iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

class IPluginFactory3 : public IPluginFactory2 {
 public:
  virtual tresult VST3_CALL getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
  virtual tresult VST3_CALL setHostContext(FUnknown* context) = 0;
};
inline constexpr Uid kIPluginFactory3Iid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

// --- Host context and messages ---

class IHostApplication : public FUnknown {
 public:
  virtual tresult VST3_CALL getName(String128 name) = 0;
  virtual tresult VST3_CALL createInstance(TUID cid, TUID iid, void** obj) = 0;
};
inline constexpr Uid kIHostApplicationIid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

class IAttributeList : public FUnknown {
 public:
  virtual tresult VST3_CALL setInt(AttrID id, int64_t value) = 0;
  virtual tresult VST3_CALL getInt(AttrID id, int64_t& value) = 0;
  virtual tresult VST3_CALL setFloat(AttrID id, double value) = 0;
  virtual tresult VST3_CALL getFloat(AttrID id, double& value) = 0;
  virtual tresult VST3_CALL setString(AttrID id, const TChar* string) = 0;
  virtual tresult VST3_CALL getString(AttrID id, TChar* string, uint32_t sizeInBytes) = 0;
  virtual tresult VST3_CALL setBinary(AttrID id, const void* data, uint32_t sizeInBytes) = 0;
  virtual tresult VST3_CALL getBinary(AttrID id, const void*& data, uint32_t& sizeInBytes) = 0;
};
inline constexpr Uid kIAttributeListIid = makeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

class IMessage : public FUnknown {
 public:
  virtual FIDString VST3_CALL getMessageID() = 0;
  virtual void VST3_CALL setMessageID(FIDString id) = 0;
  virtual IAttributeList* VST3_CALL getAttributes() = 0;
};
inline constexpr Uid kIMessageIid = makeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

class IConnectionPoint : public FUnknown {
 public:
  virtual tresult VST3_CALL connect(IConnectionPoint* other) = 0;
  virtual tresult VST3_CALL disconnect(IConnectionPoint* other) = 0;
  virtual tresult VST3_CALL notify(IMessage* message) = 0;
};
inline constexpr Uid kIConnectionPointIid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

// --- Component (the processor's side) ---

enum MediaTypes : int32_t { kAudio = 0, kEvent = 1 };
enum BusDirections : int32_t { kInput = 0, kOutput = 1 };
enum BusTypes : int32_t { kMain = 0, kAux = 1 };
enum IoModes : int32_t { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };

struct BusInfo {
  enum BusFlags : uint32_t { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
  MediaType mediaType;
  BusDirection direction;
  int32_t channelCount;
  String128 name;
  BusType busType;
  uint32_t flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32_t busIndex;
  int32_t channel;
};

class IComponent : public IPluginBase {
 public:
  virtual tresult VST3_CALL getControllerClassId(TUID classId) = 0;
  virtual tresult VST3_CALL setIoMode(IoMode mode) = 0;
  virtual int32_t VST3_CALL getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult VST3_CALL getBusInfo(MediaType type, BusDirection dir, int32_t index,
                                       BusInfo& bus) = 0;
  virtual tresult VST3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult VST3_CALL activateBus(MediaType type, BusDirection dir, int32_t index,
                                        TBool state) = 0;
  virtual tresult VST3_CALL setActive(TBool state) = 0;
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;
};
inline constexpr Uid kIComponentIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

// --- Audio processing ---

enum ProcessModes : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : int32_t { kSample32 = 0, kSample64 = 1 };

inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
inline constexpr SpeakerArrangement kSpeakerM = 1 << 19;
inline constexpr SpeakerArrangement kArrStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement kArrMono = kSpeakerM;

inline constexpr uint32_t kNoTail = 0;
inline constexpr uint32_t kInfiniteTail = 0xFFFFFFFFu;

struct ProcessSetup {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32_t numChannels;
  uint64_t silenceFlags;
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct Chord {
  uint8_t keyNote;
  uint8_t rootNote;
  int16_t chordMask;
};

struct FrameRate {
  uint32_t framesPerSecond;
  uint32_t flags;
};

struct ProcessContext {
  uint32_t state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64_t systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  Chord chord;
  int32_t smpteOffsetSubframes;
  FrameRate frameRate;
  int32_t samplesToNextClock;
};

class IParamValueQueue : public FUnknown {
 public:
  virtual ParamID VST3_CALL getParameterId() = 0;
  virtual int32_t VST3_CALL getPointCount() = 0;
  virtual tresult VST3_CALL getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
  virtual tresult VST3_CALL addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;
};
inline constexpr Uid kIParamValueQueueIid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

class IParameterChanges : public FUnknown {
 public:
  virtual int32_t VST3_CALL getParameterCount() = 0;
  virtual IParamValueQueue* VST3_CALL getParameterData(int32_t index) = 0;
  virtual IParamValueQueue* VST3_CALL addParameterData(const ParamID& id, int32_t& index) = 0;
};
inline constexpr Uid kIParameterChangesIid =
    makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

// Events are never read (the effect has no event bus); the record is declared only so that the
// list's methods have their real signatures. The payload is the union of the event kinds.
struct Event {
  int32_t busIndex;
  int32_t sampleOffset;
  TQuarterNotes ppqPosition;
  uint16_t flags;
  uint16_t type;
  union {
    alignas(8) unsigned char payload[24];
    void* pointerAlignment;
    double doubleAlignment;
  };
};

class IEventList : public FUnknown {
 public:
  virtual int32_t VST3_CALL getEventCount() = 0;
  virtual tresult VST3_CALL getEvent(int32_t index, Event& e) = 0;
  virtual tresult VST3_CALL addEvent(Event& e) = 0;
};
inline constexpr Uid kIEventListIid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

struct ProcessData {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t numSamples;
  int32_t numInputs;
  int32_t numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
 public:
  virtual tresult VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                               SpeakerArrangement* outputs, int32_t numOuts) = 0;
  virtual tresult VST3_CALL getBusArrangement(BusDirection dir, int32_t index,
                                              SpeakerArrangement& arr) = 0;
  virtual tresult VST3_CALL canProcessSampleSize(int32_t symbolicSampleSize) = 0;
  virtual uint32_t VST3_CALL getLatencySamples() = 0;
  virtual tresult VST3_CALL setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult VST3_CALL setProcessing(TBool state) = 0;
  virtual tresult VST3_CALL process(ProcessData& data) = 0;
  virtual uint32_t VST3_CALL getTailSamples() = 0;
};
inline constexpr Uid kIAudioProcessorIid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

class IProcessContextRequirements : public FUnknown {
 public:
  enum Flags : uint32_t {
    kNeedSystemTime = 1 << 0,
    kNeedContinousTimeSamples = 1 << 1,
    kNeedProjectTimeMusic = 1 << 2,
    kNeedBarPositionMusic = 1 << 3,
    kNeedCycleMusic = 1 << 4,
    kNeedSamplesToNextClock = 1 << 5,
    kNeedTempo = 1 << 6,
    kNeedTimeSignature = 1 << 7,
    kNeedChord = 1 << 8,
    kNeedFrameRate = 1 << 9,
    kNeedTransportState = 1 << 10
  };
  virtual uint32_t VST3_CALL getProcessContextRequirements() = 0;
};
inline constexpr Uid kIProcessContextRequirementsIid =
    makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

// --- Edit controller ---

struct ParameterInfo {
  enum ParameterFlags : int32_t {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32_t stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32_t flags;
};

inline constexpr UnitID kRootUnitId = 0;

enum RestartFlags : int32_t {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4
};

class IComponentHandler : public FUnknown {
 public:
  virtual tresult VST3_CALL beginEdit(ParamID id) = 0;
  virtual tresult VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult VST3_CALL endEdit(ParamID id) = 0;
  virtual tresult VST3_CALL restartComponent(int32_t flags) = 0;
};
inline constexpr Uid kIComponentHandlerIid =
    makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

// Offered by hosts beside IComponentHandler: the edits between startGroupEdit and
// finishGroupEdit are one step of the host's undo and one touch of its automation.
class IComponentHandler2 : public FUnknown {
 public:
  virtual tresult VST3_CALL setDirty(TBool state) = 0;
  virtual tresult VST3_CALL requestOpenEditor(FIDString name) = 0;
  virtual tresult VST3_CALL startGroupEdit() = 0;
  virtual tresult VST3_CALL finishGroupEdit() = 0;
};
inline constexpr Uid kIComponentHandler2Iid =
    makeUid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

struct ViewRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  virtual tresult VST3_CALL isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult VST3_CALL attached(void* parent, FIDString type) = 0;
  virtual tresult VST3_CALL removed() = 0;
  virtual tresult VST3_CALL onWheel(float distance) = 0;
  virtual tresult VST3_CALL onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
  virtual tresult VST3_CALL onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
  virtual tresult VST3_CALL getSize(ViewRect* size) = 0;
  virtual tresult VST3_CALL onSize(ViewRect* newSize) = 0;
  virtual tresult VST3_CALL onFocus(TBool state) = 0;
  virtual tresult VST3_CALL setFrame(IPlugFrame* frame) = 0;
  virtual tresult VST3_CALL canResize() = 0;
  virtual tresult VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;
};
inline constexpr Uid kIPlugViewIid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

class IPlugFrame : public FUnknown {
 public:
  virtual tresult VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;
};
inline constexpr Uid kIPlugFrameIid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kEditorViewName = "editor";

class IEditController : public IPluginBase {
 public:
  virtual tresult VST3_CALL setComponentState(IBStream* state) = 0;
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;
  virtual int32_t VST3_CALL getParameterCount() = 0;
  virtual tresult VST3_CALL getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
  virtual tresult VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                  String128 string) = 0;
  virtual tresult VST3_CALL getParamValueByString(ParamID id, TChar* string,
                                                  ParamValue& valueNormalized) = 0;
  virtual ParamValue VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue VST3_CALL getParamNormalized(ParamID id) = 0;
  virtual tresult VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* VST3_CALL createView(FIDString name) = 0;
};
inline constexpr Uid kIEditControllerIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

// --- Units and program lists (the controller's side) ---

inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32_t programCount;
};

class IUnitInfo : public FUnknown {
 public:
  virtual int32_t VST3_CALL getUnitCount() = 0;
  virtual tresult VST3_CALL getUnitInfo(int32_t unitIndex, UnitInfo& info) = 0;
  virtual int32_t VST3_CALL getProgramListCount() = 0;
  virtual tresult VST3_CALL getProgramListInfo(int32_t listIndex, ProgramListInfo& info) = 0;
  virtual tresult VST3_CALL getProgramName(ProgramListID listId, int32_t programIndex,
                                           String128 name) = 0;
  virtual tresult VST3_CALL getProgramInfo(ProgramListID listId, int32_t programIndex,
                                           CString attributeId, String128 attributeValue) = 0;
  virtual tresult VST3_CALL hasProgramPitchNames(ProgramListID listId, int32_t programIndex) = 0;
  virtual tresult VST3_CALL getProgramPitchName(ProgramListID listId, int32_t programIndex,
                                                int16_t midiPitch, String128 name) = 0;
  virtual UnitID VST3_CALL getSelectedUnit() = 0;
  virtual tresult VST3_CALL selectUnit(UnitID unitId) = 0;
  virtual tresult VST3_CALL getUnitByBus(MediaType type, BusDirection dir, int32_t busIndex,
                                         int32_t channel, UnitID& unitId) = 0;
  virtual tresult VST3_CALL setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                                               IBStream* data) = 0;
};
inline constexpr Uid kIUnitInfoIid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";

// --- Entry points ---

// The module's exported functions, as hosts look them up by name.
using GetFactoryProc = IPluginFactory*(VST3_CALL*)();
using InitModuleProc = bool (*)();
using ExitModuleProc = bool (*)();
using ModuleEntryProc = bool (*)(void*);

// --- Layout checks: what hosts built with other compilers read from and write to ---

#define VST3_LAYOUT(type, field, off32, off64)                                     \
  static_assert(offsetof(type, field) == (sizeof(void*) == 8 ? (off64) : (off32)), \
                #type "::" #field)
#define VST3_SIZE(type, size32, size64) \
  static_assert(sizeof(type) == (sizeof(void*) == 8 ? (size64) : (size32)), "size of " #type)

static_assert(sizeof(TChar) == 2 && sizeof(TBool) == 1 && sizeof(Uid) == 16, "basic types");
VST3_SIZE(PFactoryInfo, 452, 452);
VST3_LAYOUT(PFactoryInfo, url, 64, 64);
VST3_LAYOUT(PFactoryInfo, email, 320, 320);
VST3_LAYOUT(PFactoryInfo, flags, 448, 448);
VST3_SIZE(PClassInfo, 116, 116);
VST3_LAYOUT(PClassInfo, cardinality, 16, 16);
VST3_LAYOUT(PClassInfo, category, 20, 20);
VST3_LAYOUT(PClassInfo, name, 52, 52);
VST3_SIZE(PClassInfo2, 440, 440);
VST3_LAYOUT(PClassInfo2, classFlags, 116, 116);
VST3_LAYOUT(PClassInfo2, subCategories, 120, 120);
VST3_LAYOUT(PClassInfo2, vendor, 248, 248);
VST3_LAYOUT(PClassInfo2, version, 312, 312);
VST3_LAYOUT(PClassInfo2, sdkVersion, 376, 376);
VST3_SIZE(PClassInfoW, 696, 696);
VST3_LAYOUT(PClassInfoW, name, 52, 52);
VST3_LAYOUT(PClassInfoW, classFlags, 180, 180);
VST3_LAYOUT(PClassInfoW, subCategories, 184, 184);
VST3_LAYOUT(PClassInfoW, vendor, 312, 312);
VST3_LAYOUT(PClassInfoW, version, 440, 440);
VST3_LAYOUT(PClassInfoW, sdkVersion, 568, 568);
VST3_SIZE(BusInfo, 276, 276);
VST3_LAYOUT(BusInfo, channelCount, 8, 8);
VST3_LAYOUT(BusInfo, name, 12, 12);
VST3_LAYOUT(BusInfo, busType, 268, 268);
VST3_LAYOUT(BusInfo, flags, 272, 272);
VST3_SIZE(RoutingInfo, 12, 12);
VST3_SIZE(ProcessSetup, 24, 24);
VST3_LAYOUT(ProcessSetup, maxSamplesPerBlock, 8, 8);
VST3_LAYOUT(ProcessSetup, sampleRate, 16, 16);
VST3_SIZE(AudioBusBuffers, 24, 24);
VST3_LAYOUT(AudioBusBuffers, silenceFlags, 8, 8);
VST3_LAYOUT(AudioBusBuffers, channelBuffers32, 16, 16);
VST3_SIZE(ProcessContext, 112, 112);
VST3_LAYOUT(ProcessContext, sampleRate, 8, 8);
VST3_LAYOUT(ProcessContext, continousTimeSamples, 32, 32);
VST3_LAYOUT(ProcessContext, tempo, 72, 72);
VST3_LAYOUT(ProcessContext, timeSigNumerator, 80, 80);
VST3_LAYOUT(ProcessContext, chord, 88, 88);
VST3_LAYOUT(ProcessContext, smpteOffsetSubframes, 92, 92);
VST3_LAYOUT(ProcessContext, frameRate, 96, 96);
VST3_LAYOUT(ProcessContext, samplesToNextClock, 104, 104);
VST3_SIZE(Event, 48, 48);
VST3_LAYOUT(Event, ppqPosition, 8, 8);
VST3_LAYOUT(Event, flags, 16, 16);
VST3_LAYOUT(Event, type, 18, 18);
VST3_LAYOUT(Event, payload, 24, 24);
VST3_SIZE(ProcessData, 48, 80);
VST3_LAYOUT(ProcessData, numOutputs, 16, 16);
VST3_LAYOUT(ProcessData, inputs, 20, 24);
VST3_LAYOUT(ProcessData, outputs, 24, 32);
VST3_LAYOUT(ProcessData, inputParameterChanges, 28, 40);
VST3_LAYOUT(ProcessData, outputParameterChanges, 32, 48);
VST3_LAYOUT(ProcessData, inputEvents, 36, 56);
VST3_LAYOUT(ProcessData, outputEvents, 40, 64);
VST3_LAYOUT(ProcessData, processContext, 44, 72);
VST3_SIZE(ParameterInfo, 792, 792);
VST3_LAYOUT(ParameterInfo, title, 4, 4);
VST3_LAYOUT(ParameterInfo, shortTitle, 260, 260);
VST3_LAYOUT(ParameterInfo, units, 516, 516);
VST3_LAYOUT(ParameterInfo, stepCount, 772, 772);
VST3_LAYOUT(ParameterInfo, defaultNormalizedValue, 776, 776);
VST3_LAYOUT(ParameterInfo, unitId, 784, 784);
VST3_LAYOUT(ParameterInfo, flags, 788, 788);
VST3_SIZE(ViewRect, 16, 16);
VST3_LAYOUT(ViewRect, top, 4, 4);
VST3_LAYOUT(ViewRect, right, 8, 8);
VST3_LAYOUT(ViewRect, bottom, 12, 12);
VST3_SIZE(UnitInfo, 268, 268);
VST3_LAYOUT(UnitInfo, parentUnitId, 4, 4);
VST3_LAYOUT(UnitInfo, name, 8, 8);
VST3_LAYOUT(UnitInfo, programListId, 264, 264);
VST3_SIZE(ProgramListInfo, 264, 264);
VST3_LAYOUT(ProgramListInfo, name, 4, 4);
VST3_LAYOUT(ProgramListInfo, programCount, 260, 260);

#undef VST3_LAYOUT
#undef VST3_SIZE

}  // namespace vst3
