// The panel object of both variants against the simulated panel on the virtual bus:
// configuration read and write, keys, time-outs, refused and failed transfers, the
// event log and the module and trouble polls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/canbits.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "panelrig.h"
#include "sim/panelsimevents.h"
#include "sim/simtrace.h"
#include "support/crc16.h"

namespace {

constexpr TPanelVariant Variants[] = {TPanelVariant::Guard, TPanelVariant::Fire};
constexpr int ConfigAreaLength = ConfigAreaEnd - ConfigAreaStart + 1;
constexpr int SecondEraseStart = 0x2810;

std::vector<uint8_t> ConfigArea(const TImage& image) {
  return {image.begin() + ConfigAreaStart, image.begin() + ConfigAreaEnd + 1};
}

uint16_t MemoryWord(const TPanelSim& sim, int address) {
  return uint16_t(sim.Memory()[size_t(address)] | sim.Memory()[size_t(address) + 1] << 8);
}

// The event that opens and closes a programming session; its parameter is 0 for
// the start, 1 for the end and 2 for the end with a restart.
uint8_t ProgrammingEvent(TPanelVariant variant) { return variant == TPanelVariant::Fire ? 21 : 36; }

// The newest record of the panel's event log, as the program would parse a dump of it.
TEventRecord NewestPanelEvent(const TPanelSim& sim) {
  TTarvikGuard dump;
  dump.Image = sim.Memory();
  dump.ParseEventLog();
  return dump.EventsLog.Events.empty() ? TEventRecord() : dump.EventsLog.Events.back();
}

// A few elements of the default content of each variant, as decoding must give them.
void ExpectDefaultElements(TTarvik& panel, const std::string& masterKey) {
  if (auto* guard = dynamic_cast<TTarvikGuard*>(&panel)) {
    ASSERT_NE(guard->Wires.Find(6, false), nullptr);
    EXPECT_EQ(guard->Wires.Find(6, false)->WireType, 2);
    EXPECT_EQ(guard->Wires.Find(6, false)->ZoneIndex, 1);
    EXPECT_EQ(guard->Wires.Find(0, false)->DelayIn, 30);
    EXPECT_EQ(guard->Keys.FindByLevel(gklMaster, 0, true)->Digits, masterKey);
    EXPECT_EQ(guard->Keys.FindByLevel(gklHoz, 1, true)->Digits, "00001B4F31C801");
    EXPECT_EQ(guard->Keys.FindByLevel(gklHoz, 1, true)->ZoneIndex, 1);
    EXPECT_EQ(guard->Relays.Find(0, true)->WorkTime, 0x82);
    EXPECT_EQ(guard->Sirens.Find(0, true)->SirenType, 0x1F);
    return;
  }
  auto& fire = dynamic_cast<TTarvikFire&>(panel);
  EXPECT_EQ(fire.Wires.Find(1, true)->WireType, 1);
  EXPECT_EQ(fire.Wires.Find(2, true)->WireType, 2);
  EXPECT_TRUE(fire.Wires.Find(2, true)->Verification);
  EXPECT_EQ(fire.Keys.Find(15, true)->Digits, masterKey);
  EXPECT_EQ(fire.Keys.Find(15, true)->Level, 3);
  EXPECT_EQ(fire.Zones.Find(1, true)->DelayTime, 10);
  EXPECT_EQ(fire.ExtSirens.Find(1, true)->ZoneIndex, 1);
  EXPECT_EQ(fire.IntSirens.Find(0, true)->WorkTime, 0x83);
}

// Adds, changes and removes elements; the МАСТЕР key stays so the panel still takes it.
void ChangeConfiguration(TTarvik& panel) {
  panel.Wires.Find(200, true)->WireType = 1;
  panel.Wires.Find(7, true)->WireType = 0;
  panel.Relays.Find(63, true)->DelayTime = 0x85;
  if (auto* guard = dynamic_cast<TTarvikGuard*>(&panel)) {
    guard->Wires.Find(200, true)->ZoneIndex = 3;
    guard->Keys.FindByLevel(gklHoz, 10, true)->Digits = "00001C2233AB01";
    guard->Sirens.Find(1, true)->WorkTime = 0x05;
    return;
  }
  auto& fire = dynamic_cast<TTarvikFire&>(panel);
  fire.Keys.Find(7, true)->Level = 2;
  fire.Keys.Find(7, true)->Digits = "00001C2233AB01";
  fire.Zones.Find(5, true)->ZoneType = 1;
}

// The ways a panel may behave that every transfer must cope with: what it does with
// a read request while it still answers an older one, and whether the status with
// the programming bit comes before the report of the МАСТЕР key.
struct TPanelBehaviour {
  const char* Name;
  TReadOverlap Overlap;
  TSimFaults Faults;
};

class PanelTransfer : public ::testing::TestWithParam<TPanelBehaviour> {
protected:
  void Behave(TPanelRig& rig) const {
    rig.Sim.ReadOverlap = GetParam().Overlap;
    rig.Sim.Faults |= GetParam().Faults;
  }
};

INSTANTIATE_TEST_SUITE_P(Panels, PanelTransfer,
                         ::testing::Values(TPanelBehaviour{"queueing", roQueue, 0},
                                           TPanelBehaviour{"abandoning", roAbandon, 0},
                                           TPanelBehaviour{"ignoring", roIgnore, 0},
                                           TPanelBehaviour{"early_status", roQueue, sfStatusBeforeKey}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(PanelTransfer, ReadsTheDefaultContentOfBothVariants) {
  for (TPanelVariant variant : Variants) {
    SCOPED_TRACE(VariantNumber(variant));
    TPanelRig rig(variant);
    Behave(rig);
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.Authorise());
    ASSERT_TRUE(rig.ReadConfiguration());
    TTarvik& panel = *rig.Panel;
    EXPECT_EQ(rig.ConfigReads, 1);
    EXPECT_EQ(panel.ResultText, "*Конфигурация прочитана успешно!");
    EXPECT_TRUE(panel.HasConfig);
    EXPECT_TRUE(panel.BusyText.empty());
    EXPECT_EQ(panel.StageSize, 0);
    EXPECT_EQ(panel.ExpectedCrc, Crc16(rig.Sim.Memory().data() + ConfigAreaStart, ConfigAreaLength));
    EXPECT_EQ(ConfigArea(panel.Image), ConfigArea(rig.Sim.Memory()));
    ExpectDefaultElements(panel, rig.Sim.DefaultMasterKey());
    // The decoded elements encode back to exactly what the panel holds.
    panel.EncodeForWrite();
    EXPECT_EQ(ConfigArea(panel.Image), ConfigArea(rig.Sim.Memory()));
    // A read leaves programming mode without a restart.
    rig.RunFor(100);
    EXPECT_FALSE(rig.Sim.ProgrammingMode());
    EXPECT_FALSE(panel.MasterAccess);
    EXPECT_NE(panel.SystemUid, -1);
    EXPECT_EQ(NewestPanelEvent(rig.Sim).Code, ProgrammingEvent(variant));
    EXPECT_EQ(NewestPanelEvent(rig.Sim).Param, 1);
  }
}

TEST_P(PanelTransfer, WrittenConfigurationReadsBackTheSame) {
  for (TPanelVariant variant : Variants) {
    SCOPED_TRACE(VariantNumber(variant));
    TPanelRig rig(variant);
    Behave(rig);
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.Authorise());
    ASSERT_TRUE(rig.ReadConfiguration());
    ChangeConfiguration(*rig.Panel);
    ASSERT_TRUE(rig.Authorise());
    rig.Panel->ResultText.clear();
    ASSERT_TRUE(rig.WriteConfiguration());
    EXPECT_EQ(rig.Panel->ResultText, "*Конфигурация успешно записана");
    EXPECT_EQ(rig.Panel->SystemUid, -1);
    EXPECT_FALSE(rig.Panel->MasterAccess);

    // The erase: two halves, the second one only after the pause.
    const std::vector<TSentFrame> fills = rig.SentWith(cmdMemoryFill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].Frame.Id, cmdMemoryFill + ConfigAreaStart);
    EXPECT_EQ(fills[1].Frame.Id, cmdMemoryFill + SecondEraseStart);
    EXPECT_GE(fills[1].Tick - fills[0].Tick, 100u);
    EXPECT_FALSE(rig.SentWith(cmdMemoryWrite).empty());

    // The panel holds the encoded configuration, removed elements erased.
    const std::vector<uint8_t> written = ConfigArea(rig.Panel->Image);
    EXPECT_EQ(ConfigArea(rig.Sim.Memory()), written);
    rig.RunFor(100);
    EXPECT_FALSE(rig.Sim.ProgrammingMode());
    EXPECT_EQ(NewestPanelEvent(rig.Sim).Code, ProgrammingEvent(variant));
    EXPECT_EQ(NewestPanelEvent(rig.Sim).Param, 2);  // ended with a restart

    rig.FreshPanel();
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.Authorise());
    ASSERT_TRUE(rig.ReadConfiguration());
    EXPECT_EQ(ConfigArea(rig.Panel->Image), written);
    EXPECT_EQ(rig.Panel->Wires.Find(200, true)->WireType, 1);
    EXPECT_EQ(rig.Panel->Wires.Find(7, true)->WireType, 0);
    EXPECT_EQ(rig.Panel->Relays.Find(63, true)->DelayTime, 0x85);
    rig.Panel->EncodeForWrite();
    EXPECT_EQ(ConfigArea(rig.Panel->Image), written);
  }
}

