/*
 * Drives the virtual FTDI backend through the same TFtDevice calls a host program uses and checks
 * status codes, byte counts and byte order. A test plugs a scripted model, opens it by serial
 * number or description, and then steers both ends: the device handle from the host side, and the
 * unit or the model behind it from the adapter side. Time in the model is counted in pumps, so
 * most tests need no real waiting. PlugScript switches the latency model off, and only the latency
 * test turns it on again, with a clock of its own.
 */
#include "adapters/ftdivirtual.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "adapters/ftdilist.h"

namespace {

// Serves the bytes it is given, records what the host does, and can hold its bytes
// back until it has been pumped a number of times.
class TScriptModel : public TByteDeviceModel {
public:
  // Directions are seen from the device: Out holds bytes still to be fetched by the host, In
  // gathers what the host has written.
  std::vector<uint8_t> Out, In;
  int Pumps = 0;
  // Stays -1 until the first write, which tells "never written" apart from "written before any
  // pump".
  int PumpsBeforeWrite = -1;
  // With 0 the bytes are ready at once, since Pumps starts at 0 too.
  int ReadyAfterPumps = 0;
  int Resets = 0;
  uint32_t Baud = 0;

  void HostWrite(const uint8_t* bytes, size_t count) override {
    In.insert(In.end(), bytes, bytes + count);
    PumpsBeforeWrite = Pumps;
  }
  void Pump() override { ++Pumps; }
  // All or nothing: below the threshold the host sees no bytes, from then on the whole of Out.
  size_t HostAvailable() const override { return Pumps >= ReadyAfterPumps ? Out.size() : 0; }
  // Sizes itself by HostAvailable, so bytes that are held back cannot be read early and the copy
  // never runs past the end of Out. What was copied is erased, so each byte is delivered once.
  size_t HostRead(uint8_t* bytes, size_t count) override {
    const size_t n = std::min(count, HostAvailable());
    std::copy(Out.begin(), Out.begin() + ptrdiff_t(n), bytes);
    Out.erase(Out.begin(), Out.begin() + ptrdiff_t(n));
    return n;
  }
  void HostReset() override { ++Resets; }
  void HostBaudRate(uint32_t rate) override { Baud = rate; }
};

// Models follows the order of plugging, so Models[0] belongs to the first PlugScript call of a
// test.
class VirtualFtTest : public ::testing::Test {
protected:
  // The model is shared between the unit and Models, so a test can inspect it while the unit is
  // using it, and after the unit is unplugged.
  std::shared_ptr<TVirtualFtUnit> PlugScript(const std::string& serial, const std::string& description,
                                             std::vector<uint8_t> out = {}) {
    auto model = std::make_shared<TScriptModel>();
    model->Out = std::move(out);
    Models.push_back(model);
    auto unit = Backend.Plug(serial, description, model);
    unit->SetLatencyModel(false);  // the test of the latency timer turns it on
    return unit;
  }
  std::unique_ptr<TFtDevice> Open(const std::string& serial) {
    std::unique_ptr<TFtDevice> device;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(Backend.OpenEx(serial, FT_OPEN_BY_SERIAL_NUMBER, device), FT_OK);
    return device;
  }
  // Reads until a call brings nothing or fails. Bytes the unit is holding back therefore end the
  // loop just as an empty stream does, which the latency, garbage and stall tests rely on.
  static std::vector<uint8_t> ReadAll(TFtDevice& device) {
    std::vector<uint8_t> all;
    uint8_t buffer[64];
    uint32_t got = 0;
    while (device.Read(buffer, sizeof buffer, got) == FT_OK && got > 0) all.insert(all.end(), buffer, buffer + got);
    return all;
  }

