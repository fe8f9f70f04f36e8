// The updater frame by frame: what it sends for each answer, with a hand-moved clock.
#include <gtest/gtest.h>

#include "fwrig.h"

namespace {

// Drives the updater through TFwFrameRig without a bus: a test feeds in module answers, moves the
// clock with Pass or Poll and compares the recorded frames, the log and the state text. An update
// goes from the programming request through the loader answer and the erase to the data, where a
// page of 2048 bytes is 8 blocks of 256 bytes, or 32 frames each, followed by a page confirmation.
// An answer is noted when it comes in, and the next block goes out on a later Poll, so the tests
// poll before counting data frames. Sending also needs the panel to be in programming mode, which
// the rig's constructor sets.
constexpr int Type = TFwFrameRig::Type;

// Blocks are numbered through the whole flash, so page 3 has blocks 24 to 31. The page
// confirmation comes last because it counts only after the page's eight blocks. No poll follows
// it, which lets the caller see what the confirmation alone has done.
void ConfirmPagesOf(TFwFrameRig& rig, int number, int page) {
  for (int block = 0; block < 8; ++block) {
    rig.ConfirmBlock(number, page * 8 + block);
    rig.Poll();
  }
  rig.ConfirmPage(number, page);
}

// Only the first Len bytes are compared, so what lies behind them in the frame's buffer does not
// matter.
std::vector<uint8_t> Payload(const TCanFrame& frame) { return {frame.Data.begin(), frame.Data.begin() + frame.Len}; }

TEST(FwUpdater, StartWithoutProgrammingModeSendsNothing) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.SetProgramming(false);
  rig.Updater.StartUpdate(rig.Panel.get(), Type, 1);
  EXPECT_FALSE(rig.Updater.Active);
  EXPECT_TRUE(rig.Sink.Frames.empty());
  EXPECT_EQ(rig.Panel->ResultText, "!Предьявите ключ МАСТЕР");
  // A refused start must leave nothing pending that a later poll would send.
  rig.Poll();
  EXPECT_TRUE(rig.Sink.Frames.empty());
}

TEST(FwUpdater, TheUpdateIsAnExchangeOfTheDeviceInterlock) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 0)));
  // Reading stands for another exchange that already holds the device; the start has to give way
  // and show the panel's own message.
  rig.Panel->Reading = true;
  rig.Updater.StartUpdate(rig.Panel.get(), Type, 1);
  EXPECT_FALSE(rig.Updater.Active);
  EXPECT_TRUE(rig.Sink.Frames.empty());
  EXPECT_EQ(rig.Updater.StateText, rig.Panel->DeviceBusyMessage());
  rig.Panel->Reading = false;

  rig.Updater.StartUpdate(rig.Panel.get(), Type, 1);
  ASSERT_TRUE(rig.Updater.Active);
  EXPECT_EQ(rig.Panel->DeviceBusyReason(), "выполняется обновление микропрограммы модулей");
  // A panel object put in place of the first takes the interlock over.
  auto other = MakePanel(TPanelVariant::Guard);
  rig.Updater.AttachPanel(other.get());
  EXPECT_FALSE(rig.Panel->DeviceBusy());
  EXPECT_TRUE(other->DeviceBusy());
  // The updater goes back to the rig's panel before the test ends: other is declared after rig and
  // so destroyed first, which would leave the updater attached to a dead object.
  rig.Updater.AttachPanel(rig.Panel.get());
  rig.Updater.Abort();
  EXPECT_FALSE(rig.Panel->DeviceBusy());
  // A fresh start after the abort. The file holds the single page 0, so confirming that page
  // completes the update and frees the interlock.
  rig.StartSending({1});
  ConfirmPagesOf(rig, 1, 0);
  EXPECT_FALSE(rig.Updater.Active);
  EXPECT_FALSE(rig.Panel->DeviceBusy()) << "free again once complete";
}