// A panel whose read areas hold varied bytes answers with a frame per 8 bytes, so a
// reply spans several turns of the program: none of its frames is asked for twice.
TEST_P(PanelTransfer, ReadOfAFullPanelBringsEveryByteOnce) {
  for (TPanelVariant variant : Variants) {
    SCOPED_TRACE(VariantNumber(variant));
    TPanelRig rig(variant, false);
    Behave(rig);
    const TImage image = VariedImage(variant, 11);
    rig.Sim.LoadMemory(image.data(), image.size());
    TSimTrace trace;
    rig.Bus.Attach(trace);
    ASSERT_TRUE(rig.Synchronise());
    rig.PresentKey(rig.Sim.MasterKey());
    ASSERT_TRUE(rig.Panel->MasterAccess);
    trace.Clear();
    ASSERT_TRUE(rig.ReadConfiguration());
    EXPECT_EQ(ConfigArea(rig.Panel->Image), ConfigArea(image));
    EXPECT_EQ(trace.DuplicateReplies(), 0);
    // One request per line of the read list: none was repeated.
    TTarvikGuard guardList;
    TTarvikFire fireList;
    TTarvik& list = variant == TPanelVariant::Fire ? static_cast<TTarvik&>(fireList) : guardList;
    list.StartConfigRead();
    const auto items = std::count_if(list.ReadQueue.begin(), list.ReadQueue.end(),
                                     [](const std::string& line) { return line.rfind("Stage", 0) != 0; });
    EXPECT_EQ(trace.With(cmdMemoryRead).size(), size_t(items));

    // What was read is written back whole.
    rig.PresentKey(rig.Sim.MasterKey());
    ASSERT_TRUE(rig.Panel->MasterAccess);
    rig.Panel->ResultText.clear();
    ASSERT_TRUE(rig.WriteConfiguration());
    EXPECT_EQ(rig.Panel->ResultText, "*Конфигурация успешно записана");
    const std::vector<uint8_t> written = ConfigArea(rig.Panel->Image), held = ConfigArea(rig.Sim.Memory());
    ASSERT_EQ(written.size(), held.size());
    for (size_t i = 0; i < written.size(); ++i)
      if (written[i] != held[i]) ADD_FAILURE() << "at " << std::hex << i + ConfigAreaStart;
  }
}

