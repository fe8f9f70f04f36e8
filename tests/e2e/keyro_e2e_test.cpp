// The key reader end to end: the real port and client thread on the virtual FTDI
// backend, with the simulated reader plugged in among other FTDI devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "adapters/ftdivirtual.h"
#include "adapters/keyro.h"
#include "adapters/mainqueue.h"
#include "sim/simkeyreader.h"

using ::testing::ElementsAre;

TEST(KeyroEndToEnd, TouchedKeyIsReported) {
  TVirtualFtBackend backend;
  // A second device with the same model but another name: the reader has to be picked by its
  // description, not by being the first one plugged in.
  backend.Plug("FN000001", "Fenra USB-CAN", std::make_shared<TSimKeyReader>());
  auto reader = std::make_shared<TSimKeyReader>();
  auto unit = backend.Plug("KR000042", "KEYRO reader", reader);

  TMainQueue main;
  TKeyro keyro(backend);
  // Callbacks are posted to this queue and run inside main.RunUntil, so the test has to keep
  // turning it. The poster and the speed are set before Open; the speed is checked on the
  // simulated device afterwards.
  keyro.Port.MainThread = main.Poster();
  keyro.Port.SetBaudRate(230400);
  std::vector<std::string> statuses;
  keyro.OnReaderStatus = [&](TKeyro&, const std::string& text, int code) {
    statuses.push_back(text + " " + std::to_string(code));
  };
  std::atomic<int> messages{0};
  keyro.NotifyWindow = [&](uint32_t message) { messages += message == KeyroDataMessage; };

  std::vector<std::string> lines;
  for (const std::string& line : keyro.ListReaders())
    if (line.find("KEYRO") != std::string::npos) lines.push_back(line);
  ASSERT_THAT(lines, ElementsAre("KEYRO reader:KR000042"));
  keyro.Open(lines.front());
  ASSERT_TRUE(main.RunUntil([&] { return keyro.IsOpen(); }));
  EXPECT_THAT(statuses, ElementsAre("Кейро подключен 5"));
  EXPECT_EQ(unit->WithModel([&](TByteDeviceModel&) { return reader->BaudRate(); }), 230400u);

  const TKeyCode key{0x01, 0x6A, 0x3F, 0x00, 0x12, 0x00, 0x00};
  unit->WithModel([&](TByteDeviceModel&) { reader->Touch(key); });
  std::vector<TKeyroCode> codes;
  ASSERT_TRUE(main.RunUntil([&] {
    // Nothing is read until the data message has come. After that each turn drains the reader and
    // appends, so codes from several turns add up, and the exact match below also catches a key
    // reported twice in one batch.
    if (messages == 0) return false;
    const std::vector<TKeyroCode> got = keyro.ReadKeyCodes();
    codes.insert(codes.end(), got.begin(), got.end());
    return !codes.empty();
  }));
  EXPECT_THAT(codes, ElementsAre(key));

  keyro.Close();
  EXPECT_FALSE(unit->IsOpen());
}
