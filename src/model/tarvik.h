#pragma once
// The panel object: one connected or edited control panel with its configuration
// image, its elements, the state it reports and the transfers that move its memory.
#include <array>
#include <cstdint>
#include <string>

#include "model/canbits.h"
#include "model/canframe.h"
#include "model/panelvariant.h"
#include "model/requestqueue.h"
#include "model/tarvikelements.h"
#include "model/tarvikevents.h"
#include "model/tarvikmodules.h"
#include "support/datetime.h"
#include "support/observerlist.h"

constexpr int ImageSize = 32768;
constexpr int ConfigAreaStart = 0x0020;
constexpr int ConfigAreaEnd = 0x4FFF;  // last byte under the CRC
constexpr int EventAreaStart = 0x5000;
constexpr int EventCounterAddress = 0x001C;  // linear event log: counter word, then wrap marker
// How long a request that the panel answers (a read, a fill, the CRC) may go without
// an answer before the exchange is given up.
constexpr uint64_t ExchangeTimeoutMs = 5000;
// The panel takes one write frame per 10 ms, counted from the frame's arrival (its
// end on the bus); the margin covers rounding between the clocks. WriteGapUs is the
// gap between the starts of two frames of the same length.
constexpr uint64_t WriteStoreUs = 10'000;
constexpr uint64_t WriteGapMarginUs = 50;
constexpr uint64_t WriteGapUs = WriteStoreUs + WriteGapMarginUs;
// The gap from handing a write frame over to handing over the next, of these bus
// times, so that the next arrives WriteStoreUs after it: longer by what the next is
// shorter, shorter by what it is longer. Where frames begin on the bus only at the
// start of a link frame (linkFrameUs, 0 = none), the bus sees the gap less up to one
// link frame, in whole link frames: the need is rounded up to whole link frames.
uint32_t WriteGapBetween(uint64_t lastBusUs, uint64_t nextBusUs, uint64_t linkFrameUs);
constexpr const char* WriteCrcMismatchText = "!Ошибка записи конфигурации (не совпадает CRC)!";

using TImage = std::array<uint8_t, ImageSize>;

// What a key applied to the panel asks of it; the value travels in the key frame.
// Only a presentation opens programming access.
enum class TKeyMode : uint8_t { Present = 2, Test = 8, AutostartOff = 9, AutostartOn = 10 };

// The decoded status message of the panel.
struct TPanelStatus {
  bool MainPower = false, ReservePower = false, BatteryPresent = false, ChargerOk = false;
  bool Siren1On = false, Siren2On = false, AutomaticsOff = false, AutomaticsOn = false;
  bool Armed = false, Alarm = false, Attention = false, Fire = false;
  bool Trouble = false, ReaderActive = false, ModuleSubstituted = false;
  uint8_t ModeFlags = 0;
  uint8_t FirmwareMajor = 0;
  bool GuardVersion = false;
  uint8_t FirmwareMinor = 0;
  uint8_t Siren1Line = 0, Siren2Line = 0;
  bool ExtSirenFault = false;
  uint8_t AutomaticsFault = 0;
  bool DeviceLost = false, PsuBatteryFault = false;
  uint8_t IndicatorFault = 0;
  bool TamperMain = false, TamperModule = false, BatteryCharging = false;
  uint8_t AckButton1Fault = 0, AckButton2Fault = 0;
  bool ClockFault = false, Can1Fault = false, Can2Fault = false;
  bool Supply1Fault = false, Supply2Fault = false;

  bool operator==(const TPanelStatus&) const = default;
};

class TTarvik {
public:
  virtual ~TTarvik() = default;
  TTarvik(const TTarvik&) = delete;
  TTarvik& operator=(const TTarvik&) = delete;

  TPanelVariant Variant;  // follows the variant the panel on the bus reports
  TImage Image{};
  bool MasterAccess = false;
  // The programming session was ended and the panel has not yet shown a status
  // without programming mode: a status it sent before it took the end still has the
  // bit set and grants no access. A key presentation ends the wait.
  bool SessionEnding = false;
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
  // When a reply last brought bytes for a line of the read queue.
  uint64_t LastProgressTime = 0;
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
  // The key whose presentation last granted programming access (empty when the last
  // one answered did not); presented again when the panel restarts during a read.
  std::string AccessKey;
  // A key presented for programming access (TKeyMode::Present, remembered) awaits the
  // panel's report; ends with the report of that key or with the exchange's deadline.
  bool KeyChecking = false;
  // Set by the caller while an operation waits for the panel's synchronisation.
  bool SyncWaiting = false;
  // Set by the module firmware updater while it drives the modules through the panel's
  // programming session.
  bool FirmwareUpdating = false;
  std::array<std::string, 4> DisplayText;
  TPanelStatus Status;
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