// Write frames go out one per 10 ms and no slower, lines that send nothing taking no
// turn; the second fill follows the first one's result after 100 ms. The strict panel
// drops nothing.
TEST_P(PanelTransfer, WriteKeepsThePanelsPaceOnTheBus) {
  for (TPanelVariant variant : Variants) {
    SCOPED_TRACE(VariantNumber(variant));
    TPanelRig rig(variant);
    Behave(rig);
    TSimTrace trace;
    rig.Bus.Attach(trace);
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.Authorise());
    ASSERT_TRUE(rig.ReadConfiguration());
    ASSERT_TRUE(rig.Authorise());
    trace.Clear();
    rig.Panel->ResultText.clear();
    ASSERT_TRUE(rig.WriteConfiguration());
    EXPECT_EQ(rig.Panel->ResultText, "*Конфигурация успешно записана");

    // Each write frame arrives 10 ms after the one before; where no other frame came
    // between them it went no later than the gap for its length allows.
    const std::vector<TTracedFrame> writes = trace.With(cmdMemoryWrite);
    ASSERT_GT(writes.size(), 10u);
    const auto busUs = [](const TCanFrame& frame) { return uint64_t(CanFrameBits(frame)) * 20; };
    for (size_t i = 1; i < writes.size(); ++i) {
      EXPECT_GE(writes[i].EndUs - writes[i - 1].EndUs, 10'000u) << i;
      const bool alone = std::none_of(trace.All().begin(), trace.All().end(), [&](const TTracedFrame& other) {
        return other.EndUs > writes[i - 1].QueuedUs && other.EndUs < writes[i].EndUs &&
               (other.Frame.Id & CanCommandMask) != cmdMemoryWrite;
      });
      const uint64_t last = busUs(writes[i - 1].Frame), next = busUs(writes[i].Frame);
      const uint64_t allowed = WriteGapBetween(last, next, 0);
      if (alone) EXPECT_LE(writes[i].QueuedUs - writes[i - 1].QueuedUs, allowed) << i;
    }
    const std::vector<TTracedFrame> fills = trace.With(cmdMemoryFill);
    const std::vector<TTracedFrame> results = trace.With(cmdWriteResult);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_GE(results.size(), 1u);
    EXPECT_GE(fills[1].QueuedUs, results[0].EndUs + 100'000);
    // The rig hands the result over on its next turn.
    EXPECT_LE(fills[1].QueuedUs, results[0].EndUs + 100'000 + TPanelRig::TurnMs * 1000);
    EXPECT_EQ(rig.Sim.EarlyWrites(), 0u);
    EXPECT_EQ(rig.Sim.EarlyFills(), 0u);
  }
}

TEST(PanelObjectTest, OnlyTheMasterKeyGrantsProgrammingAccess) {
  struct TCase {
    TPanelVariant Variant;
    const char* Key;  // empty: the panel's МАСТЕР key
    bool Reported;    // OnKey fired
    uint8_t Level;
    bool Master;
  };
  const TCase cases[] = {
      {TPanelVariant::Guard, "", true, 7, true},
      {TPanelVariant::Guard, "123456", true, 0, false},
      {TPanelVariant::Guard, "0000172A4C3E01", true, 2, false},  // МОНТЕР: released, and the report ends the key check
      {TPanelVariant::Fire, "", true, 7, true},
      {TPanelVariant::Fire, "123456", true, 0, false},
      {TPanelVariant::Fire, "000019C3D75B01", true, 1, false},  // level 1
  };
  for (const TCase& test : cases) {
    TPanelRig rig(test.Variant);
    const std::string key = *test.Key ? PadKeyDigits(test.Key) : rig.Sim.DefaultMasterKey();
    SCOPED_TRACE(std::to_string(VariantNumber(test.Variant)) + " " + key);
    ASSERT_TRUE(rig.Synchronise());
    rig.PresentKey(key);
    rig.RunFor(1100);  // the next status message confirms the mode
    EXPECT_EQ(rig.KeyReports, test.Reported ? 1 : 0);
    EXPECT_EQ(rig.Panel->LastKeyCode, key);
    EXPECT_EQ(rig.Panel->LastKeyLevel, test.Level);
    EXPECT_EQ(rig.Panel->MasterAccess, test.Master);
    EXPECT_EQ(rig.Sim.ProgrammingMode(), test.Master);
    // A known key is given back with mode 0; any answer ends the key check.
    const std::vector<TSentFrame> keys = rig.SentWith(cmdModuleKey);
    ASSERT_FALSE(keys.empty());
    const bool released = keys.back().Frame.Data[7] == 0;
    EXPECT_EQ(released, test.Level != 0);
    EXPECT_TRUE(rig.Panel->PendingKey.empty());
    EXPECT_FALSE(rig.Panel->KeyChecking);
    EXPECT_EQ(rig.Panel->Deadline, 0u);
  }
}

// Dropped frames cost a repeat of the request after one second, and the read still
// completes. Drops stop once the CRC is asked for: that exchange is not repeated.
TEST_P(PanelTransfer, ReadRepeatsARequestAfterOneSecondWhenRepliesAreDropped) {
  for (TPanelVariant variant : Variants) {
    SCOPED_TRACE(VariantNumber(variant));
    TPanelRig rig(variant);
    Behave(rig);
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.Authorise());
    rig.Panel->NewConfiguration();
    rig.Panel->StartConfigRead();
    rig.Bus.SetDropShare(0.1, 7);
    for (unsigned waited = 0; rig.Panel->Reading && waited < 300000; waited += TPanelRig::TurnMs) {
      rig.Deliver();
      if (rig.Panel->ReadQueue.empty()) rig.Bus.SetDropShare(0, 0);
      rig.Step();
    }
    EXPECT_GT(rig.Bus.Stats().Dropped, 0u);
    EXPECT_EQ(rig.Panel->ResultText, "*Конфигурация прочитана успешно!");
    EXPECT_EQ(ConfigArea(rig.Panel->Image), ConfigArea(rig.Sim.Memory()));

    // The same request twice in a row is a repeat: never sooner than a second after the first.
    const std::vector<TSentFrame> reads = rig.SentWith(cmdMemoryRead);
    int repeats = 0;
    for (size_t i = 1; i < reads.size(); ++i) {
      if (reads[i].Frame.Data != reads[i - 1].Frame.Data) continue;
      ++repeats;
      EXPECT_GE(reads[i].Tick - reads[i - 1].Tick, 1000u);
      EXPECT_LT(reads[i].Tick - reads[i - 1].Tick, 1000u + TPanelRig::TurnMs);
    }
    EXPECT_GT(repeats, 0);
  }
}

TEST_P(PanelTransfer, SilencedPanelLetsTheDeadlinePassFiveSecondsAfterTheLastData) {
  for (TPanelVariant variant : Variants) {
    SCOPED_TRACE(VariantNumber(variant));
    TPanelRig rig(variant);
    Behave(rig);
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.Authorise());
    rig.Panel->NewConfiguration();
    rig.Panel->StartConfigRead();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Panel->StageDone >= 2; }));
    rig.Bus.SetSilenced(rig.Sim, true);

    const auto passed = [&] { return rig.Panel->Deadline != 0 && Tick64() >= rig.Panel->Deadline; };
    ASSERT_TRUE(rig.RunUntil(passed, 10000));
    EXPECT_GE(rig.Panel->Deadline, rig.LastDataTick + 5000);
    EXPECT_LE(rig.Panel->Deadline, rig.LastDataTick + 6000);
    EXPECT_LT(Tick64(), rig.Panel->Deadline + TPanelRig::TurnMs);
    EXPECT_TRUE(rig.Panel->Reading);

    // From the last data on, the pending request went out again once a second.
    std::vector<TSentFrame> repeats;
    for (const TSentFrame& sent : rig.Sent)
      if (sent.Tick >= rig.LastDataTick) repeats.push_back(sent);
    ASSERT_GE(repeats.size(), 4u);
    for (size_t i = 1; i < repeats.size(); ++i) {
      EXPECT_EQ(repeats[i].Frame.Id, cmdMemoryRead);
      EXPECT_EQ(repeats[i].Frame.Data, repeats[0].Frame.Data);
      EXPECT_EQ(repeats[i].Tick - repeats[i - 1].Tick, 1000u);
    }

    // The time-out handler cancels the read: no request goes out any more.
    rig.Panel->CancelRequests();
    const size_t sentAtTimeout = rig.Sent.size();
    rig.RunFor(3000);
    EXPECT_EQ(rig.Sent.size(), sentAtTimeout);
  }
}

