// Every fault of the simulated panel met by the command-line tool's read and write, in
// virtual time: the session runs the steps the commands run, in their order, and ends
// with the message the program's window shows for the fault, or succeeds where the fault
// does not touch the command's exchanges. The faults of the adapter and its USB link
// need the real adapter path: the tool's own fault matrix meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/virtuallink.h"
#include "model/tarvikpanels.h"
#include "session/panelsession.h"
#include "sim/simfaults.h"

namespace {

enum class TCommand { Read, Write };

struct TFaultCase {
  const char* Name;  // as --sim-fault names it
  TSimFaults Faults;
  TCommand Command;
  TPanelVariant Variant;
  const char* Message;  // the window's message; empty for success
};

std::string CaseName(const TFaultCase& c) {
  std::string name = std::string(c.Command == TCommand::Read ? "read" : "write") +
                     (c.Variant == TPanelVariant::Guard ? "_guard_" : "_fire_") + c.Name;
  for (char& letter : name)
    if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
  return name;
}

void PrintTo(const TFaultCase& c, std::ostream* out) { *out << CaseName(c); }

// What a command left: whether it succeeded, the session's error, and how often the
// panel object decoded a configuration it read.
struct TOutcome {
  bool Ok = false;
  std::string Error;
  int Decoded = 0;
};

// As the tool's read: a panel of the variant asked for, synchronised, its own МАСТЕР key.
TOutcome RunRead(TVirtualLink& link, TPanelVariant variant) {
  TPanelSession session(link);
  TOutcome outcome;
  if (session.Connect(variant)) {
    const TSubscription decoded = session.Panel().OnConfigRead.Subscribe([&](TTarvik&) { ++outcome.Decoded; });
    outcome.Ok = session.Synchronise() && session.Authorise(link.Sim.MasterKey()) && session.ReadConfiguration();
    // What the tool would save: the configuration area as the panel holds it.
    if (outcome.Ok)
      EXPECT_TRUE(std::equal(link.Sim.Memory().begin() + ConfigAreaStart, link.Sim.Memory().begin() + ConfigAreaEnd + 1,
                             session.Panel().Image.begin() + ConfigAreaStart));
  }
  outcome.Error = session.Error();
  return outcome;
}

// As the tool's write: the panel object of a new configuration file of the variant.
TOutcome RunWrite(TVirtualLink& link, TPanelVariant variant) {
  TPanelSession session(link);
  std::unique_ptr<TTarvik> panel = MakePanel(variant);
  panel->NewConfiguration();
  TOutcome outcome;
  outcome.Ok = session.Connect(std::move(panel)) && session.Synchronise() &&
               session.Authorise(link.Sim.MasterKey()) && session.WriteConfiguration();
  outcome.Error = session.Error();
  return outcome;
}

class SessionFault : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(SessionFault, EndsWithTheWindowsMessage) {
  const TFaultCase& c = GetParam();
  TVirtualLink link(c.Variant);
  link.Sim.Faults = c.Faults;
  const TOutcome outcome = c.Command == TCommand::Read ? RunRead(link, c.Variant) : RunWrite(link, c.Variant);
  EXPECT_EQ(outcome.Ok, *c.Message == '\0');
  EXPECT_EQ(outcome.Error, c.Message);
  // A failed read takes nothing it decoded; a good one decodes once.
  if (c.Command == TCommand::Read) EXPECT_EQ(outcome.Decoded, outcome.Ok ? 1 : 0);
}

const char* const Success = "";
const char* const ExchangeError = "Ошибка обмена с устройством.";
const char* const ReadCrcError = "Ошибка чтения конфигурации (не совпадает CRC)!";
const char* const WriteCrcError = "Ошибка записи конфигурации (не совпадает CRC)!";
const char* const WriteRefused = "Запись не авторизована!\rТребуется МАСТЕР-ключ.";
const char* const EraseError = "Ошибка стирания EEPROM!";

struct TFaultRow {
  const char* Name;
  TSimFaults Faults;
  const char* Read;
  const char* Write;
};

// The outcome of each fault for either variant; a fault that does not touch a
// command's exchanges lets it succeed.
const TFaultRow EitherVariant[] = {
    {"silent-read", sfSilentRead, ExchangeError, Success},
    {"silent-write", sfSilentWrite, Success, ExchangeError},
    {"lose-crc", sfLoseCrc, ExchangeError, ExchangeError},
    {"crc-mismatch", sfCrcMismatch, ReadCrcError, WriteCrcError},
    {"refuse-write", sfRefuseWrite, Success, WriteRefused},
    {"erase-error", sfEraseError, Success, EraseError},
    {"status-before-key", sfStatusBeforeKey, Success, Success},
    {"restart-read", sfRestartRead, Success, Success},
    {"restart-write", sfRestartWrite, Success, WriteCrcError},
};

std::vector<TFaultCase> EveryFault() {
  std::vector<TFaultCase> cases;
  for (const TFaultRow& row : EitherVariant)
    for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire}) {
      cases.push_back({row.Name, row.Faults, TCommand::Read, variant, row.Read});
      cases.push_back({row.Name, row.Faults, TCommand::Write, variant, row.Write});
    }
  // A panel that reports the other variant is named, for reading as for writing.
  cases.push_back({"wrong-variant", sfWrongVariant, TCommand::Read, TPanelVariant::Guard,
                   "Ожидался прибор «Тарвик», а подключен прибор «Тарвик-Ф».\r"
                   "Обмен с прибором другого типа невозможен."});
  cases.push_back({"wrong-variant", sfWrongVariant, TCommand::Read, TPanelVariant::Fire,
                   "Ожидался прибор «Тарвик-Ф», а подключен прибор «Тарвик».\r"
                   "Обмен с прибором другого типа невозможен."});
  cases.push_back({"wrong-variant", sfWrongVariant, TCommand::Write, TPanelVariant::Guard,
                   "Конфигурация составлена для прибора «Тарвик», а подключен прибор «Тарвик-Ф».\r"
                   "Запись конфигурации другого типа прибора невозможна."});
  cases.push_back({"wrong-variant", sfWrongVariant, TCommand::Write, TPanelVariant::Fire,
                   "Конфигурация составлена для прибора «Тарвик-Ф», а подключен прибор «Тарвик».\r"
                   "Запись конфигурации другого типа прибора невозможна."});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPanelFault, SessionFault, ::testing::ValuesIn(EveryFault()),
                         [](const ::testing::TestParamInfo<TFaultCase>& info) { return CaseName(info.param); });

}  // namespace