TEST(FwUpdater, StartIsRefusedWithAReason) {
  // The page 32 row straddles the limit: page 31 ends at 32 * 2048 - 1 = 65535, and page 32 begins
  // at 65536.
  struct {
    const char* Name;
    TSimFirmware Firmware;
    bool Load;
    int Number;
    const char* State;
    // Rows that leave this out start for the rig's own type.
    int ModuleType = Type;
  } cases[] = {
      {"no file", SimFirmwarePages(Type, 0, 1), false, 1, "Файл прошивки не выбран"},
      {"file of another type", SimFirmwarePages(3, 0, 1), true, 1, "Модуль не соответствует файлу!"},
      {"page 32", SimFirmwarePages(Type, 31, 32), true, 1,
       "Файл прошивки не подходит: страницы с 32-й и выше не адресуются (смещение от 65536)"},
      {"no module of the type", SimFirmwarePages(Type, 0, 1), true, 255, "Нет модулей QT-2 для обновления"},
      // 255 is what a code of no module type maps to; it matches no type, itself included.
      {"file of no module type started for type 255", SimFirmwarePages(Type, 0, 1), true, 1,
       "Модуль не соответствует файлу!", 255},
  };
  // Code 0x3541 maps to 255, the type this row is started for. A bare comparison of the two would
  // match, so the refusal has to treat 255 as no type at all.
  cases[4].Firmware.HwCode = 0x3541;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFwFrameRig rig;
    if (c.Load) rig.Load(c.Firmware);
    rig.Updater.StartUpdate(rig.Panel.get(), c.ModuleType, c.Number);
    rig.Poll();
    EXPECT_FALSE(rig.Updater.Active);
    EXPECT_TRUE(rig.Sink.Frames.empty());
    EXPECT_EQ(rig.Updater.StateText, c.State);
    // The whole log is compared: the reason is written once, and the poll adds nothing to it.
    EXPECT_EQ(rig.Log, std::vector<std::string>{c.State});
  }
}

// Driven as far as an erase would go: the module answers from its loader and the
// erase falls due. A file without data, or with pages the modules cannot be told, never
// gets there.
TEST(FwUpdater, FilesWithoutDataOrWithNegativePagesNeverEraseTheModule) {
  const struct {
    const char* Name;
    std::vector<TSimFirmwareRecord> Records;
  } cases[] = {
      {"page 0 of length 0", {{0, 0, 0}}},
      {"a range alone", {{1, 0, 1}}},
      {"a data page -1", {{0, uint32_t(-1), 2048}, {0, 0, 2048}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFwFrameRig rig;
    TSimFirmware firmware = SimFirmwarePages(Type, 0, 0);
    firmware.Records = c.Records;
    // The result is not checked because the rows fail at different points: the first two files are
    // refused on loading, while the one with page -1 also holds data and is left for the updater
    // to turn down.
    rig.Load(firmware);
    rig.Updater.StartUpdate(rig.Panel.get(), Type, 1);
    rig.Frame(FwLoaderAnswer, 1, {100, 101, 3});
    // 3100 ms is past the 3 s that must lie between the programming request and an erase, so an
    // erase would be due now.
    rig.Poll(3100);
    rig.Poll();
    EXPECT_TRUE(rig.Sink.With(FwEraseCommand).empty());
    EXPECT_FALSE(rig.Updater.Active);
    EXPECT_FALSE(rig.Updater.StateText.empty());
  }
}

TEST(FwUpdater, StartAsksForProgrammingModeAndRepeatsEveryThreeSeconds) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.Updater.StartUpdate(rig.Panel.get(), Type, 3);
  ASSERT_EQ(rig.Sink.Frames.size(), 1u);
  // The identifier is the command plus type * 256 plus number: 0x00800000 + 2 * 256 + 3.
  EXPECT_EQ(rig.Sink.Frames[0].Frame.Id, 0x00800203u);
  EXPECT_EQ(Payload(rig.Sink.Frames[0].Frame), std::vector<uint8_t>{1});
  EXPECT_EQ(rig.Log.back(), "Prog mode=1, Mod=2, Num=3");
  EXPECT_EQ(rig.Updater.StateText, "Переход в режим программирования");
  // Presence queries go to a module heard of neither lately: byte 0 its number, byte 1 its type.
  rig.Poll();
  const std::vector<TCanFrame> queries = rig.Sink.With(FwPresenceCommand);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries.back().Id, 0x08500000u);
  EXPECT_EQ(Payload(queries.back()), (std::vector<uint8_t>{3, Type}));
  // A normal-mode answer late after the last step brings a step, which repeats the
  // request only once 3 s have passed since the last one.
  rig.Pass(600);
  rig.Frame(FwNormalAnswer, 3, {Type, 3, 0, 0, 0, 0, 0, 100});
  rig.Poll();
  EXPECT_TRUE(rig.Sink.With(FwProgramModeCommand).size() == 1);
  // The request went out at 1000 and the clock now stands at 1800, which was too early. This pass
  // and the next poll bring it to 4400, 3400 ms after the request, so the repeat is due.
  rig.Pass(2500);
  rig.Frame(FwNormalAnswer, 3, {Type, 3, 0, 0, 0, 0, 0, 100});
  rig.Poll();
  EXPECT_EQ(rig.Sink.With(FwProgramModeCommand).size(), 2u);
  EXPECT_EQ(rig.Sink.With(FwPresenceCommand).size(), 1u) << "a module that answers is not queried";
}