TEST_P(PanelTransfer, WriteWithoutProgrammingModeIsRefused) {
  for (TPanelVariant variant : Variants) {
    SCOPED_TRACE(VariantNumber(variant));
    TPanelRig rig(variant);
    Behave(rig);
    ASSERT_TRUE(rig.Synchronise());
    const TImage before = rig.Sim.Memory();
    rig.Panel->NewConfiguration();
    ASSERT_TRUE(rig.WriteConfiguration());
    EXPECT_EQ(rig.Panel->ResultText, "!Запись не авторизована!\rТребуется МАСТЕР-ключ.");
    EXPECT_TRUE(rig.Panel->BusyText.empty());
    EXPECT_FALSE(rig.Panel->MasterAccess);
    EXPECT_FALSE(rig.Panel->ErasePending);
    rig.RunFor(1000);
    EXPECT_EQ(rig.SentWith(cmdMemoryFill).size(), 1u);
    EXPECT_TRUE(rig.SentWith(cmdMemoryWrite).empty());
    EXPECT_TRUE(rig.SentWith(cmdCrcRequest).empty());
    EXPECT_FALSE(rig.Panel->Writing);
    EXPECT_TRUE(rig.Sim.Memory() == before);
  }
}

TEST_P(PanelTransfer, CrcMismatchReportsTheFailedTransfer) {
  struct TCase {
    TPanelVariant Variant;
    bool Write;
    const char* Message;
  };
  const TCase cases[] = {
      {TPanelVariant::Guard, false, "!Ошибка чтения конфигурации (не совпадает CRC)!"},
      {TPanelVariant::Fire, false, "!Ошибка чтения конфигурации (не совпадает CRC)!"},
      {TPanelVariant::Guard, true, "!Ошибка записи конфигурации (не совпадает CRC)!"},
      {TPanelVariant::Fire, true, "!Ошибка записи конфигурации (не совпадает CRC)!"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Message + std::to_string(VariantNumber(test.Variant)));
    TPanelRig rig(test.Variant);
    Behave(rig);
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.Authorise());
    if (test.Write) {
      ASSERT_TRUE(rig.ReadConfiguration());
      ASSERT_TRUE(rig.Authorise());
      rig.Sim.CorruptNextCrcReply();
      rig.Panel->ResultText.clear();
      ASSERT_TRUE(rig.WriteConfiguration());
      // The write itself went through, and the panel is restarted all the same.
      EXPECT_EQ(ConfigArea(rig.Sim.Memory()), ConfigArea(rig.Panel->Image));
      EXPECT_EQ(rig.Panel->SystemUid, -1);
    } else {
      rig.Sim.CorruptNextCrcReply();
      EXPECT_FALSE(rig.ReadConfiguration());
      // Nothing was decoded: wire 1 is configured in the panel.
      EXPECT_EQ(rig.Panel->Wires.Find(1, true)->WireType, 0);
      EXPECT_NE(rig.Panel->SystemUid, -1);
    }
    EXPECT_EQ(rig.Panel->ResultText, test.Message);
    EXPECT_FALSE(rig.Panel->Reading);
    EXPECT_FALSE(rig.Panel->Writing);
    rig.RunFor(100);
    EXPECT_FALSE(rig.Sim.ProgrammingMode());
    EXPECT_EQ(NewestPanelEvent(rig.Sim).Param, test.Write ? 2 : 1);
  }
}

