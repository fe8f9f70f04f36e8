#pragma once
// A stand-in for a panel of either variant on the simulated bus.
// It keeps the 32 KiB configuration memory, answers the memory transfer commands,
// checks presented keys and grants programming mode for a МАСТЕР key (the
// configuration area is read, written and checked only in programming mode), keeps a clock
// that runs with bus time, reports its status, element states, modules and troubles,
// and writes its own events (keys, programming sessions) into its event log.
//
// Periodic messages from the start of a session: the status at once and then every
// StatusPeriodUs; the UID check after 0.5 s, then every UidCheckPeriodUs; the state
// cycle (wire and zone states, keypad text, modules waiting for an address) after
// 0.25 s, then every StatePeriodUs.
//
// Modules answer a poll only for their own type; a type without modules gives no
// answer. The program moves its poll on one type per answer, so its poll stops at
// such a type: the default content has a module of every type that the program's
// poll visits for the variant.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/canframe.h"
#include "model/tarvik.h"
#include "model/tarvikevents.h"
#include "sim/canbus.h"
#include "sim/panelsimevents.h"
#include "sim/simfaults.h"
#include "sim/simprofile.h"
#include "support/datetime.h"

// What the panel does with a read request that comes while it still sends the reply
// to an older one.
// The panel sends the frames of a read reply one after another, each a moment after
// the one before has gone out, so that a request waiting for the bus gets it between
// them (the replies would win every arbitration against it otherwise).
enum TReadOverlap {
  roQueue,    // answers it after the older reply
  roAbandon,  // drops what is left of the older reply and answers the new request
  roIgnore,   // ignores the new request
};

struct TSimModule {
  uint8_t Type = 0;
  uint8_t Address = 1;  // 99 = waiting for an address: announces itself instead of answering polls
  uint8_t CanErrors = 0;
  uint16_t StateFlags = 0;
  uint16_t Extra = 0;
  uint8_t Version = 100;  // major = div 100, minor = mod 100
  uint32_t Serial = 0;
};

struct TScenario;
struct TScenarioStep;

struct TSimTrouble {
  uint8_t ModuleType = 0;  // 0 = the panel
  uint8_t ModuleAddress = 0;
  uint8_t Code = 0;
  std::string Text;  // UTF-8; sent in Windows-1251, at most 18 characters
};

// The reply to a read of count bytes (1..256) at address: up to 8 bytes per data
// frame, a data frame ending where a run of 8 or more equal bytes begins and the run
// going out as one block frame; nothing past the memory. The fewest frames that carry
// the bytes.
std::vector<TCanFrame> ReadReplyFrames(const TImage& memory, int address, int count);

class TPanelSim : public TSimNode {
public:
  // A blank panel: configuration area all zero, empty linear event log, no modules.
  explicit TPanelSim(TPanelVariant variant);

  TPanelVariant Variant() const { return PanelVariant; }

  // A small installation of the variant: wires in zones, keys, relays, sounders,
  // modules with a trouble, and a few dozen events.
  void LoadDefaults();
  // The МАСТЕР key of the default content, as 14 hex digits.
  std::string DefaultMasterKey() const;
  // The first МАСТЕР key held in memory (guard: its МАСТЕР slots; fire: the first key
  // of level 3 or above), as 14 hex digits; empty when there is none.
  std::string MasterKey() const;

  // Replaces the whole memory with a dump of at most 32768 bytes (the rest zero);
  // false (memory unchanged) for a longer one.
  bool LoadMemory(const uint8_t* bytes, size_t count);
  bool LoadMemoryFile(const std::string& path, std::string& error);
  // Replaces the configuration area with the configuration of a panel object of the
  // same variant, encoded by its BuildWriteList over a zeroed image (the object's
  // Image and WriteQueue are used for that). Header and event log stay. False, and
  // nothing changed, for a panel object of the other variant.
  bool LoadConfiguration(TTarvik& config);
  const TImage& Memory() const { return Mem; }
  // Copies bytes into memory; whatever would fall past 0x7FFF is left out.
  void PokeMemory(int address, const uint8_t* bytes, int count);

  // The system UID lives in memory word 0x001A.
  uint16_t SystemUid() const;
  void SetSystemUid(uint16_t uid);
  bool ProgrammingMode() const { return Programming; }
  TDateTime Clock() const;
  void SetClock(TDateTime when);

  TSimLogFormat EventLogFormat() const { return EventLogFormatOf(Mem); }
  void ResetEventLog(TSimLogFormat format);
  bool AppendEvent(const TEventRecord& record);
  // An empty log of the format filled with count generated events, the newest an
  // hour before the clock; more than the log holds gives a wrapped log.
  void FillEventLog(TSimLogFormat format, int count, uint64_t seed);