TEST(FwUpdater, DataWaitsForEveryModuleToConfirmTheErase) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 3, 5)));
  // Number 255 stands for all modules of the type that the panel object knows, so it has to learn
  // them before the start.
  rig.AddModule(1);
  rig.AddModule(4);
  rig.Updater.StartUpdate(rig.Panel.get(), Type, 255);
  // Number 0 in the identifier addresses the whole type, which is why two modules need one request
  // here.
  EXPECT_EQ(rig.Sink.Frames.back().Frame.Id, 0x00800200u) << "one request for every module of the type";
  rig.Frame(FwLoaderAnswer, 1, {100, 101, 3});
  rig.Frame(FwLoaderAnswer, 4, {100, 101, 3});
  EXPECT_TRUE(rig.Updater.AllInLoader);
  rig.Poll();
  EXPECT_TRUE(rig.Sink.With(FwEraseCommand).empty()) << "3 s after the programming request at the earliest";
  rig.Pass(3000);
  // The time alone does not bring the erase; a fresh answer from one module does, and the erase
  // then goes to both.
  rig.Frame(FwLoaderAnswer, 1, {100, 101, 3});
  rig.Poll();
  const std::vector<TCanFrame> erases = rig.Sink.With(FwEraseCommand);
  ASSERT_EQ(erases.size(), 2u);
  EXPECT_EQ(erases[0].Id, 0x00810201u);
  EXPECT_EQ(erases[1].Id, 0x00810204u);
  // The payload is the first page and the number of pages: 3 to 5 gives 3 and 5 - 3 + 1 = 3.
  EXPECT_EQ(Payload(erases[0]), (std::vector<uint8_t>{3, 3}));
  EXPECT_EQ(rig.Log.back(), "Send FLASH erase Page=3, Count=3, Mod=2, Num=4");
  EXPECT_EQ(rig.Updater.StateText, "Очистка памяти микропрограммы");
  EXPECT_EQ(rig.Updater.Progress, 0);

  rig.Frame(FwEraseResult, 1, {0});
  rig.Poll();
  EXPECT_EQ(rig.Sink.DataFrames(), 0u);
  // A result other than 0 is an error. It is counted for module 4, the second entry of Modules,
  // which still counts as not erased.
  rig.Frame(FwEraseResult, 4, {2});
  EXPECT_EQ(rig.Log.back(), "Error erase Res=2, Mod=2, Num=4");
  EXPECT_EQ(rig.Updater.Modules[1].Errors, 1);
  rig.Poll(3100);
  EXPECT_EQ(rig.Sink.DataFrames(), 0u);
  EXPECT_EQ(rig.Sink.With(FwEraseCommand).size(), 2u) << "the erase is asked again only by a later step";
  rig.Frame(FwLoaderAnswer, 4, {100, 101, 3});
  rig.Poll();
  // One more erase and not two: module 1 has confirmed its own and is not asked again.
  EXPECT_EQ(rig.Sink.With(FwEraseCommand).size(), 3u);
  rig.Frame(FwEraseResult, 4, {0});
  EXPECT_EQ(rig.Log.back(), "Confirm erase Mod=2, Num=4");
  rig.Poll();
  EXPECT_EQ(rig.Sink.DataFrames(), 32u);
  EXPECT_EQ(rig.Updater.StateText, "Отправка страницы памяти");
}