TEST_P(PanelTransfer, EraseErrorStopsTheWriteBeforeItStarts) {
  for (TPanelVariant variant : Variants) {
    for (bool secondHalf : {false, true}) {
      SCOPED_TRACE(std::to_string(VariantNumber(variant)) + (secondHalf ? " second fill" : " first fill"));
      TPanelRig rig(variant);
      Behave(rig);
      ASSERT_TRUE(rig.Synchronise());
      ASSERT_TRUE(rig.Authorise());
      ASSERT_TRUE(rig.ReadConfiguration());
      ASSERT_TRUE(rig.Authorise());
      const TImage before = rig.Sim.Memory();
      if (secondHalf) {
        rig.OnSent = [&](const TCanFrame& frame) {
          if (frame.Id == cmdMemoryFill + SecondEraseStart) rig.Sim.InjectEraseFaults(1);
        };
      } else {
        rig.Sim.InjectEraseFaults(1);
      }
      rig.Panel->ResultText.clear();
      ASSERT_TRUE(rig.WriteConfiguration());
      EXPECT_EQ(rig.Panel->ResultText, "!Ошибка стирания EEPROM!");
      EXPECT_TRUE(rig.Panel->BusyText.empty());
      rig.RunFor(1000);
      EXPECT_EQ(rig.SentWith(cmdMemoryFill).size(), secondHalf ? 2u : 1u);
      EXPECT_TRUE(rig.SentWith(cmdMemoryWrite).empty());
      EXPECT_TRUE(rig.Panel->WriteQueue.empty());
      EXPECT_FALSE(rig.Panel->Writing);
      // Only a fill that succeeded changed the panel's memory.
      const TImage& after = rig.Sim.Memory();
      EXPECT_TRUE(std::all_of(after.begin() + ConfigAreaStart, after.begin() + SecondEraseStart,
                              [](uint8_t byte) { return byte == 0; }) == secondHalf);
      EXPECT_TRUE(std::equal(after.begin() + SecondEraseStart, after.begin() + ConfigAreaEnd + 1,
                             before.begin() + SecondEraseStart));
    }
  }
}

