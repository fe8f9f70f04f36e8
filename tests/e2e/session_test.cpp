// The command-line tool's session against the simulated panel on a virtual bus: the
// session's own turns, deadlines and interlock, with the panel's faults switched on.
#include <gtest/gtest.h>

#include "e2e/virtuallink.h"
#include "model/tarvikcommands.h"
#include "model/tarvikpanels.h"
#include "session/panelsession.h"
#include "sim/panelsim.h"

namespace {

const char* const ExchangeError = "Ошибка обмена с устройством.";

class Session : public ::testing::Test {
protected:
  // A session with programming access, holding a new configuration of the variant.
  void Open(TPanelVariant variant, TSimFaults faults = 0) {
    Run.reset();
    Link.reset();  // before the next link takes the tick source
    SessionEnds.clear();
    Link = std::make_unique<TVirtualLink>(variant);
    Link->Sim.Faults = faults;
    Run = std::make_unique<TPanelSession>(*Link);
    std::unique_ptr<TTarvik> panel = MakePanel(variant);
    panel->NewConfiguration();
    ASSERT_TRUE(Run->Connect(std::move(panel))) << Run->Error();
    ASSERT_TRUE(Run->Synchronise()) << Run->Error();
    ASSERT_TRUE(Run->Authorise(Link->Sim.DefaultMasterKey())) << Run->Error();
    SessionEndWatch = Run->Panel().OnFrameSent.Subscribe([this](TTarvik&, const TCanFrame& frame) {
      if ((frame.Id & CanCommandMask) == cmdSessionEnd) SessionEnds.push_back(frame.Data[0]);
    });
  }
  // Nothing of an exchange is left running.
  void ExpectIdle() {
    const TTarvik& panel = Run->Panel();
    EXPECT_FALSE(panel.Reading || panel.Writing || panel.WritePrepared || panel.ErasePending || panel.LogClearPending);
    EXPECT_FALSE(panel.DeviceBusy()) << panel.DeviceBusyReason();
    EXPECT_EQ(panel.Deadline, 0u);
    EXPECT_TRUE(panel.BusyText.empty());
    EXPECT_EQ(panel.StageSize, 0);
  }

  std::unique_ptr<TVirtualLink> Link;
  std::unique_ptr<TPanelSession> Run;
  std::vector<uint8_t> SessionEnds;  // byte 0 of every end of session sent: 1 = restart
  TSubscription SessionEndWatch;
};

// Every request the panel must answer has its deadline: a fill, the CRC, a read.
TEST_F(Session, SilentPanelEndsEveryTransferWithTheExchangeError) {
  struct TCase {
    const char* Name;
    TSimFaults Faults;
    bool Write;
  };
  const TCase cases[] = {
      {"silent-read", sfSilentRead, false},
      {"silent-write", sfSilentWrite, true},
      {"lose-crc read", sfLoseCrc, false},
      {"lose-crc write", sfLoseCrc, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(Open(TPanelVariant::Guard, c.Faults));
    EXPECT_FALSE(c.Write ? Run->WriteConfiguration() : Run->ReadConfiguration());
    EXPECT_EQ(Run->Error(), ExchangeError);
    ExpectIdle();
  }
  // A panel that falls silent at once leaves the first fill unanswered.
  ASSERT_NO_FATAL_FAILURE(Open(TPanelVariant::Fire));
  Link->Bus.SetSilenced(Link->Sim, true);
  EXPECT_FALSE(Run->WriteConfiguration());
  EXPECT_EQ(Run->Error(), ExchangeError);
  ExpectIdle();
}

// A lost CRC reply used to leave the write prepared, and the next plain read then
// took the write's restart for its own.
TEST_F(Session, LostCrcReplyAfterAWriteLeavesTheNextReadAlone) {
  ASSERT_NO_FATAL_FAILURE(Open(TPanelVariant::Guard, sfLoseCrc));
  EXPECT_FALSE(Run->WriteConfiguration());
  EXPECT_EQ(Run->Error(), ExchangeError);
  EXPECT_TRUE(SessionEnds.empty());
  Link->Sim.Faults = 0;
  ASSERT_TRUE(Run->Authorise(Link->Sim.DefaultMasterKey())) << Run->Error();
  ASSERT_TRUE(Run->ReadConfiguration()) << Run->Error();
  EXPECT_EQ(SessionEnds, std::vector<uint8_t>{0}) << "no restart";
  EXPECT_NE(Run->Panel().SystemUid, -1);
}

// After a transfer the panel left unanswered, the next one with the same session
// runs clean: synchronise, key and read.
TEST_F(Session, TransferAfterASilentPanelRunsClean) {
  for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire})
    for (TSimFaults fault : {sfSilentRead, sfLoseCrc}) {
      SCOPED_TRACE(std::to_string(VariantNumber(variant)) + " fault " + std::to_string(fault));
      ASSERT_NO_FATAL_FAILURE(Open(variant, fault));
      EXPECT_FALSE(Run->ReadConfiguration());
      Link->Sim.Faults = 0;
      ASSERT_TRUE(Run->Synchronise()) << Run->Error();
      ASSERT_TRUE(Run->Authorise(Link->Sim.DefaultMasterKey())) << Run->Error();
      ASSERT_TRUE(Run->ReadConfiguration()) << Run->Error();
      ExpectIdle();
    }
}

TEST_F(Session, NoStepStartsWhileATransferRuns) {
  ASSERT_NO_FATAL_FAILURE(Open(TPanelVariant::Guard));
  const TImage memory = Link->Sim.Memory();
  Run->Panel().NewConfiguration();
  Run->Panel().StartConfigRead();
  const std::string busy = "Прибор занят: выполняется чтение данных из прибора.\rДождитесь окончания операции и повторите команду.";
  EXPECT_FALSE(Run->WriteConfiguration());
  EXPECT_EQ(Run->Error(), busy);
  EXPECT_FALSE(Run->Panel().WritePrepared);
  EXPECT_FALSE(Run->ReadEvents());
  EXPECT_FALSE(Run->Synchronise());
  EXPECT_FALSE(Run->Authorise("1234"));
  EXPECT_EQ(Run->Error(), busy);
  Link->Bus.RunFor(1'000'000);
  EXPECT_EQ(Link->Sim.Memory(), memory) << "nothing was erased";
}

// The fire panel's status with the programming bit arrives before its key report.
TEST_F(Session, FireKeyCheckEndsWhenTheStatusComesFirst) {
  ASSERT_NO_FATAL_FAILURE(Open(TPanelVariant::Fire, sfStatusBeforeKey));
  EXPECT_TRUE(Run->Panel().MasterAccess);
  EXPECT_FALSE(Run->Panel().KeyChecking);
  EXPECT_TRUE(Run->ReadConfiguration()) << Run->Error();
}

TEST_F(Session, ConfigurationOfTheOtherVariantIsRefusedBeforeTheKey) {
  TVirtualLink link(TPanelVariant::Guard);
  link.Sim.Faults = sfWrongVariant;
  TPanelSession session(link);
  std::unique_ptr<TTarvik> panel = MakePanel(TPanelVariant::Guard);
  panel->NewConfiguration();
  EXPECT_FALSE(session.Connect(std::move(panel)));
  EXPECT_EQ(session.Error(),
            "Конфигурация составлена для прибора «Тарвик», а подключен прибор «Тарвик-Ф».\r"
            "Запись конфигурации другого типа прибора невозможна.");
}

}  // namespace