TEST(FwUpdater, BlockFramesCarryTheOffsetInTheirIdentifier) {
  TFwFrameRig rig;
  const TSimFirmware firmware = SimFirmwarePages(Type, 3, 5);
  ASSERT_TRUE(rig.Load(firmware));
  rig.StartSending({1});
  const std::vector<uint8_t> page = SimFirmwarePage(firmware, 3, 2048);
  std::vector<TCanFrame> data;
  for (const TSentFrame& sent : rig.Sink.Frames)
    if ((sent.Frame.Id >> 24) == 0x14) data.push_back(sent.Frame);
  ASSERT_EQ(data.size(), 32u);
  for (size_t i = 0; i < data.size(); ++i) {
    // Type 2 adds 2 * 524288 = 0x100000. The byte offset is sent in units of 8, so page 3 adds 3 *
    // 2048 / 8 = 0x300 and each further frame adds 1.
    EXPECT_EQ(data[i].Id, 0x14000000u + 2 * 524288 + (3 * 2048 + 8 * i) / 8);
    EXPECT_EQ(Payload(data[i]), std::vector<uint8_t>(page.begin() + int(8 * i), page.begin() + int(8 * i + 8)));
  }
  EXPECT_EQ(data[0].Id, 0x14100300u);
  // Block 24 is 3 * 8, counted from page 0 of the flash and not from the first page of the file.
  // Num=0 shows that the data is meant for every module of the type.
  EXPECT_EQ(rig.Log.back(), "Send FW Block=24, Mod=2, Num=0");
  EXPECT_EQ(rig.Updater.Progress, 0);
  rig.ConfirmBlock(1, 24);
  EXPECT_EQ(rig.Log.back(), " Confirm Block=24, Mod=2, Num=1");
  rig.Poll();
  EXPECT_EQ(rig.Log.back(), "Send FW Block=25, Mod=2, Num=0");
  // All in whole numbers: 3 * 2048 / 100 = 61 bytes to the percent, and 256 / 61 = 4 percent after
  // the first block.
  EXPECT_EQ(rig.Updater.Progress, 256 / (3 * 2048 / 100));
}

TEST(FwUpdater, ABlockIsRepeatedUntilEveryModuleConfirmsIt) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  // With two numbers the rig teaches the panel both modules and starts for 255.
  rig.StartSending({1, 2});
  ASSERT_EQ(rig.Sink.DataFrames(), 32u);
  rig.ConfirmBlock(1, 0);
  // A confirmation of another block counts as a sign of life only.
  rig.Pass(50);
  rig.ConfirmBlock(2, 5);
  EXPECT_EQ(rig.Updater.Modules[1].BlockConfirmed, 0);
  EXPECT_EQ(rig.Updater.Modules[1].LastConfirm, rig.Now);
  rig.Poll();
  EXPECT_EQ(rig.Sink.DataFrames(), 32u);
  // Module 2 stays silent: it is queried once its confirmation is 2 s old, and its
  // presence answer brings the block again for every module of the type.
  rig.Poll(2000);
  EXPECT_FALSE(rig.Sink.With(FwPresenceCommand).empty());
  rig.Frame(FwLoaderAnswer, 2, {100, 101, 0});
  rig.Poll();
  EXPECT_EQ(rig.Sink.DataFrames(), 64u);
  EXPECT_EQ(rig.Log.back(), "Send FW Block=0, Mod=2, Num=0");
  // Module 1 got block 0 twice and confirms it twice. The repeat must not be taken for block 1,
  // which goes out next.
  rig.ConfirmBlock(1, 0);
  rig.ConfirmBlock(2, 0);
  rig.Poll();
  EXPECT_EQ(rig.Sink.DataFrames(), 96u);
  EXPECT_EQ(rig.Log.back(), "Send FW Block=1, Mod=2, Num=0");
}

TEST(FwUpdater, FramesOfAnotherTypeAreIgnored) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.StartSending({1});
  const size_t logged = rig.Log.size();
  // These four carry type 3 in their identifier, though the module number is one being updated.
  rig.Frame(FwWriteResult, 1, {3, 0}, 3);
  rig.Frame(FwWriteResult, 1, {0, 0}, 3);
  rig.Frame(FwEraseResult, 1, {1}, 3);
  rig.Frame(FwLoaderAnswer, 1, {100, 101, 0}, 3);
  // Here the identifier has the rig's type, and the foreign type 3 stands in byte 0 of the
  // payload. InLoader staying true below shows that the answer was not taken as the module having
  // left its loader.
  rig.Frame(FwNormalAnswer, 1, {3, 1, 0, 0, 0, 0, 0, 100});
  EXPECT_EQ(rig.Log.size(), logged);
  EXPECT_EQ(rig.Updater.Modules[0].BlockConfirmed, 0);
  EXPECT_TRUE(rig.Updater.Modules[0].InLoader);
  EXPECT_EQ(rig.Updater.Modules[0].Errors, 0);
}