  // What the object reports to the windows, sessions and tools that listen to it.
  using TPanelEvent = TObserverList<TTarvik&>;
  // An element's state: its index and the text that describes the state.
  using TStateEvent = TObserverList<TTarvik&, int, const std::string&>;
  using TFrameEvent = TObserverList<TTarvik&, const TCanFrame&>;
  TPanelEvent OnConfigRead, OnSystemUid, OnStatus, OnClock, OnKey, OnModule, OnEventsRead;
  TStateEvent OnWireState, OnRelayState, OnZoneState, OnOutputState;
  TFrameEvent OnFrameSent;

  virtual void KeyReceived(const uint8_t* payload);
  virtual void DecodeItem(int address, const uint8_t* bytes, int length);
  virtual void BuildReadList() = 0;
  virtual void BuildDecodeList() = 0;
  virtual void BuildWriteList() = 0;
  virtual std::string ModelName() const;
  virtual void DispatchFrame(uint32_t id, const uint8_t* data, int length);
  virtual void NewConfiguration();
  // Sends the next read request; the caller gives it a turn after every reply it
  // handed to DispatchFrame and at least every 10 ms.
  void ReadStep();
  // Processes the lines of the write queue that send nothing and then sends at most
  // one frame, never sooner than WriteGapUs after the previous one; true when it
  // processed a line.
  bool WriteStep();
  // The microsecond tick (TickUs) at which WriteStep next may send a frame that waits
  // only for time to pass (the second fill, the next write frame); 0 when none. A
  // tick already passed means that nothing waits for time.
  uint64_t WriteDueUs() const;

  // Frames of the panel protocol; each returns the send result (false without an adapter).
  // A frame with a gap goes no sooner than gapUs after the last frame with a gap left,
  // where the adapter can hold it back (TFrameSink::HoldsFrames).
  bool SendFrame(uint32_t id, const uint8_t* data, int length, uint32_t gapUs = 0);
  bool RequestSystemUid();
  bool RequestClock();
  bool SetClock(TDateTime value);
  bool RequestRelayStates();
  bool RequestZoneStates();
  bool RequestOutputStates(int start);
  bool PressKeypadKey(uint8_t code);
  bool EndSession(bool restart);
  bool ApplyKey(const std::string& text, bool remember, TKeyMode mode);
  bool RequestTroubles();
  bool PollModules();
  bool PollModulesStep();
  // The two keypad display lines, each followed by CR LF.
  std::string DisplayLines() const;
  void ResetStatus();

  // Configuration transfer.
  void StartConfigRead();
  void StartConfigWrite();
  bool RequestCrc();

  // Event log transfer.
  void StartEventLogRead();
  void ClearEventLog();
  void ParseEventLog();

  // Walks the decode list over the image, creating and filling every element.
  void DecodeImage();
  // Reads a memory dump of at most 32768 bytes into the image, then decodes it.
  // Returns false when the file could not be read or was too large (the image is then
  // unchanged but still decoded).
  bool LoadDump(const std::string& path);
  // Leaves in the image exactly what writing the configuration leaves in the panel's
  // memory: all zeros after the erase, then every encoded item (WriteQueue refilled).
  void EncodeForWrite();
  // CRC16 of the configuration area of the image.
  uint16_t ImageCrc() const;
  std::string ModuleTypeName(int type) const;
  void CancelRequests() { ReadQueue.clear(); }
  // Gives up whatever exchange runs once its deadline has passed: the queues, the
  // transfer and erase flags, the key check and the wait and progress texts are
  // cleared, so that no late reply is taken for a transfer that has ended.
  void AbandonExchange();
  // Ends a pending key check (the caller has taken a key report as its answer) and,
  // unless a transfer runs, the deadline that waited for it.
  void EndKeyCheck();
  // A status shows that the panel left programming mode unasked while access was
  // granted: it has restarted, keeping its memory but not its programming session. A
  // read presents AccessKey again and goes on once the panel grants it; a write, whose
  // frames since the restart are lost, ends at once with the CRC mismatch it leaves.
  void ProgrammingLost();

  // The device interlock, asked by every window and session that talks to the panel:
  // what keeps a new device command (read, write, clock, restart, keys, journal load
  // or clear) from starting now, a transfer, a synchronisation wait or a key check;
  // empty when the panel is free.
  std::string DeviceBusyReason() const;
  bool DeviceBusy() const { return !DeviceBusyReason().empty(); }
  // The refusal of a device command that arrives while DeviceBusy().
  std::string DeviceBusyMessage() const;