// The highest 64-byte block of the event area that was asked for.
int LastBlockRead(const TPanelRig& rig) {
  int last = 0;
  for (const TSentFrame& sent : rig.SentWith(cmdMemoryRead)) {
    const int address = sent.Frame.Data[1] | sent.Frame.Data[2] << 8;
    if (address >= EventAreaStart && (address - EventAreaStart) % 64 == 0) last = std::max(last, address);
  }
  return last;
}

TEST_P(PanelTransfer, ReadsEventLogsOfEveryFormat) {
  struct TCase {
    const char* Name;
    TPanelVariant Variant;
    TSimLogFormat Format;
    int Events;
    int Erased;  // records from this one on are erased again (0: none)
    int Count;   // records the log then holds
    bool Wrapped;
    int LastBlock;
  };
  const TCase cases[] = {
      {"linear", TPanelVariant::Guard, slfLinear, 40, 0, 40, false, 0x5100},
      {"linear wrapped", TPanelVariant::Guard, slfLinear, 1536 + 100, 0, 1536, true, 0x7FC0},
      // The counter promises 100 records, but two empty ones after the 50th end the read.
      {"linear ending early", TPanelVariant::Guard, slfLinear, 100, 50, 100, false, 0x51C0},
      {"circular 1", TPanelVariant::Fire, slfCircular1, 40, 0, 40, false, 0x5180},
      {"circular 1 wrapped", TPanelVariant::Guard, slfCircular1, 1535 + 200, 0, 1535, true, 0x7FC0},
      {"circular 3", TPanelVariant::Guard, slfCircular3, 40, 0, 40, false, 0x5180},
      {"circular 3 wrapped", TPanelVariant::Fire, slfCircular3, 1535 + 7, 0, 1535, true, 0x7FC0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TPanelRig rig(test.Variant);
    Behave(rig);
    const uint64_t seed = 99;
    rig.Sim.FillEventLog(test.Format, test.Events, seed);
    std::vector<TEventRecord> expected = GenerateEvents(test.Variant, test.Events, rig.Sim.Clock() - 1.0 / 24, seed);
    expected.erase(expected.begin(), expected.end() - test.Count);
    if (test.Erased) {
      const std::vector<uint8_t> erased(size_t(8 * (test.Count - test.Erased)), 0xFF);
      rig.Sim.PokeMemory(EventAreaStart + 8 * test.Erased, erased.data(), int(erased.size()));
      std::fill(expected.begin() + test.Erased, expected.end(), TEventRecord());
    }
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.ReadEventLog());
    const TTarvikEventsLog& log = rig.Panel->EventsLog;
    EXPECT_EQ(rig.Panel->ResultText, "*Журнал событий прочитан");
    EXPECT_EQ(rig.Panel->EventLogFormat, int(test.Format));
    EXPECT_EQ(log.Count, test.Count);
    EXPECT_EQ(log.Wrapped, test.Wrapped);
    EXPECT_TRUE(log.Events == expected);  // oldest first
    EXPECT_EQ(LastBlockRead(rig), test.LastBlock);
    EXPECT_EQ(rig.Panel->StageSize, 0);
  }
}