TEST(FwUpdater, NothingBeyondAPageIsSentBeforeItsConfirmation) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.StartSending({1});
  // Block 0 went out in StartSending, so the first seven polls send blocks 1 to 7 and the eighth
  // sends nothing: 8 * 32 = 256 frames in all.
  for (int block = 0; block < 8; ++block) {
    rig.ConfirmBlock(1, block);
    rig.Poll();
  }
  EXPECT_EQ(rig.Sink.DataFrames(), 8 * 32u);
  // One past the last block index, 7: the page has been sent in full and its confirmation is
  // awaited.
  EXPECT_EQ(rig.Updater.CurrentBlock, 8);
  // Presence answers keep bringing steps; none sends anything.
  rig.Poll(2100);
  rig.Frame(FwLoaderAnswer, 1, {100, 101, 0});
  rig.Poll();
  EXPECT_EQ(rig.Sink.DataFrames(), 8 * 32u);
  rig.ConfirmPage(1, 0);
  EXPECT_EQ(rig.Log.back(), "Confirm Page=0, Mod=2, Num=1");
  rig.Poll();
  EXPECT_EQ(rig.Sink.DataFrames(), 9 * 32u);
  EXPECT_EQ(rig.Log.back(), "Send FW Block=8, Mod=2, Num=0");
}

// Confirms every block and page of the pages given.
void ConfirmPages(TFwFrameRig& rig, const std::vector<int>& numbers, int first, int last) {
  for (int page = first; page <= last; ++page) {
    for (int block = 0; block < 8; ++block) {
      // All modules confirm before the poll, since a single one missing would hold the next block
      // back.
      for (int n : numbers) rig.ConfirmBlock(n, page * 8 + block);
      rig.Poll();
    }
    for (int n : numbers) rig.ConfirmPage(n, page);
    rig.Poll();
  }
}

TEST(FwUpdater, CompletesOnTheLastDataPageAndEndsTheSessionWithoutRestart) {
  struct {
    const char* Name;
    TSimFirmware Firmware;
    int LastData;
    uint8_t EraseCount;
  } cases[] = {
      {"pages 3 to 5", SimFirmwarePages(Type, 3, 5), 5, 3},
      {"pages 3 to 4 and a range 5 to 6 after them", SimFirmwarePages(Type, 3, 4), 4, 4},
      {"pages 3 to 4 and a page 5 without bytes after them", SimFirmwarePages(Type, 3, 4), 4, 3},
  };
  // The two extra records part the erase from the data. A range 5 to 6 widens the erase to 4
  // pages, 3 to 6, and an empty page 5 widens it to 3, yet in both cases the update is complete
  // once page 4 is confirmed.
  cases[1].Firmware.Records.push_back({1, 5, 6});
  cases[2].Firmware.Records.push_back({0, 5, 0});
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFwFrameRig rig;
    ASSERT_TRUE(rig.Load(c.Firmware));
    rig.StartSending({1, 2});
    EXPECT_EQ(Payload(rig.Sink.With(FwEraseCommand)[0]), (std::vector<uint8_t>{3, c.EraseCount}));
    // Stops one page short of the last data page to show that the update does not end early.
    ConfirmPages(rig, {1, 2}, 3, c.LastData - 1);
    EXPECT_TRUE(rig.Updater.Active);
    EXPECT_TRUE(rig.Sink.With(cmdSessionEnd).empty());
    ConfirmPages(rig, {1, 2}, c.LastData, c.LastData);
    EXPECT_FALSE(rig.Updater.Active);
    EXPECT_EQ(rig.Updater.StateText, "Обновление завершено успешно");
    EXPECT_EQ(rig.Updater.Progress, -1);
    EXPECT_TRUE(rig.Updater.Modules.empty());
    const std::string page = std::to_string(c.LastData);
    const std::vector<std::string> tail(rig.Log.end() - 5, rig.Log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Confirm Page=" + page + ", Mod=2, Num=1", "Last page confirmed, Mod=2, Num=1",
                                              "Confirm Page=" + page + ", Mod=2, Num=2", "Last page confirmed, Mod=2, Num=2",
                                              "All modules confirmed"}));
    const std::vector<TCanFrame> ends = rig.Sink.With(cmdSessionEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Payload(ends[0]), std::vector<uint8_t>{0});
    // Data starts at page 3, so a last page of 5 gives 3 * 8 * 32 = 768 frames. Anything more
    // would mean a repeated block or data sent for a page without bytes.
    EXPECT_EQ(rig.Sink.DataFrames(), size_t(c.LastData - 2) * 8 * 32);
    // A late confirmation after the end changes nothing.
    rig.ConfirmPage(1, uint8_t(c.LastData));
    rig.Poll();
    EXPECT_EQ(rig.Sink.With(cmdSessionEnd).size(), 1u);
  }
}