  // Live state. Wire, zone and notification states start from the configuration
  // (configured wires and zones in their normal state) whenever a configuration is
  // loaded or a programming session ends.
  void SetWireState(int wire, uint8_t code);
  void SetZoneState(int zone, uint8_t code);
  void SetRelayOn(int relay, bool on);
  void SetOutputOn(int output, bool on);
  void SetNotificationState(int entry, uint8_t nibble);
  void AddModule(const TSimModule& module) { SimModules.push_back(module); }
  void ClearModules() { SimModules.clear(); }
  const std::vector<TSimModule>& Modules() const { return SimModules; }
  void AddTrouble(const TSimTrouble& trouble) { Troubles.push_back(trouble); }
  void ClearTroubles() { Troubles.clear(); }
  // The status message as it would be sent now.
  std::array<uint8_t, 8> StatusBytes() const;

  // Faults switched on (simfaults.h); they act from the next frame on.
  TSimFaults Faults = 0;
  bool HasFault(TSimFault fault) const { return (Faults & fault) != 0; }
  // Called once part-way through each read (at its MidReadRequests-th request other
  // than that of the system UID) and each write (at its MidWriteFrames-th stored
  // frame), counted from the last CRC request: where the faults of the installation
  // around the panel strike. The panel's own restart faults strike there first.
  std::function<void(bool write)> OnMidTransfer;
  static constexpr int MidReadRequests = 40;
  static constexpr int MidWriteFrames = 2;
  // Runs the scenario's steps from the next Advance on (nullptr stops it); each step
  // changes the panel and sends what the panel sends for it (panelsimscenario.cpp).
  void SetScenario(std::shared_ptr<const TScenario> scenario);
  // Lets the scenario's time jump forward by us: the steps that fall due run at once.
  void SkipScenario(uint64_t us);
  // Scenario time passed since it started, rounds of a loop included, in microseconds
  // (0 before it starts or without one).
  uint64_t ScenarioTimeUs() const;

  TReadOverlap ReadOverlap = roQueue;
  // How long the panel takes to answer (simprofile.h); the ideal profile by default.
  void UseProfile(const TSimHardwareProfile& profile) { Timing = profile; }

  // The panel's receiver, timed by the arrival of each frame (the end of the frame on
  // the bus): the panel stores one write frame per 10 ms, and while it stores one it
  // holds at most ReceiveBuffer more that arrive meanwhile, storing each in turn; a
  // write frame arriving when they are all taken is lost. 0 = a frame arriving while
  // the previous one is still being stored is lost. One frame is assumed by default:
  // a CAN controller keeps the frame it has just received in its receive register
  // while the firmware works on the one before. A fill arriving sooner than 100 ms
  // after the result of the one before is dropped unanswered. Both are counted here.
  size_t ReceiveBuffer = 1;
  uint64_t EarlyWrites() const { return EarlyWriteCount; }
  uint64_t EarlyFills() const { return EarlyFillCount; }

  // The next count fill commands fail with result 2 and change nothing.
  void InjectEraseFaults(int count) { EraseFaults = count; }
  // The next CRC reply goes out with a wrong CRC (needs the panel on a bus).
  void CorruptNextCrcReply();

  uint8_t FirmwareMajor = 3;  // 6 bits
  uint8_t FirmwareMinor = 12;
  // Further status bits, ORed into the message; the bits of the programming mode,
  // the firmware version and the variant are the panel's own.
  std::array<uint8_t, 8> StatusFlags{};
  uint64_t StatusPeriodUs = 1'000'000;
  uint64_t UidCheckPeriodUs = 5'000'000;
  uint64_t StatePeriodUs = 5'000'000;

  void ReceiveFrame(const TCanFrame& frame) override;
  uint64_t Advance(uint64_t nowUs) override;

private:
  using THandler = void (TPanelSim::*)(const TCanFrame&);
  struct TCommand {
    uint32_t Command;
    THandler Handler;
  };
  static const TCommand Commands[];
  struct TKeyMatch {
    uint8_t ReportLevel = 0;
    uint8_t EventCode = 0;
    int Slot = 0;
    bool Master = false;
  };

  // Sends a frame after the panel's reply delay, or after workUs more.
  void Reply(uint32_t id, const uint8_t* data, int length, uint64_t workUs = 0);
  // Hands the delayed replies that are due to the bus; when the next one is due.
  uint64_t FeedDelayedReplies(uint64_t nowUs);
  uint64_t BusNow() const;
  void StartSession(uint64_t nowUs);

  // Memory transfer (panelsimmemory.cpp).
  void HandleRead(const TCanFrame& frame);
  void HandleWrite(const TCanFrame& frame);
  void HandleFill(const TCanFrame& frame);
  void HandleCrc(const TCanFrame& frame);
  void SendReadReply(int address, int count);
  // Puts the next frame of the read replies on the bus once the one before has gone
  // out and the panel has had its moment to prepare it; the bus time at which it
  // wants to be called again (SimNever when no reply is left).
  uint64_t FeedReadReply(uint64_t nowUs);
  bool Answering();
  void SendWriteResult(uint8_t result);
  void CountTransferStep(bool write);
  // Restarts unasked: the session ends as with a restart asked for, and whatever the
  // panel had queued is never sent.
  void Restart();

