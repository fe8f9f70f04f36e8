// The panel object, the session, the adapter driver with its I/O thread, the virtual
// FTDI device, the simulated adapter and the simulated panel, all real.
#include <atomic>
#include <vector>

#include "fenrarig.h"
#include "sim/simtrace.h"
#include "support/ticks.h"
#include "model/tarvikpanels.h"

namespace {

constexpr uint32_t MemoryData = 0x18700000;
constexpr uint32_t MemoryBlock = 0x18760000;

bool IsMemoryReply(uint32_t id) {
  const uint32_t command = id & 0xFFFF0000u;
  return command == MemoryData || command == MemoryBlock;
}

// What the panel's memory holds after a write of the panel object's configuration.
TImage WrittenImage(TTarvik& panel) {
  panel.EncodeForWrite();
  return panel.Image;
}

TEST_F(FenraE2eTest, ReadsAndWritesTheConfigurationOfBothVariants) {
  for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire}) {
    SCOPED_TRACE(VariantNumber(variant));
    Build(variant);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Prepare());
    ASSERT_TRUE(Session->ReadConfiguration()) << Session->Error();
    EXPECT_TRUE(SameConfiguration(PanelMemory(), Panel().Image));
    EXPECT_TRUE(Panel().HasConfig);

    // Change the read configuration and write it back.
    Panel().Wires.Find(200, true)->WireType = 1;
    Panel().Relays.Find(63, true)->DelayTime = 0x85;
    ASSERT_TRUE(Session->Synchronise() && Session->Authorise(MasterKey())) << Session->Error();
    ASSERT_TRUE(Session->WriteConfiguration()) << Session->Error();
    // The end of the programming session reached the panel before the write returned.
    bool programming = true;
    Site->WithPanel([&](TPanelSim& panel, TSimBus&, TSimAdapter&) { programming = panel.ProgrammingMode(); });
    EXPECT_FALSE(programming);
    const TImage memory = PanelMemory();
    const TImage expected = WrittenImage(Panel());
    EXPECT_TRUE(SameConfiguration(expected, memory));
    // The memory decodes back to the same configuration.
    auto decoded = MakePanel(variant);
    decoded->Image = memory;
    decoded->DecodeImage();
    EXPECT_TRUE(SameConfiguration(expected, WrittenImage(*decoded)));

    Site->WithPanel([&](TPanelSim& sim, TSimBus&, TSimAdapter&) {
      EXPECT_EQ(sim.EarlyWrites(), 0u) << "no write frame came less than 10 ms after the one before";
      EXPECT_EQ(sim.EarlyFills(), 0u);
    });

    const TFenraStatistics stats = Link->Adapter().GetStatistics();
    EXPECT_GT(stats.FramesReceived, 100u);
    EXPECT_GT(stats.FramesSent, 100u);
    EXPECT_EQ(stats.BadPackets, 0u);
    EXPECT_EQ(stats.WriteOverruns, 0u);
    EXPECT_EQ(Link->Adapter().ReportedSpeed(), SpeedCode) << "the adapter runs at the speed the link set";
  }
}

// Frames handed over together with a gap leave the adapter that far apart, counted
// from when the one before went on the bus; a frame without a gap keeps its place in
// the queue, and the adapter counts as transmitting while it holds a frame.
TEST_F(FenraE2eTest, HeldFramesGoOnTheBusTheirGapApart) {
  Build(TPanelVariant::Guard);
  TSimTrace trace;
  Site->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) { bus.Attach(trace); });
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Session->Connect()) << Session->Error();
  // Real time passes; what the panel sends meanwhile is let go.
  const auto pass = [&](unsigned ms) {
    TCanFrame frame;
    for (const uint64_t end = Tick64() + ms; Tick64() < end; Link->Wait(1))
      while (Link->Receive(frame)) {
      }
  };
  // The adapter sends nothing in the quiet period after its speed was set.
  pass(TCANReadThread::QuietPeriodMs + 50);
  constexpr uint32_t Held = 0x1FF00000, Plain = 0x1FF10000, GapUs = 10050;
  TFenra& adapter = Link->Adapter();
  for (uint8_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(adapter.SendHeldFrame(MakeFrame(Held + i, {i}), GapUs));
    if (i == 0) ASSERT_TRUE(adapter.SendFrame(MakeFrame(Plain, {9})));
  }
  pass(15);
  uint64_t left = 0;
  EXPECT_TRUE(adapter.Transmitting(left)) << "the later frames are still held";
  pass(60);
  EXPECT_FALSE(adapter.Transmitting(left));

  std::vector<TTracedFrame> frames;
  Site->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) {
    for (const TTracedFrame& traced : trace.All())
      if ((traced.Frame.Id & 0xFFF00000u) == 0x1FF00000u) frames.push_back(traced);
    bus.Detach(trace);
  });
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[1].Frame.Id, Plain);
  frames.erase(frames.begin() + 1);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(frames[i].Frame.Id, Held + i);
    EXPECT_GE(frames[i].QueuedUs - frames[i - 1].QueuedUs, GapUs) << i;
  }
}