// Every module answers what the update waits for from it now.
void AnswerAll(TFwFrameRig& rig) {
  const TTarvikFwUpdater& u = rig.Updater;
  // Read from the recorded frames, because a module's own entry shows that the erase is confirmed,
  // not that it was asked for.
  const bool eraseSent = !rig.Sink.With(FwEraseCommand).empty();
  // Loops over a copy: the confirmation that completes the update empties Modules while the loop
  // still runs.
  for (const TModuleFwUpd& m : TModuleFwUpdArray(u.Modules)) {
    // A module already in its loader answers from there again until the erase has gone out, as
    // such an answer is what brings the step that sends it.
    if (!m.InLoader || (!m.Erased && !eraseSent)) rig.Frame(FwLoaderAnswer, m.ModuleNumber, {100, 101, 3});
    else if (!m.Erased) rig.Frame(FwEraseResult, m.ModuleNumber, {0});
    else if (u.CurrentBlock < u.BlocksPerPage) rig.ConfirmBlock(m.ModuleNumber, u.CurrentPage * 8 + u.CurrentBlock);
    else rig.ConfirmPage(m.ModuleNumber, u.CurrentPage);
  }
}

// Where the update stands: the page and block, and what each module has confirmed.
std::vector<int> Standing(const TTarvikFwUpdater& u) {
  std::vector<int> standing{u.CurrentPage, u.CurrentBlock};
  // Done is part of the picture, so a stray confirmation that marks a module finished shows up
  // even when the page and block stay put.
  for (const TModuleFwUpd& m : u.Modules) standing.insert(standing.end(), {m.PageConfirmed, m.BlockConfirmed, m.Done});
  return standing;
}