TEST_P(PanelTransfer, ClearsTheEventLogInBothFormats) {
  struct TCase {
    TPanelVariant Variant;
    TSimLogFormat Format;
    const char* Message;
    int CountAfter;  // the linear clear ends programming mode, which the panel logs
  };
  const TCase cases[] = {
      {TPanelVariant::Guard, slfLinear, "*Журнал событий очищен успешно!", 1},
      {TPanelVariant::Fire, slfLinear, "*Журнал событий очищен успешно!", 1},
      {TPanelVariant::Guard, slfCircular1, "*Журнал событий очищен!", 0},
      {TPanelVariant::Fire, slfCircular3, "*Журнал событий очищен!", 0},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Message + std::to_string(VariantNumber(test.Variant)));
    TPanelRig rig(test.Variant);
    Behave(rig);
    rig.Sim.FillEventLog(test.Format, 300, 5);
    ASSERT_TRUE(rig.Synchronise());
    ASSERT_TRUE(rig.ReadEventLog());
    ASSERT_EQ(rig.Panel->EventLogFormat, int(test.Format));
    ASSERT_TRUE(rig.Authorise());
    rig.Panel->ResultText.clear();
    rig.Panel->ClearEventLog();
    ASSERT_TRUE(rig.RunUntil([&] {
      const TTarvik& panel = *rig.Panel;
      return !panel.ResultText.empty() && panel.WriteQueue.empty() && !panel.LogClearPending &&
             !panel.LogClearWritten;
    }));
    EXPECT_EQ(rig.Panel->ResultText, test.Message);
    rig.RunFor(100);
    EXPECT_EQ(rig.Sim.ProgrammingMode(), test.Format != slfLinear);

    if (test.Format == slfLinear) {
      EXPECT_EQ(MemoryWord(rig.Sim, SimCounterAddress), 1);
      EXPECT_EQ(MemoryWord(rig.Sim, SimWrapAddress), 0);
    } else {
      EXPECT_TRUE(std::all_of(rig.Sim.Memory().begin() + EventAreaStart, rig.Sim.Memory().end(),
                              [](uint8_t byte) { return byte == 0xFF; }));
    }
    rig.Panel->ResultText.clear();
    ASSERT_TRUE(rig.ReadEventLog());
    ASSERT_EQ(rig.Panel->EventsLog.Count, test.CountAfter);
    if (test.CountAfter) {
      EXPECT_EQ(rig.Panel->EventsLog.Events[0].Code, ProgrammingEvent(test.Variant));
      EXPECT_EQ(rig.Panel->EventsLog.Events[0].Param, 1);
    }
  }
}