namespace {

// Queues a burst of frames that win arbitration over everything else.
class TBurstNode : public TSimNode {
public:
  void ReceiveFrame(const TCanFrame&) override {}
  void Burst(int frames) {
    for (int i = 0; i < frames; ++i) Send(MakeFrame(0x00000001, {1, 2, 3, 4, 5, 6, 7, 8}));
  }
};

}  // namespace

// A held frame kept off the bus by a burst of the panel's traffic goes on at the
// burst's end; the host's thread, kept from running until just after that, sees the
// whole burst late at once and must still hold the next frame its gap after the
// first one's real start.
TEST_F(FenraE2eTest, AThreadTheMachineKeptFromRunningStillHoldsTheGap) {
  Build(TPanelVariant::Guard);
  TSimTrace trace;
  TBurstNode burst;
  Site->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) {
    bus.Attach(trace);
    bus.Attach(burst);
  });
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Session->Connect()) << Session->Error();
  TCanFrame frame;
  for (const uint64_t end = Tick64() + TCANReadThread::QuietPeriodMs + 50; Tick64() < end; Link->Wait(1))
    while (Link->Receive(frame)) {
    }
  constexpr uint32_t Held = 0x1FF00000, GapUs = 10050;
  uint64_t burstUs = 0;
  Site->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) {
    trace.Clear();
    burst.Burst(70);  // about 21 ms at 500 kbit/s
    burstUs = 70 * bus.FrameTimeUs(MakeFrame(0x00000001, {1, 2, 3, 4, 5, 6, 7, 8}));
  });
  Site->AdapterUnit().FreezeHostAfterNextWrite(std::chrono::milliseconds(burstUs / 1000 + 5));
  TFenra& adapter = Link->Adapter();
  ASSERT_TRUE(adapter.SendHeldFrame(MakeFrame(Held, {0}), GapUs));
  ASSERT_TRUE(adapter.SendHeldFrame(MakeFrame(Held + 1, {1}), GapUs));
  for (const uint64_t end = Tick64() + burstUs / 1000 + 60; Tick64() < end; Link->Wait(1))
    while (Link->Receive(frame)) {
    }

  std::vector<TTracedFrame> held;
  Site->WithPanel([&](TPanelSim&, TSimBus& bus, TSimAdapter&) {
    for (const TTracedFrame& traced : trace.All())
      if ((traced.Frame.Id & 0xFFF00000u) == Held) held.push_back(traced);
    bus.Detach(trace);
    bus.Detach(burst);
  });
  ASSERT_EQ(held.size(), 2u);
  EXPECT_GE(held[1].EndUs - held[0].EndUs, GapUs) << "the second frame came too soon after the first";
}

// Noise between and inside packets, and reads that end at odd points of a packet.
TEST_F(FenraE2eTest, ReadSurvivesGarbageAndSplitReads) {
  Build(TPanelVariant::Guard);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Prepare());
  TVirtualFtUnit& unit = Site->AdapterUnit();
  unit.SetReadChunk(7);
  const std::vector<std::vector<uint8_t>> noise = {
      {0x10, 0x02, 0x20, 0x01},              // a start that never ends
      {0x10, 0x03, 0x00, 0xFF},              // an end without a start
      {0x10, 0x10, 0x10, 0x02, 0x80, 0x10},  // a stuffed DLE, then a broken reply
      {0x55, 0xAA, 0x10},
  };
  uint64_t at = 0;
  for (const auto& bytes : noise) unit.InjectGarbage(bytes, at += 301);
  ASSERT_TRUE(Session->ReadConfiguration()) << Session->Error();
  EXPECT_TRUE(SameConfiguration(PanelMemory(), Panel().Image));
  EXPECT_GT(Link->Adapter().GetStatistics().BytesRead, at);
}

// The first replies of the read are lost: the request goes out again a second later.
TEST_F(FenraE2eTest, FramesWithABadChecksumAreCountedAndTheReadRecovers) {
  Build(TPanelVariant::Guard);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Prepare());
  const TFenraStatistics before = Link->Adapter().GetStatistics();
  constexpr uint32_t Corrupted = 5;
  Site->WithPanel([&](TPanelSim&, TSimBus&, TSimAdapter& adapter) { adapter.CorruptNextFrames(Corrupted); });
  ASSERT_TRUE(Session->ReadConfiguration()) << Session->Error();
  EXPECT_TRUE(SameConfiguration(PanelMemory(), Panel().Image));
  const TFenraStatistics after = Link->Adapter().GetStatistics();
  EXPECT_EQ(after.CrcErrors - before.CrcErrors, Corrupted);
  EXPECT_EQ(after.BadPackets - before.BadPackets, Corrupted);
}