// A confirmation counts only for the block or page awaited, once it has gone out to
// every module: anything else would skip data or report an update that wrote nothing.
// The update is driven turn by turn (a poll, then every module's answer); once the
// moment comes, the stray confirmation must leave it standing where it was, and the
// update must still send every block exactly once on its way to completing.
TEST(FwUpdater, StrayOrEarlyConfirmationsNeitherCountNorSkipData) {
  using TWhen = bool (*)(const TTarvikFwUpdater&);
  using TFrames = void (*)(TFwFrameRig&);
  // This and the next condition read Modules[0], which is there only while the update runs; the
  // loop below ends as soon as Active is false.
  const TWhen enteringLoader = [](const TTarvikFwUpdater& u) { return !u.Modules[0].InLoader; };
  const TWhen erasing = [](const TTarvikFwUpdater& u) { return u.Modules[0].InLoader && !u.Modules[0].Erased; };
  const struct {
    const char* Name;
    std::vector<int> Numbers;
    int LastPage;
    TWhen When;
    TFrames Lead;  // confirmations that count, just before the stray one
    TFrames Stray;
    const char* Logged;
  } cases[] = {
      {"page 0 while entering the loader", {1}, 0, enteringLoader, nullptr,
       [](TFwFrameRig& r) { r.ConfirmPage(1, 0); }, "Confirm Page=0, Mod=2, Num=1 ignored: not awaited"},
      {"page 0 while the erase is awaited", {1}, 0, erasing, nullptr, [](TFwFrameRig& r) { r.ConfirmPage(1, 0); },
       "Confirm Page=0, Mod=2, Num=1 ignored: not awaited"},
      {"page 0 before its first block is confirmed", {1}, 0,
       [](const TTarvikFwUpdater& u) { return u.Modules[0].Erased && u.CurrentBlock == 0; }, nullptr,
       [](TFwFrameRig& r) { r.ConfirmPage(1, 0); }, "Confirm Page=0, Mod=2, Num=1 ignored: not awaited"},
      {"page 0 halfway through it", {1}, 1,
       [](const TTarvikFwUpdater& u) { return u.Modules[0].Erased && u.CurrentBlock == 4; }, nullptr,
       [](TFwFrameRig& r) { r.ConfirmPage(1, 0); }, "Confirm Page=0, Mod=2, Num=1 ignored: not awaited"},
      {"page 1 while page 0's confirmation is awaited", {1}, 1,
       [](const TTarvikFwUpdater& u) { return u.CurrentPage == 0 && u.CurrentBlock == 8; }, nullptr,
       [](TFwFrameRig& r) { r.ConfirmPage(1, 1); }, "Confirm Page=1, Mod=2, Num=1 ignored: not awaited"},
      {"page 0 from a module yet to confirm its last block, the other having confirmed the page", {1, 2}, 0,
       [](const TTarvikFwUpdater& u) { return u.CurrentBlock == 7; },
       [](TFwFrameRig& r) {
         // Module 1 finishes its last block and page 0 first. Module 2 still owes block 7, so its
         // own page confirmation must not complete the update on the strength of module 1's.
         r.ConfirmBlock(1, 7);
         r.ConfirmPage(1, 0);
       },
       [](TFwFrameRig& r) { r.ConfirmPage(2, 0); }, "Confirm Page=0, Mod=2, Num=2 ignored: not awaited"},
      {"block 0 while the erase is awaited", {1}, 0, erasing, nullptr, [](TFwFrameRig& r) { r.ConfirmBlock(1, 0); },
       " Confirm Block=0, Mod=2, Num=1"},
      {"block 1 before it is sent", {1}, 1,
       [](const TTarvikFwUpdater& u) { return u.Modules[0].Erased && u.CurrentBlock == 0; },
       [](TFwFrameRig& r) { r.ConfirmBlock(1, 0); }, [](TFwFrameRig& r) { r.ConfirmBlock(1, 1); },
       " Confirm Block=1, Mod=2, Num=1"},
      {"the next page's first block while the page's confirmation is awaited", {1}, 1,
       [](const TTarvikFwUpdater& u) { return u.CurrentPage == 0 && u.CurrentBlock == 8; }, nullptr,
       [](TFwFrameRig& r) { r.ConfirmBlock(1, 8); }, " Confirm Block=8, Mod=2, Num=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFwFrameRig rig;
    ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, c.LastPage)));
    if (c.Numbers.size() > 1)
      for (int n : c.Numbers) rig.AddModule(n);
    rig.Updater.StartUpdate(rig.Panel.get(), Type, c.Numbers.size() == 1 ? c.Numbers[0] : 255);
    bool strayed = false;
    for (int turn = 0; turn < 100 && rig.Updater.Active; ++turn) {
      // 3100 ms a turn exceeds the 3 s wait before an erase, so no turn is lost to waiting. The
      // limit of 100 turns only ends the loop if an update gets stuck.
      rig.Poll(3100);
      if (!strayed && c.When(rig.Updater)) {
        strayed = true;
        if (c.Lead) c.Lead(rig);
        // Taken after the lead confirmations, which are meant to count, so that any difference
        // comes from the stray one.
        const std::vector<int> before = Standing(rig.Updater);
        c.Stray(rig);
        EXPECT_TRUE(rig.Updater.Active);
        EXPECT_EQ(Standing(rig.Updater), before);
        // A stray page is logged as ignored, but a stray block reads like any other confirmation.
        // For blocks the proof is the unchanged standing.
        EXPECT_EQ(rig.Log.back(), c.Logged);
      }
      AnswerAll(rig);
    }
    // Guards against a row whose moment never comes, which would otherwise pass without having
    // tested anything.
    EXPECT_TRUE(strayed);
    EXPECT_EQ(rig.Updater.StateText, "Обновление завершено успешно");
    // A skipped or repeated block would change the total by 32 frames.
    EXPECT_EQ(rig.Sink.DataFrames(), size_t(c.LastPage + 1) * 8 * 32);
  }
}

TEST(FwUpdater, PausesWhileThePanelIsOutOfProgrammingMode) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.StartSending({1});
  // Leaves block 1 due, so the silence that follows comes from the pause and not from having
  // nothing to send.
  rig.ConfirmBlock(1, 0);
  rig.SetProgramming(false);
  const size_t sent = rig.Sink.Frames.size();
  // 40 polls make 4 s, longer than the 2 s after which a silent module is queried, so presence
  // queries pause as well.
  for (int i = 0; i < 40; ++i) rig.Poll();
  EXPECT_EQ(rig.Sink.Frames.size(), sent);
  rig.SetProgramming(true);
  rig.Poll();
  // The confirmation given before the pause is kept: sending resumes at block 1 on the first poll.
  EXPECT_EQ(rig.Log.back(), "Send FW Block=1, Mod=2, Num=0");
}