  // The variant this object's configuration is made for (its class), whatever the
  // panel on the bus reports.
  TPanelVariant ConfigVariant() const { return OwnVariant; }
  // Why the configuration cannot be written to the panel on the bus: a text naming
  // both variants when the panel reported the other one; empty when they agree.
  std::string VariantMismatch() const;

protected:
  explicit TTarvik(TPanelVariant variant);

  // Whether key codes travel scrambled with the system UID (the guard panel's way).
  virtual bool ScramblesKeys() const { return true; }

  // Replies of the memory transfer, called by the dispatcher.
  void HandleMemoryData(int address, const uint8_t* data, int length);
  void HandleMemoryBlock(int address, const uint8_t* data, int length);
  void HandleCrcReply(const uint8_t* data, int length);
  void HandleWriteResult(const uint8_t* data, int length);
  void AbandonWrite();
  void EndInterruptedWrite();
  // Takes the report of AccessKey presented again by ProgrammingLost: true when it
  // was that report (master = the report grants access).
  bool TakeRegainedKey(const uint8_t* payload, bool master);
  void AccountData(int address, int length);
  void HandleEventCounter(const uint8_t* data, int length);
  void QueueEventLogRead(int records);
  // A stage line at the head of a queue starts a stage (StageSize, StageDone, StageText)
  // and is removed; false when the head is not a stage line.
  bool TakeStageLine(TRequestQueue& queue);
  bool SendNextLine(uint64_t now, bool& processed);
  // What a line of the write queue does: sends a frame (built into frame),
  // sends nothing and goes, or waits for its length.
  enum TWriteLine { wlSend, wlSkip, wlWait };
  TWriteLine WriteLineFrame(const std::string& line, TCanFrame& frame) const;
  // The gap to keep before the write frame after the last one sent (WriteGapBetween,
  // over the adapter's link), so that it arrives 10 ms after the one before.
  uint32_t WriteGapBefore(const TCanFrame& frame) const;
  // When the next write frame, with this gap, may go; 0 while the last one is still
  // on its way in the adapter. An adapter that holds frames back times the gap itself
  // and is handed the frame early by a lead. Otherwise the gap counts from the latest
  // moment the last write frame can have begun on the bus (LastWriteStart): a frame
  // received meanwhile may have held it back by winning arbitration. Frames reach the
  // object when its owner turns to them, however late, so each one counts.
  uint64_t NextWriteAllowedUs(uint32_t gapUs) const;

  // Microsecond tick from which the second erase fill may go out (0 = not armed);
  // WriteStep sends it.
  uint64_t EraseDueUs = 0;
  // Microsecond tick at which the last write frame was handed to the adapter (0 = none
  // yet), that frame, and when it can have begun on the bus at the latest.
  uint64_t WriteSentUs = 0;
  TCanFrame LastWriteFrame;
  TArbitrationEstimate LastWriteStart;
  // ProgrammingLost presented AccessKey again and waits for its report.
  bool RegainingAccess = false;
  // The clock was asked for and its reply meets the deadline that RequestClock armed.
  bool ClockAsked = false;
  const TPanelVariant OwnVariant;

  // Write list helpers: a stage line, and an item that is copied into the image and
  // queued only when its encoded bytes differ from what the image holds.
  void AddWriteStage(int size, const std::string& text);
  void QueueIfChanged(int address, const uint8_t* bytes, int length);
  void AddDecodeItem(int address, int length);
  void AddReadStage(int size, const std::string& text);
  void AddReadItem(int address, int count);
};

// The panel variant a frame reveals before any panel object exists: guard or fire
// for a status message with identifier 0 (bit 6 of byte 3 set = guard), else None.
TPanelVariant DetectVariant(uint32_t id, const uint8_t* data, int length);

// "Тарвик" or "Тарвик-Ф".
std::string VariantName(TPanelVariant variant);
// The refusal to write a configuration of one variant to a panel of the other.
std::string VariantMismatchText(TPanelVariant configVariant, TPanelVariant panelVariant);
// The refusal to talk to a panel of another variant than the one expected.
std::string ExpectedVariantMismatchText(TPanelVariant expectedVariant, TPanelVariant panelVariant);

// Multi-line description of a key; lines joined by a single CR.
std::string KeyDescription(const TTarvikKey& key, TPanelVariant variant);
