#pragma once
// The panel object: one connected or edited control panel with its configuration
// image, its elements, the state it reports and the transfers that move its memory.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/canframe.h"
#include "model/requestqueue.h"
#include "model/tarvikelements.h"
#include "model/tarvikevents.h"
#include "model/tarvikmodules.h"
#include "support/datetime.h"

constexpr int ImageSize = 32768;
constexpr int ConfigAreaStart = 0x0020;
constexpr int ConfigAreaEnd = 0x4FFF;  // last byte under the CRC
constexpr int EventAreaStart = 0x5000;

using TImage = std::array<uint8_t, ImageSize>;

class TTarvik {
public:
  virtual ~TTarvik() = default;
  TTarvik(const TTarvik&) = delete;
  TTarvik& operator=(const TTarvik&) = delete;

  uint8_t Variant;  // 1 guard, 2 fire
  TImage Image{};
  bool MasterAccess = false;
  int32_t SystemUid = -1;
  bool HasConfig = false;
  bool Reading = false;
  bool Writing = false;
  bool WritePrepared = false;
  bool ErasePending = false;
  bool LogClearPending = false;
  bool LogClearWritten = false;
  uint16_t ExpectedCrc = 0;
  uint8_t EventLogFormat = 0;
  TRequestQueue ReadQueue, WriteQueue;
  int StageSize = 0;
  int StageDone = 0;
  std::string StageText;
  std::string LastRequest;
  uint64_t LastRequestTime = 0;
  uint64_t Deadline = 0;
  std::string BusyText;
  std::string ResultText;
  std::string ObjectName;
  std::string ObjectAddress;
  TDateTime CreationDate = 0;
  std::array<uint32_t, 16> ModuleMasks{};
  TDateTime PanelClock = 0;
  std::string LastKeyCode;
  uint8_t LastKeyLevel = 0;
  std::string PendingKey;
  std::array<std::string, 4> DisplayText;
  int ModulePollIndex = 0;
  bool TroublePoll = false;
  uint8_t TroubleModuleType = 0;
  uint8_t TroubleModuleAddress = 0;
  uint16_t TroublePage = 0;
  uint32_t LastDataTime = 0;
  TFrameSink* Adapter = nullptr;

  TTarvikEventsLog EventsLog;
  TModuleCollection Modules;
  TTroubleList Troubles;
  TTarvikWireList Wires;
  TTarvikKeyList Keys;
  TTarvikRelayList Relays;

  std::function<void(TTarvik&)> OnConfigRead, OnSystemUid, OnStatus, OnClock, OnKey, OnModule, OnEventsRead;
  std::function<void(TTarvik&, int index, const std::string& text)> OnWireState, OnRelayState, OnZoneState,
      OnOutputState;
  std::function<void(TTarvik&, const TCanFrame&)> OnFrameSent;

  virtual void KeyReceived(const uint8_t* payload);
  virtual void DecodeItem(int address, const uint8_t* bytes, int length);
  virtual void BuildReadList() = 0;
  virtual void BuildDecodeList() = 0;
  virtual void BuildWriteList() = 0;
  virtual std::string ModelName() const;
  virtual void DispatchFrame(uint32_t id, const uint8_t* data, int length);
  virtual void NewConfiguration();

  // Walks the decode list over the image, creating and filling every element.
  void DecodeImage();
  // Reads a memory dump of at most 32768 bytes into the image, then decodes it.
  // Returns false when the file could not be read or was too large (the image is then
  // unchanged but still decoded).
  bool LoadDump(const std::string& path);
  // CRC16 of the configuration area of the image.
  uint16_t ImageCrc() const;
  std::string ModuleTypeName(int type) const;
  void CancelRequests() { ReadQueue.clear(); }

protected:
  explicit TTarvik(uint8_t variant);

  // Write list helpers: a stage line, and an item that is copied into the image and
  // queued only when its encoded bytes differ from what the image holds.
  void AddWriteStage(int size, const std::string& text);
  void QueueIfChanged(int address, const uint8_t* bytes, int length);
  void AddDecodeItem(int address, int length);
  void AddReadStage(int size, const std::string& text);
  void AddReadItem(int address, int count);
};

// Multi-line description of a key; lines joined by a single CR.
std::string KeyDescription(const TTarvikKey& key, int variant);