TEST(FwUpdater, AbortStopsSendingAtOnce) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.StartSending({1});
  // With block 0 confirmed the next poll would send block 1, so the abort has something to stop.
  rig.ConfirmBlock(1, 0);
  rig.Updater.Abort();
  EXPECT_FALSE(rig.Updater.Active);
  EXPECT_EQ(rig.Updater.StateText, "Обновление прервано");
  EXPECT_EQ(rig.Log.back(), "Обновление прервано");
  EXPECT_EQ(rig.Updater.Progress, -1);
  const size_t sent = rig.Sink.Frames.size();
  for (int i = 0; i < 50; ++i) rig.Poll();
  rig.ConfirmBlock(1, 1);
  rig.ConfirmPage(1, 0);
  rig.Poll();
  EXPECT_EQ(rig.Sink.Frames.size(), sent);
  EXPECT_TRUE(rig.Sink.With(cmdSessionEnd).empty()) << "the modules are left as they are";
}

TEST(FwUpdater, SilentModulesAreNamedAfterThirtySecondsWhileTheRetriesGoOn) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.StartSending({3, 7});
  // 200 polls are 20 s. Module 7 has been silent all that time, which is still under 30 s, so the
  // state goes on showing the phase.
  for (int i = 0; i < 200; ++i) {
    rig.ConfirmBlock(3, rig.Updater.CurrentPage * 8 + rig.Updater.CurrentBlock);
    rig.Poll();
  }
  EXPECT_EQ(rig.Updater.StateText, "Отправка страницы памяти");
  // Another 20 s without answers: module 7 is now silent for about 40 s and module 3 for about 20
  // s, so only module 7 is named.
  for (int i = 0; i < 200; ++i) rig.Poll();
  EXPECT_EQ(rig.Updater.StateText, "Нет ответа: QT-2 №7");
  const size_t queries = rig.Sink.With(FwPresenceCommand).size();
  rig.Poll();
  EXPECT_GT(rig.Sink.With(FwPresenceCommand).size(), queries);
  // 30 s more take module 3 past the limit too, and both are named in order of their numbers.
  for (int i = 0; i < 300; ++i) rig.Poll();
  EXPECT_EQ(rig.Updater.StateText, "Нет ответа: QT-2 №3, QT-2 №7");
  // Module 7 answers again: the state returns to the phase.
  rig.ConfirmBlock(7, 0);
  rig.ConfirmBlock(3, 0);
  rig.Poll();
  EXPECT_EQ(rig.Updater.StateText, "Отправка страницы памяти");
  EXPECT_TRUE(rig.Updater.Active);
}

// The updater itself waits for silent modules without end; its owner asks whether the
// update has stalled: no headway for FwStallMs while the panel was in programming mode.
TEST(FwUpdater, AnUpdateWithoutHeadwayHasStalledAndIsGivenUpWithTheSilentModules) {
  TFwFrameRig rig;
  ASSERT_TRUE(rig.Load(SimFirmwarePages(Type, 0, 1)));
  rig.StartSending({3, 7});
  // A pause out of programming mode is no stall.
  rig.SetProgramming(false);
  for (unsigned ms = 0; ms < 2 * FwStallMs; ms += 100) rig.Poll();
  rig.SetProgramming(true);
  // Asked before any poll after the return to programming mode: even then the time spent in the
  // pause must not count.
  EXPECT_FALSE(rig.Updater.GiveUpIfStalled());
  // Block 0 from both is headway; then module 3 confirms every block 1 sent again while
  // module 7 is silent, which is none.
  rig.ConfirmBlock(3, 0);
  rig.ConfirmBlock(7, 0);
  // The check comes before the poll, so at each turn ms is the time since both confirmed block 0,
  // and the last check still falls short of FwStallMs.
  for (unsigned ms = 0; ms < FwStallMs; ms += 100) {
    ASSERT_FALSE(rig.Updater.GiveUpIfStalled()) << ms;
    rig.ConfirmBlock(3, 1);
    rig.Poll();
  }
  EXPECT_TRUE(rig.Updater.Active);
  rig.Poll();
  ASSERT_TRUE(rig.Updater.GiveUpIfStalled());
  // Module 3 gave no headway either, but it kept answering, so only module 7 is named as silent.
  const std::string reason = "Обновление прервано: 33 с без подтверждения от модулей; нет ответа: QT-2 №7";
  EXPECT_EQ(rig.Updater.StateText, reason);
  EXPECT_EQ(rig.Log.back(), reason);
  EXPECT_FALSE(rig.Updater.Active);
  // Once given up, the update is no longer active, and asking again must not report a second
  // stall.
  EXPECT_FALSE(rig.Updater.GiveUpIfStalled());
  const size_t sent = rig.Sink.Frames.size();
  rig.Poll();
  EXPECT_EQ(rig.Sink.Frames.size(), sent);
}

}  // namespace