// The adapter's stream faults of the simulated installation strike part-way through
// the read, not before: the driver throws the broken packets away and the read recovers.
TEST_F(FenraE2eTest, AdapterStreamFaultsStrikePartWayThroughAReadAndItRecovers) {
  struct TCase {
    TSimFault Fault;
    uint64_t TFenraStatistics::*Counter;
    uint64_t AtLeast;
  };
  for (const TCase c : {TCase{sfAdapterChecksum, &TFenraStatistics::CrcErrors, 5},
                        TCase{sfAdapterNoise, &TFenraStatistics::BadPackets, 2}}) {
    SCOPED_TRACE(c.Fault);
    Build(TPanelVariant::Fire);
    Site->SetFaults(c.Fault);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Prepare());
    const TFenraStatistics before = Link->Adapter().GetStatistics();
    EXPECT_EQ(before.*c.Counter, 0u);
    ASSERT_TRUE(Session->ReadConfiguration()) << Session->Error();
    EXPECT_TRUE(SameConfiguration(PanelMemory(), Panel().Image));
    EXPECT_GE(Link->Adapter().GetStatistics().*c.Counter, c.AtLeast);
  }
}

TEST_F(FenraE2eTest, UnpluggingInTheMiddleOfAReadEndsTheThreadAndAReplugConnectsAgain) {
  Build(TPanelVariant::Fire);
  // Pulls the plug from the I/O thread once the read is well under way.
  TVirtualFtUnit* unit = &Site->AdapterUnit();
  std::atomic<int> replies{0};
  Link->Adapter().ThreadEvents.OnFrameRaw = [&](TCANReadThread&, const TCanFrame& frame) {
    if (IsMemoryReply(frame.Id) && ++replies == 40) unit->Unplug();
  };
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Prepare());
  EXPECT_FALSE(Session->ReadConfiguration());
  EXPECT_EQ(Session->Error(), "Фенра не подключено");
  // Frames read before the plug was pulled may still come out; the rest never arrives.
  EXPECT_FALSE(SameConfiguration(PanelMemory(), Panel().Image));

  TFenra& fenra = Link->Adapter();
  ASSERT_NE(fenra.Thread(), nullptr);
  EXPECT_TRUE(fenra.Thread()->Finished());
  EXPECT_FALSE(fenra.IsConnected());
  EXPECT_TRUE(fenra.Active()) << "the driver stays open until it is closed";
  EXPECT_FALSE(fenra.SendFrame(TCanFrame{0x18730020, 3, {}}));
  const TFenraStatistics ended = fenra.GetStatistics();
  EXPECT_GE(ended.FramesReceived, 40u) << "the ended thread's counters are still there";
  EXPECT_NE(ended.LastFrameTime, 0u);
  fenra.Close();
  const TFenraStatistics closed = fenra.GetStatistics();
  EXPECT_EQ(closed.FramesReceived, 0u);
  EXPECT_EQ(closed.BytesRead, 0u);
  EXPECT_EQ(closed.LastFrameTime, ended.LastFrameTime) << "kept by the reset";
  EXPECT_EQ(fenra.FrameQueue.Count(), 0u);
  EXPECT_EQ(fenra.PacketQueue.Count(), 0u);

  // The same adapter plugged in again opens as a new device, and a new session reads.
  Site->Replug();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Session->ReadConfiguration()) << Session->Error();
  EXPECT_TRUE(SameConfiguration(PanelMemory(), Panel().Image));
}

TEST_F(FenraE2eTest, InactivityWatchdogFiresOnceWhenThePanelFallsSilent) {
  Build(TPanelVariant::Guard);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Session->Connect());
  // Adapter replies count as traffic, so the adapter is not pinged here.
  Link->PingEnabled = false;
  TFenra& fenra = Link->Adapter();
  int fired = 0;
  fenra.OnCANTimeout = [&](TFenra&) { ++fired; };
  fenra.SetCANInactivityTimeout(1500);
  Site->WithPanel([](TPanelSim& panel, TSimBus& bus, TSimAdapter&) { bus.SetSilenced(panel, true); });
  for (int turn = 0; turn < 2000 && fired == 0; ++turn) Link->Wait(10);
  ASSERT_EQ(fired, 1);
  EXPECT_TRUE(fenra.TimedOut());
  EXPECT_FALSE(fenra.WatchdogEnabled());
  Pass(2500);
  EXPECT_EQ(fired, 1) << "a fired watchdog stays off";

  // The panel's next frame clears the time-out; setting the timeout again re-arms it.
  Site->WithPanel([](TPanelSim& panel, TSimBus& bus, TSimAdapter&) { bus.SetSilenced(panel, false); });
  for (int turn = 0; turn < 1000 && fenra.TimedOut(); ++turn) Link->Wait(10);
  EXPECT_FALSE(fenra.TimedOut());
  fenra.SetCANInactivityTimeout(1500);
  EXPECT_TRUE(fenra.WatchdogEnabled());
  EXPECT_TRUE(Link->Fault().empty());
}

}  // namespace