  TVirtualFtBackend Backend;
  std::vector<std::shared_ptr<TScriptModel>> Models;
};

TEST_F(VirtualFtTest, EnumerationListsPluggedDevicesFromTheSnapshot) {
  PlugScript("FENRA001", "Fenra USB-CAN");
  PlugScript("KEYRO-LONG-SERIAL-NUMBER", "KEYRO reader");
  uint32_t count = 0;
  ASSERT_EQ(Backend.CreateDeviceInfoList(count), FT_OK);
  ASSERT_EQ(count, 2u);
  PlugScript("LATE", "plugged after the snapshot");

  TFtDeviceDetail detail;
  ASSERT_EQ(Backend.GetDeviceInfoDetail(0, detail), FT_OK);
  EXPECT_EQ(detail.SerialNumber, "FENRA001");
  EXPECT_EQ(detail.Description, "Fenra USB-CAN");
  EXPECT_EQ(detail.Flags, 0u);
  EXPECT_EQ(detail.Id, VirtualFtId);
  ASSERT_EQ(Backend.GetDeviceInfoDetail(1, detail), FT_OK);
  EXPECT_EQ(detail.SerialNumber, "KEYRO-LONG-SERIA");  // 16 characters at most
  // The snapshot holds indexes 0 and 1, so the third device is unknown here although it is already
  // plugged.
  EXPECT_EQ(Backend.GetDeviceInfoDetail(2, detail), FT_DEVICE_NOT_FOUND);

  // Listing takes a new snapshot, so the late device is counted now.
  EXPECT_EQ(ListFtdiDevices(Backend).size(), 3u);
}

TEST_F(VirtualFtTest, OpensBySerialNumberOrDescriptionAndOnlyOnce) {
  PlugScript("A1", "Fenra USB-CAN");
  PlugScript("B2", "KEYRO reader");
  std::unique_ptr<TFtDevice> first, second;
  ASSERT_EQ(Backend.OpenEx("B2", FT_OPEN_BY_SERIAL_NUMBER, first), FT_OK);
  TFtDeviceDetail detail;
  ASSERT_EQ(first->GetDeviceInfo(detail), FT_OK);
  EXPECT_EQ(detail.Description, "KEYRO reader");

  ASSERT_EQ(Backend.OpenEx("Fenra USB-CAN", FT_OPEN_BY_DESCRIPTION, second), FT_OK);
  ASSERT_EQ(second->GetDeviceInfo(detail), FT_OK);
  EXPECT_EQ(detail.SerialNumber, "A1");

  std::unique_ptr<TFtDevice> again;
  // A1 is held by the handle that was opened by description. The lock belongs to the device, not
  // to the way it was looked up.
  EXPECT_EQ(Backend.OpenEx("A1", FT_OPEN_BY_SERIAL_NUMBER, again), FT_DEVICE_NOT_OPENED);
  EXPECT_EQ(again, nullptr);
  // A description has to match as a whole; the beginning of one is not enough.
  EXPECT_EQ(Backend.OpenEx("Fenra", FT_OPEN_BY_DESCRIPTION, again), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(Backend.OpenEx("A1", 3, again), FT_INVALID_PARAMETER);

  // An open device is listed as opened; closing it frees it.
  auto listed = ListFtdiDevices(Backend);
  EXPECT_EQ(listed[0].Flags, uint32_t(FT_FLAGS_OPENED));
  second.reset();
  EXPECT_EQ(ListFtdiDevices(Backend)[0].Flags, 0u);
  EXPECT_EQ(Backend.OpenEx("A1", FT_OPEN_BY_SERIAL_NUMBER, again), FT_OK);
}

TEST_F(VirtualFtTest, DeviceOpenElsewhereIsFlaggedAndRefused) {
  auto unit = PlugScript("A1", "Fenra USB-CAN");
  // Stands for another program holding the device: there is no handle in this test, yet the flag
  // and the refusal are the same as for a device opened here.
  unit->SetOpenElsewhere(true);
  EXPECT_EQ(ListFtdiDevices(Backend).at(0).Flags, uint32_t(FT_FLAGS_OPENED));
  std::unique_ptr<TFtDevice> device;
  EXPECT_EQ(Backend.OpenEx("A1", FT_OPEN_BY_SERIAL_NUMBER, device), FT_DEVICE_NOT_OPENED);

  unit->SetOpenElsewhere(false);
  EXPECT_EQ(ListFtdiDevices(Backend).at(0).Flags, 0u);
  EXPECT_EQ(Backend.OpenEx("A1", FT_OPEN_BY_SERIAL_NUMBER, device), FT_OK);
}

TEST_F(VirtualFtTest, ReadWithTimeoutZeroTakesWhatIsThereAtOnce) {
  PlugScript("A1", "dev", {1, 2, 3});
  // The bytes show up at the third pump. The read below makes the first, so it must come back
  // empty.
  Models[0]->ReadyAfterPumps = 3;
  auto device = Open("A1");
  ASSERT_EQ(device->SetTimeouts(0, 0), FT_OK);
  uint8_t buffer[8];
  // Starts at a wrong value, so the zero below must have been written by the call.
  uint32_t got = 99;
  ASSERT_EQ(device->Read(buffer, sizeof buffer, got), FT_OK);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(Models[0]->Pumps, 1);  // one look, no waiting

  uint32_t rx = 0, tx = 0, events = 0;
  // Status queries pump the model as well: the read left the count at 1, the two queries bring it
  // to 3, and so the second one reports all three bytes.
  ASSERT_EQ(device->GetStatus(rx, tx, events), FT_OK);
  ASSERT_EQ(device->GetStatus(rx, tx, events), FT_OK);
  EXPECT_EQ(rx, 3u);
  EXPECT_EQ(tx, 0u);
  ASSERT_EQ(device->Read(buffer, sizeof buffer, got), FT_OK);
  EXPECT_EQ(got, 3u);
}

TEST_F(VirtualFtTest, ReadWithTimeoutWaitsForBytesThatComeLater) {
  PlugScript("A1", "dev", {1, 2, 3, 4});
  Models[0]->ReadyAfterPumps = 5;
  auto device = Open("A1");
  // A minute is far more than five pumps need. The read has to end because its four bytes arrived,
  // not because the time ran out.
  ASSERT_EQ(device->SetTimeouts(60000, 0), FT_OK);
  uint8_t buffer[4];
  uint32_t got = 0;
  ASSERT_EQ(device->Read(buffer, sizeof buffer, got), FT_OK);  // returns once all four came
  EXPECT_EQ(got, 4u);
  EXPECT_GE(Models[0]->Pumps, 5);
}

// Received bytes wait until 62 have gathered (a USB packet's payload) or the latency
// timer has run out since the first of them came: 16 ms from every open, or what
// the host set.
TEST_F(VirtualFtTest, LatencyTimerHoldsBytesUntilAPacketIsFullOrItRunsOut) {
  auto unit = PlugScript("A1", "dev");
  unit->SetLatencyModel(true);
  uint64_t now = 1'000'000;
  // The lambda captures now by reference, so adding to now is what moves the unit's time, in
  // microseconds.
  unit->SetClock([&] { return now; });
  // The cast is valid because PlugScript always plugs a TScriptModel.
  const auto give = [&](size_t count) {
    unit->WithModel([&](TByteDeviceModel& model) {
      static_cast<TScriptModel&>(model).Out.resize(static_cast<TScriptModel&>(model).Out.size() + count, 0x55);
    });
  };
  const auto waiting = [&](TFtDevice& device) {
    uint32_t rx = 0, tx = 0, events = 0;
    EXPECT_EQ(device.GetStatus(rx, tx, events), FT_OK);
    return rx;
  };
  struct TCase {
    uint8_t SetMs;  // 0: the timer as the open left it
    size_t Bytes;
    uint64_t HeldUs;  // 0: not held at all
  };
  // 61 and 62 bytes sit on either side of the packet limit: the first is held for the full time,
  // the second not at all. With 100 bytes the 38 beyond the first packet are not held back either.
  const TCase cases[] = {{0, 10, 16'000}, {0, 62, 0}, {0, 61, 16'000}, {2, 10, 2'000}, {2, 100, 0}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.SetMs) + " ms, " + std::to_string(test.Bytes) + " bytes");
    auto device = Open("A1");
    // An earlier row may have set 2 ms, so this also shows that a setting does not outlive its
    // handle.
    EXPECT_EQ(unit->LatencyMs(), 16);
    if (test.SetMs) {
      ASSERT_EQ(device->SetLatencyTimer(test.SetMs), FT_OK);
    }
    give(test.Bytes);
    if (test.HeldUs) {
      EXPECT_EQ(waiting(*device), 0u);
      // One microsecond short of the limit nothing may be visible, neither to a status query nor
      // to a read; the single microsecond added afterwards releases the bytes.
      now += test.HeldUs - 1;
      EXPECT_EQ(waiting(*device), 0u);
      uint8_t buffer[128];
      uint32_t got = 9;
      ASSERT_EQ(device->Read(buffer, sizeof buffer, got), FT_OK);
      EXPECT_EQ(got, 0u);
      now += 1;
    }
    EXPECT_EQ(waiting(*device), test.Bytes);
    EXPECT_EQ(ReadAll(*device).size(), test.Bytes);
    // The timer starts again with the next byte.
    give(1);
    EXPECT_EQ(waiting(*device), 0u);
    // 16 ms is enough for the rows with a 2 ms timer too.
    now += 16'000;
    EXPECT_EQ(ReadAll(*device).size(), 1u);
    device.reset();
  }
  auto device = Open("A1");
  EXPECT_EQ(device->SetLatencyTimer(0), FT_INVALID_PARAMETER);
}

TEST_F(VirtualFtTest, HostCallsReachTheModel) {
  PlugScript("A1", "dev", {7, 8, 9});
  auto device = Open("A1");
  const uint8_t bytes[] = {0x10, 0x02, 0x80};
  uint32_t written = 0;
  // Taken just before the write, so that only the pump made by the write itself is counted.
  const int pumps = Models[0]->Pumps;
  ASSERT_EQ(device->Write(bytes, 3, written), FT_OK);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(Models[0]->In, std::vector<uint8_t>(bytes, bytes + 3));
  // The model's time has caught up when the bytes reach it, so that a frame they
  // make the adapter send starts when it was written.
  EXPECT_EQ(Models[0]->PumpsBeforeWrite, pumps + 1);
  ASSERT_EQ(device->SetBaudRate(230400), FT_OK);
  EXPECT_EQ(Models[0]->Baud, 230400u);
  EXPECT_EQ(device->SetBaudRate(0), FT_INVALID_BAUD_RATE);
  ASSERT_EQ(device->ResetDevice(), FT_OK);
  EXPECT_EQ(Models[0]->Resets, 1);
  // Values outside the accepted set are refused with a status, as the zero baud rate is above.
  EXPECT_EQ(device->SetDataCharacteristics(9, 0, 0), FT_INVALID_PARAMETER);
  EXPECT_EQ(device->SetFlowControl(0x300, 0x11, 0x13), FT_INVALID_PARAMETER);
  ASSERT_EQ(device->Purge(FT_PURGE_RX | FT_PURGE_TX), FT_OK);
  // The 7, 8 and 9 given at the start were never read, so an empty result means they were dropped.
  EXPECT_TRUE(ReadAll(*device).empty());
}

TEST_F(VirtualFtTest, SplitReadsKeepTheStreamWhole) {
  auto unit = PlugScript("A1", "dev", {1, 2, 3, 4, 5, 6, 7});
  // Caps each read at three bytes although the buffer takes 16: seven bytes come as 3, 3 and 1.
  unit->SetReadChunk(3);
  auto device = Open("A1");
  uint8_t buffer[16];
  std::vector<uint32_t> sizes;
  uint32_t got = 0;
  while (device->Read(buffer, sizeof buffer, got) == FT_OK && got > 0) sizes.push_back(got);
  EXPECT_EQ(sizes, (std::vector<uint32_t>{3, 3, 1}));

  unit->WithModel([](TByteDeviceModel& model) {
    static_cast<TScriptModel&>(model).Out = {1, 2, 3, 4};
  });
  // Zero lifts the cap, so the four bytes come in one read.
  unit->SetReadChunk(0);
  ASSERT_EQ(device->Read(buffer, sizeof buffer, got), FT_OK);
  EXPECT_EQ(got, 4u);
}

TEST_F(VirtualFtTest, GarbageIsInsertedAtItsPlaceInTheStream) {
  auto unit = PlugScript("A1", "dev", {1, 2, 3, 4});
  // The position counts the model's own bytes, not other garbage. The piece injected second at
  // position 0 comes first in the stream, and yet this one still follows the model byte 2.
  unit->InjectGarbage({0xEE, 0xEF}, 2);
  unit->InjectGarbage({0xDD}, 0);
  auto device = Open("A1");
  uint32_t rx = 0, tx = 0, events = 0;
  ASSERT_EQ(device->GetStatus(rx, tx, events), FT_OK);
  // Four model bytes and three garbage bytes are counted together.
  EXPECT_EQ(rx, 7u);
  EXPECT_EQ(ReadAll(*device), (std::vector<uint8_t>{0xDD, 1, 2, 0xEE, 0xEF, 3, 4}));

  // Garbage due after bytes the model has not produced yet waits for them.
  unit->InjectGarbage({0xCC}, 1);
  ASSERT_EQ(device->GetStatus(rx, tx, events), FT_OK);
  EXPECT_EQ(rx, 0u);
  EXPECT_TRUE(ReadAll(*device).empty());
  // Position 1 was counted from the point reached when the garbage was injected: the four earlier
  // bytes do not matter, and 0xCC comes after the 5.
  unit->WithModel([](TByteDeviceModel& model) { static_cast<TScriptModel&>(model).Out = {5, 6}; });
  EXPECT_EQ(ReadAll(*device), (std::vector<uint8_t>{5, 0xCC, 6}));
}

TEST_F(VirtualFtTest, StalledDeviceHoldsItsBytesUntilTheStallEnds) {
  auto unit = PlugScript("A1", "dev", {1, 2});
  auto device = Open("A1");
  // An hour cannot run out during the test, so only the second Stall call, with zero, can release
  // the bytes.
  unit->Stall(std::chrono::hours(1));
  uint32_t rx = 9, tx = 0, events = 0;
  ASSERT_EQ(device->GetStatus(rx, tx, events), FT_OK);
  EXPECT_EQ(rx, 0u);
  EXPECT_TRUE(ReadAll(*device).empty());
  unit->Stall(std::chrono::milliseconds(0));
  EXPECT_EQ(ReadAll(*device), (std::vector<uint8_t>{1, 2}));
}

TEST_F(VirtualFtTest, UnpluggedDeviceFailsEveryCallAndLeavesTheList) {
  auto unit = PlugScript("A1", "Fenra USB-CAN", {1});
  PlugScript("B2", "other");
  auto device = Open("A1");
  unit->Unplug();

  uint8_t byte = 0;
  uint32_t n = 0, a = 0, b = 0;
  TFtDeviceDetail detail;
  // The calls run in the order written, all on the handle that was open when the device was
  // pulled. Results are gathered first so that a failing check can print the name of its call.
  const std::vector<std::pair<const char*, FT_STATUS>> calls = {
      {"Read", device->Read(&byte, 1, n)},
      {"Write", device->Write(&byte, 1, n)},
      {"GetStatus", device->GetStatus(n, a, b)},
      {"Purge", device->Purge(FT_PURGE_RX)},
      {"ResetDevice", device->ResetDevice()},
      {"SetBaudRate", device->SetBaudRate(9600)},
      {"SetTimeouts", device->SetTimeouts(0, 0)},
      {"SetDataCharacteristics", device->SetDataCharacteristics(8, 0, 0)},
      {"SetFlowControl", device->SetFlowControl(FT_FLOW_NONE, 0x11, 0x13)},
      {"GetModemStatus", device->GetModemStatus(n)},
      {"SetDtr", device->SetDtr(true)},
      {"GetDeviceInfo", device->GetDeviceInfo(detail)},
      {"GetDriverVersion", device->GetDriverVersion(n)},
  };
  for (const auto& [name, status] : calls) EXPECT_EQ(status, FT_IO_ERROR) << name;

  auto listed = ListFtdiDevices(Backend);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].SerialNumber, "B2");
  std::unique_ptr<TFtDevice> none;
  // The dead handle still exists here, but the answer is "not found" and not "already open",
  // because the device has left the list.
  EXPECT_EQ(Backend.OpenEx("A1", FT_OPEN_BY_SERIAL_NUMBER, none), FT_DEVICE_NOT_FOUND);

  // A new device with the same serial number works; the old handle stays dead.
  PlugScript("A1", "Fenra USB-CAN", {42});
  // Opening works although the old handle was never closed: that handle stays tied to the unit
  // that was pulled.
  auto fresh = Open("A1");
  EXPECT_EQ(ReadAll(*fresh), std::vector<uint8_t>{42});
  EXPECT_EQ(device->Read(&byte, 1, n), FT_IO_ERROR);
}

// Enumeration and plugging on this thread while another one does I/O on the device.
TEST_F(VirtualFtTest, IoThreadEndsWithAnErrorWhenTheDeviceIsPulled) {
  auto unit = PlugScript("A1", "dev");
  auto device = Open("A1");
  std::atomic<uint64_t> passes = 0;
  std::atomic<bool> ended = false;
  // Not atomic: the I/O thread alone writes it, and this thread reads it only after join.
  FT_STATUS last = FT_OK;
  // Writes back whatever it reads, so status, read and write all keep running against the changes
  // made below. The first status other than FT_OK ends the loop and stays in last.
  std::thread io([&] {
    uint8_t buffer[16];
    uint32_t rx = 0, tx = 0, events = 0, got = 0;
    while ((last = device->GetStatus(rx, tx, events)) == FT_OK) {
      if ((last = device->Read(buffer, sizeof buffer, got)) != FT_OK) break;
      if ((last = device->Write(buffer, got, got)) != FT_OK) break;
      ++passes;
    }
    ended = true;
  });
  for (int i = 0; i < 50; ++i) {
    unit->WithModel([](TByteDeviceModel& model) { static_cast<TScriptModel&>(model).Out.push_back(1); });
    ListFtdiDevices(Backend);
    PlugScript("X" + std::to_string(i), "another")->Unplug();
  }
  while (passes < 10 && !ended) std::this_thread::yield();
  // Fifty other devices have come and gone by now; none of that may end the I/O on this one.
  EXPECT_FALSE(ended);
  unit->Unplug();
  io.join();
  EXPECT_EQ(last, FT_IO_ERROR);
}

}  // namespace