// Outside programming mode the panel refuses the fill of a circular log; the write
// that follows must not take the result of its own erase for that clearing.
TEST_P(PanelTransfer, RefusedLogClearDoesNotHoldUpTheNextWrite) {
  TPanelRig rig(TPanelVariant::Fire);
  Behave(rig);
  ASSERT_TRUE(rig.Synchronise());
  ASSERT_TRUE(rig.ReadEventLog());
  rig.Panel->ResultText.clear();
  rig.Panel->ClearEventLog();
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.Panel->ResultText.empty(); }, 1000));
  EXPECT_EQ(rig.Panel->ResultText, "!Запись не авторизована!\rТребуется МАСТЕР-ключ.");
  ASSERT_TRUE(rig.Authorise());
  ASSERT_TRUE(rig.ReadConfiguration());
  const std::vector<uint8_t> configuration = ConfigArea(rig.Sim.Memory());
  ASSERT_TRUE(rig.Authorise());
  rig.Panel->ResultText.clear();
  ASSERT_TRUE(rig.WriteConfiguration());
  EXPECT_EQ(rig.Panel->ResultText, "*Конфигурация успешно записана");
  EXPECT_EQ(ConfigArea(rig.Sim.Memory()), configuration);
}

TEST(PanelObjectTest, ModulePollCollectsEveryTypeUpToTheFirstWithoutAnswer) {
  struct TCase {
    const char* Name;
    TPanelVariant Variant;
    std::vector<uint8_t> SimTypes;  // empty: the default modules
    std::vector<uint8_t> Polled;
    std::vector<uint8_t> Collected;
  };
  const TCase cases[] = {
      // Type 6 has no name on the guard panel, so its QF-1 (type 9) stays unpolled.
      {"guard", TPanelVariant::Guard, {}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
      {"fire", TPanelVariant::Fire, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"no type 2", TPanelVariant::Guard, {0, 1, 3, 4}, {0, 1, 2}, {0, 1}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TPanelRig rig(test.Variant);
    if (!test.SimTypes.empty()) {
      rig.Sim.ClearModules();
      for (uint8_t type : test.SimTypes) rig.Sim.AddModule({type, uint8_t(type + 2), type, 0x0100, 0x0203, 105, 0});
    }
    rig.Panel->PollModules();
    rig.RunFor(1000);

    std::vector<uint8_t> polled;
    for (const TSentFrame& sent : rig.SentWith(cmdModulesRequest)) polled.push_back(sent.Frame.Data[1]);
    EXPECT_EQ(polled, test.Polled);
    const TModuleCollection& modules = rig.Panel->Modules;
    ASSERT_EQ(modules.Count(), int(test.Collected.size()));
    EXPECT_EQ(rig.ModuleReports, modules.Count());
    for (int i = 0; i < modules.Count(); ++i) {
      const TTarvikModule& got = *modules.Items(i);
      const auto sim = std::find_if(rig.Sim.Modules().begin(), rig.Sim.Modules().end(),
                                    [&](const TSimModule& m) { return m.Type == test.Collected[size_t(i)]; });
      ASSERT_NE(sim, rig.Sim.Modules().end());
      EXPECT_EQ(got.Type, sim->Type);
      EXPECT_EQ(got.Address, sim->Address);
      EXPECT_EQ(got.CanErrors, sim->CanErrors);
      EXPECT_EQ(got.StateFlags, sim->StateFlags);
      EXPECT_EQ(got.Extra, sim->Extra);
      EXPECT_EQ(got.Version, sim->Version);
    }
  }
}

TEST(PanelObjectTest, TroublePollListsThePanelsTroublesWithTheirTexts) {
  const std::vector<TSimTrouble> troubles = {
      {0, 0, 3, "Сеть 220В"},
      {0, 0, 7, "Неисправность СЗО1"},  // 18 characters: three text frames
      {0, 0, 12, "КЗ"},
  };
  for (size_t count : {size_t(0), size_t(1), troubles.size()}) {
    SCOPED_TRACE(count);
    TPanelRig rig(TPanelVariant::Guard);
    rig.Sim.ClearTroubles();
    for (size_t i = 0; i < count; ++i) rig.Sim.AddTrouble(troubles[i]);
    rig.Panel->RequestTroubles();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.Panel->TroublePoll; }, 2000));
    rig.RunFor(100);  // text frames follow their trouble
    const TTroubleList& list = rig.Panel->Troubles;
    ASSERT_EQ(list.Count(), int(count));
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Items(i)->ModuleType, 0);
      EXPECT_EQ(list.Items(i)->Number, i + 1);
      EXPECT_EQ(list.Items(i)->Code, troubles[size_t(i)].Code);
      EXPECT_EQ(list.Items(i)->Text, troubles[size_t(i)].Text);
    }
    EXPECT_EQ(rig.SentWith(cmdTroublesRequest).size(), std::max<size_t>(count, 1));
  }
}

}  // namespace