  // Keys and programming (panelsimkeys.cpp).
  void HandleKey(const TCanFrame& frame);
  void HandleEndProgramming(const TCanFrame& frame);
  bool FindKey(const uint8_t* code, TKeyMatch& match) const;
  bool FindGuardKey(const uint8_t* code, TKeyMatch& match) const;
  bool FindFireKey(const uint8_t* code, TKeyMatch& match) const;
  void EnterProgramming();
  void LeaveProgramming(bool restart);
  void LogEvent(uint8_t code, uint8_t param);

  // Element states, clock, modules, troubles, keypad (panelsimstate.cpp).
  void HandleClockRequest(const TCanFrame& frame);
  void HandleClockSet(const TCanFrame& frame);
  void HandleRelayRequest(const TCanFrame& frame);
  void HandleOutputRequest(const TCanFrame& frame);
  void HandleNotificationCommand(const TCanFrame& frame);
  void HandleModulePoll(const TCanFrame& frame);
  void HandleTroubleRequest(const TCanFrame& frame);
  void HandleKeypadButton(const TCanFrame& frame);
  void RefreshStates();
  void SendStatus();
  void SendUidCheck();
  void SendStateCycle();
  void SendNibbleBlocks(uint32_t command, const std::array<uint8_t, 256>& states);
  void SendDisplay();
  std::string DisplayLine2() const;
  int ConfiguredWires() const;
  void SendModuleReply(const TSimModule& module);
  void SendNotificationStates();
  void SendStateBlock(uint32_t command, const std::array<uint8_t, 256>& states, int block);

  // Scenario steps (panelsimscenario.cpp).
  uint64_t RunScenario(uint64_t nowUs);
  void RunStep(const TScenarioStep& step);
  void RunWireStep(int wire, uint8_t code);
  void RunNotificationStep(int zone, uint8_t nibble);
  void RunArmStep(int zone, bool arm);
  void RunModuleStep(const TScenarioStep& step);
  void RunTroubleClear(int type, int address);

  // Whether the receiver takes a write frame arriving now (the store is then booked).
  bool TakeWriteFrame();
  // Whether a memory read of count bytes at address is answered: outside programming
  // mode only the header and the event log are, not the configuration area.
  bool ReadAllowed(int address, int count) const;

  TPanelVariant PanelVariant;
  TImage Mem{};
  // When the receiver has stored every write frame it took (0 = none taken), and
  // when the last fill's result was sent.
  uint64_t StoreDoneUs = 0, LastFillResultUs = 0;
  std::deque<TCanFrame> ReadReplies;  // frames of read replies not yet handed to the bus
  struct TDelayedReply {
    uint64_t DueUs;
    TCanFrame Frame;
  };
  std::deque<TDelayedReply> DelayedReplies;  // in the order they are due
  TSimHardwareProfile Timing;
  uint64_t NextReplyUs = 0;
  uint64_t EarlyWriteCount = 0, EarlyFillCount = 0;
  bool Programming = false;
  int EraseFaults = 0;
  int TransferSteps = 0;  // read requests or stored write frames since the last CRC request
  // A silent-read or silent-write fault has struck: memory transfer commands go
  // unanswered until the programming session ends or the fault is switched off.
  bool TransferSilent = false;
  bool Silent() const { return TransferSilent && (Faults & (sfSilentRead | sfSilentWrite)) != 0; }
  TDateTime ClockBase = 0;
  uint64_t ClockBaseUs = 0;
  bool SessionStarted = false;
  uint64_t NextStatusUs = 0, NextUidUs = 0, NextStateUs = 0;
  std::array<uint8_t, 256> WireStates{};
  std::array<uint8_t, 256> ZoneStates{};
  std::array<uint8_t, 8> RelayBits{};
  std::array<uint8_t, 32> OutputBits{};
  std::array<uint8_t, 16> NotificationStates{};
  std::vector<TSimModule> SimModules;
  std::vector<TSimTrouble> Troubles;
  int DisplayPage = 0;
  // Keypad lines a scenario put on the first display page; empty = the panel's own.
  std::array<std::string, 2> ScenarioDisplay;
  std::shared_ptr<const TScenario> Scenario;
  size_t ScenarioNext = 0;
  bool ScenarioStarted = false;
  // Bus times of the start of the current round and of the first one; skipping ahead
  // moves both back, before 0 when need be.
  int64_t ScenarioStartUs = 0, ScenarioOriginUs = 0;
};
