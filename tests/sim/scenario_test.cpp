// Scenarios of the simulated panel: the grammar with each step kind and its errors,
// and the panel running them as the program sees it on the bus.
#include <gtest/gtest.h>

#include <fstream>

#include "model/tarvikguard.h"
#include "panelrig.h"
#include "sim/scenario.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure the
// test goes on with whatever the scenario holds, and the message shows the text and the parser's
// error.
TScenario Parse(const std::string& text, TPanelVariant variant = TPanelVariant::Guard) {
  TScenario scenario;
  std::string error;
  EXPECT_TRUE(ParseScenario(text, variant, scenario, error)) << text << ": " << error;
  return scenario;
}

// For lines that must give a single step. Any other count returns a default step, so the caller's
// checks run without indexing an empty list.
TScenarioStep One(const std::string& line, TPanelVariant variant = TPanelVariant::Guard) {
  const TScenario scenario = Parse(line, variant);
  return scenario.Steps.size() == 1 ? scenario.Steps[0] : TScenarioStep();
}

TEST(ScenarioGrammar, EachStepKind) {
  TScenarioStep s = One("2.0 wire 4 alarm");
  // Times are written in seconds and stored in microseconds. Wire numbers are written from 1 and
  // stored from 0, so wire 4 becomes index 3.
  EXPECT_EQ(s.AtUs, 2'000'000u);
  EXPECT_EQ(s.Action, saWire);
  EXPECT_EQ(s.Index, 3);
  EXPECT_EQ(s.Value, 5);
  // A state may also be given as its numeric code, and 256 is the highest wire number.
  EXPECT_EQ(One("3.5 wire 256 12").Value, 12);
  EXPECT_EQ(One("1 zone 7 armed").Action, saZone);
  // The same word "zone" means a notification zone on the fire panel, with its own action and its
  // own state names.
  s = One("1 zone 2 manual-run", TPanelVariant::Fire);
  EXPECT_EQ(s.Action, saNotification);
  EXPECT_EQ(s.Value, 11);
  s = One("9.0 arm zone 1");
  EXPECT_EQ(s.Action, saArm);
  EXPECT_EQ(s.Event.Code, 37);
  EXPECT_EQ(One("9 disarm zone 3").Event.Code, 38);
  s = One("1 relay 64 on");
  EXPECT_EQ(s.Action, saRelay);
  EXPECT_EQ(s.Index, 63);
  EXPECT_EQ(s.Value, 1);
  EXPECT_EQ(One("1 sounder 200 off").Action, saSounder);

  s = One("5.0 power main off");
  EXPECT_EQ(s.Action, saStatusBits);
  // StatusMask selects the bits a step owns and StatusBits gives their new values. Here bit 0 of
  // byte 0 is selected and cleared; a zero in StatusBits alone could not be told from a bit left
  // untouched.
  EXPECT_EQ(s.StatusMask[0], 0x01);
  EXPECT_EQ(s.StatusBits[0], 0x00);
  EXPECT_EQ(s.Event.Code, 17);
  EXPECT_EQ(s.Event.Param, 0);
  EXPECT_EQ(One("5.0 power main on", TPanelVariant::Fire).Event.Code, 11);
  s = One("1 power charger charging", TPanelVariant::Fire);
  // One step can change several status bytes: the charger touches both byte 0 and byte 6.
  EXPECT_EQ(s.StatusBits[0], 0x08);
  EXPECT_EQ(s.StatusBits[6], 0x10);
  s = One("10.0 tamper main open");
  EXPECT_EQ(s.StatusBits[6], 0x04);
  EXPECT_EQ(s.Event.Code, 24);
  s = One("1 siren 2 short");
  // The line state of siren 2 is a two-bit field, bits 2 and 3 of byte 5. Short is 1, stored as 1
  // << 2 = 0x04. The event's Param is the siren number counted from 0.
  EXPECT_EQ(s.StatusMask[5], 0x0C);
  EXPECT_EQ(s.StatusBits[5], 0x04);
  EXPECT_EQ(s.Event.Code, 26);
  EXPECT_EQ(s.Event.Param, 1);
  EXPECT_EQ(One("1 siren 1 on").StatusBits[0], 0x10);
  s = One("1 status indicator 2");
  EXPECT_EQ(s.StatusMask[6], 0x03);
  EXPECT_EQ(s.StatusBits[6], 0x02);
  s = One("1 status can1 on", TPanelVariant::Fire);
  EXPECT_EQ(s.StatusBits[7], 0x08);
  EXPECT_EQ(s.Event.Code, 19);
  s = One("1 buzzer 4hz");
  // The mask covers bits 0, 6 and 7 although only 6 and 7 are set, so bit 0 left by an earlier
  // buzzer pattern is cleared.
  EXPECT_EQ(s.StatusMask[2], 0xC1);
  EXPECT_EQ(s.StatusBits[2], 0xC0);

  // A clock step without a date keeps 0, which tells it apart from one that sets a given time.
  EXPECT_EQ(One("0.5 clock").Clock, 0);
  TDateTime when = 0;
  ASSERT_TRUE(TryEncodeDateTime({2026, 3, 1, 8, 30, 0}, when));
  EXPECT_EQ(One("0.5 clock 2026-03-01 08:30:00").Clock, when);

  // Flags and extra are read as hexadecimal, errors and serial as decimal. Version 1.04 is stored
  // as 1 * 100 + 4 = 104.
  s = One("6.0 module add QT-2 3 version 1.04 flags 0040 extra 1F2 errors 7 serial 123456");
  EXPECT_EQ(s.Action, saModuleAdd);
  EXPECT_EQ(s.Module.Type, 2);
  EXPECT_EQ(s.Module.Address, 3);
  EXPECT_EQ(s.Module.Version, 104);
  EXPECT_EQ(s.Module.StateFlags, 0x40);
  EXPECT_EQ(s.Module.Extra, 0x1F2);
  EXPECT_EQ(s.Module.CanErrors, 7);
  EXPECT_EQ(s.Module.Serial, 123456u);
  // The module type can be a number instead of a name. Fields records which values the line gave,
  // here extra alone, so the others are not taken for new values.
  s = One("6 module set 9 1 extra 8834");
  EXPECT_EQ(s.Action, saModuleSet);
  EXPECT_EQ(s.Fields, unsigned(mfExtra));
  // Type names depend on the panel: type 2 is QT-4 on the fire panel and QT-2 on the guard panel.
  EXPECT_EQ(One("6 module remove QT-4 1", TPanelVariant::Fire).Module.Type, 2);

  s = One("7.0 trouble QT-2 3 code 05 \"Обрыв линии\"");
  EXPECT_EQ(s.Action, saTrouble);
  EXPECT_EQ(s.Trouble.ModuleType, 2);
  EXPECT_EQ(s.Trouble.ModuleAddress, 3);
  EXPECT_EQ(s.Trouble.Code, 5);
  EXPECT_EQ(s.Trouble.Text, "Обрыв линии");
  // A trouble of the panel itself is stored under module type 0. The text may be left out, and the
  // code is hexadecimal.
  s = One("7 trouble panel code 1A");
  EXPECT_EQ(s.Trouble.ModuleType, 0);
  EXPECT_EQ(s.Trouble.Code, 0x1A);
  // Index -1 marks a clear that names no module, so it cannot be confused with one for a given
  // module.
  EXPECT_EQ(One("7 trouble clear").Index, -1);
  s = One("7 trouble QT-2 3 clear");
  EXPECT_EQ(s.Action, saTroubleClear);
  EXPECT_EQ(s.Index, 2);

  s = One("8.0 display \"ТРЕВОГА ШС 4\" \"ЗОНА 1\"");
  EXPECT_EQ(s.Action, saDisplay);
  EXPECT_EQ(s.Text1, "ТРЕВОГА ШС 4");
  EXPECT_EQ(s.Text2, "ЗОНА 1");
  // An empty Text1 stands for the panel's own display.
  EXPECT_TRUE(One("8 display default").Text1.empty());
  EXPECT_EQ(One("60 loop").Action, saLoop);
}

TEST(ScenarioGrammar, CommentsBlankLinesAndLineNumbers) {
  const TScenario scenario = Parse("# a site\n\n1 wire 1 alarm   # the door\r\n  \n2 wire 1 norm\n");
  ASSERT_EQ(scenario.Steps.size(), 2u);
  EXPECT_EQ(scenario.Steps[0].Line, 3);
  EXPECT_EQ(scenario.Steps[1].Line, 5);
  EXPECT_TRUE(Parse("").Empty());
}

TEST(ScenarioGrammar, BadLinesNameTheirLine) {
  // Each Error is the beginning of the expected message, long enough to tell the cases apart.
  // Limits are tried just outside the range: 0 and 257 for wires, 17 for notification zones, 65
  // for relays. The display limit counts characters, not UTF-8 bytes: the rejected line has 17
  // characters, while a 12-character Cyrillic line of 21 bytes is accepted in EachStepKind.
  struct TCase {
    const char* Text;
    TPanelVariant Variant;
    const char* Error;
  } cases[] = {
      {"1 wire 257 alarm", TPanelVariant::Guard, "line 1: the wire number must be 1..256"},
      {"1 wire 0 alarm", TPanelVariant::Guard, "line 1: the wire number must be 1..256"},
      {"1 wire 4 burning", TPanelVariant::Guard, "line 1: state must be unused|norm"},
      {"1 wire 4 16", TPanelVariant::Guard, "line 1: state must be"},
      {"1 wire 4", TPanelVariant::Guard, "line 1: missing state"},
      {"1 wire 4 alarm now", TPanelVariant::Guard, "line 1: unexpected \"now\""},
      {"# ok\nsoon wire 4 alarm", TPanelVariant::Guard, "line 2: a step begins with its time"},
      {"-1 wire 4 alarm", TPanelVariant::Guard, "line 1: a step begins with its time"},
      {"5 wire 1 norm\n4 wire 1 alarm", TPanelVariant::Guard, "line 2: the time goes back"},
      {"1", TPanelVariant::Guard, "line 1: a step is missing"},
      {"1 explode", TPanelVariant::Guard, "line 1: unknown step \"explode\""},
      {"1 arm zone 1", TPanelVariant::Fire, "line 1: arm needs the guard panel"},
      {"1 zone 17 auto-run", TPanelVariant::Fire, "line 1: the notification zone number must be 1..16"},
      {"1 zone 1 auto-run", TPanelVariant::Guard, "line 1: state must be"},
      {"1 power charger ok", TPanelVariant::Guard, "line 1: the charger needs the fire panel"},
      {"1 power sun off", TPanelVariant::Guard, "line 1: the supply must be main|reserve|battery|charger"},
      {"1 tamper main ajar", TPanelVariant::Guard, "line 1: the state must be closed|open"},
      {"1 status fire on", TPanelVariant::Guard, "line 1: status fire needs the fire panel"},
      {"1 status indicator 4", TPanelVariant::Guard, "line 1: the value must be 0..3"},
      {"1 status glitter on", TPanelVariant::Guard, "line 1: unknown status \"glitter\""},
      {"1 clock 2026-13-01 00:00:00", TPanelVariant::Guard, "line 1: the clock must be"},
      {"1 clock 2026-01-01", TPanelVariant::Guard, "line 1: missing the time"},
      {"1 module add QT-3 1", TPanelVariant::Guard, "line 1: unknown module type \"QT-3\""},
      {"1 module add QP-1 1", TPanelVariant::Guard, "line 1: unknown module type \"QP-1\""},
      {"1 module add QT-2 100", TPanelVariant::Guard, "line 1: the module address must be 1..99"},
      {"1 module add QT-2 1 version 3.00", TPanelVariant::Guard, "line 1: the version must be"},
      {"1 module add QT-2 1 flags XYZ", TPanelVariant::Guard, "line 1: the flags must be hexadecimal"},
      {"1 module add QT-2 1 colour red", TPanelVariant::Guard, "line 1: the module field must be"},
      {"1 module add 0 1", TPanelVariant::Guard, "line 1: type 0 is the panel itself"},
      {"1 trouble QT-2 3 code 5G", TPanelVariant::Guard, "line 1: the trouble code must be hexadecimal"},
      {"1 trouble QT-2 3 code 05 \"Обрыв линии связи с модулем\"", TPanelVariant::Guard, "line 1: the trouble text is longer"},
      {"1 trouble QT-2 3 code 05 \"Обрыв", TPanelVariant::Guard, "line 1: the quoted text has no closing quote"},
      {"1 display \"ТРЕВОГА\"", TPanelVariant::Guard, "line 1: expected the second line in double quotes"},
      {"1 display \"ТРЕВОГА ШЛЕЙФ 200\" \"\"", TPanelVariant::Guard, "line 1: a display line is longer than 16"},
      {"1 display now", TPanelVariant::Guard, "line 1: expected two quoted lines or \"default\""},
      {"0 loop", TPanelVariant::Guard, "line 1: a loop needs a time after 0"},
      {"1 relay 65 on", TPanelVariant::Guard, "line 1: the relay number must be 1..64"},
      {"1 relay 1 maybe", TPanelVariant::Guard, "line 1: the state must be off|on"},
  };
  for (const TCase& c : cases) {
    TScenario scenario;
    // Three dummy steps show whether a failed parse touches its output: the count must still be 3
    // afterwards.
    scenario.Steps.resize(3);
    std::string error;
    EXPECT_FALSE(ParseScenario(c.Text, c.Variant, scenario, error)) << c.Text;
    // With start position 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Text << " gave: " << error;
    EXPECT_EQ(scenario.Steps.size(), 3u) << "left as it was";
  }
}

TEST(ScenarioGrammar, DemosAndFiles) {
  for (TPanelVariant variant : {TPanelVariant::Guard, TPanelVariant::Fire}) {
    const TScenario demo = Parse(DemoScenarioText(variant), variant);
    // A demo must parse without errors for its own variant and end in a loop, so that it repeats.
    EXPECT_GT(demo.Steps.size(), 20u);
    EXPECT_EQ(demo.Steps.back().Action, saLoop);
  }
  TScenario scenario;
  std::string error;
  EXPECT_FALSE(LoadScenarioFile("/nonexistent/site.txt", TPanelVariant::Guard, scenario, error));
  EXPECT_EQ(error.rfind("/nonexistent/site.txt: ", 0), 0u) << error;
  const std::string path = testing::TempDir() + "scenario_test.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path) << "1 wire 1 alarm\n2 wire 1 glow\n";
  EXPECT_FALSE(LoadScenarioFile(path, TPanelVariant::Guard, scenario, error));
  // The file name is put before the parser's own message. The names are listed in code order from
  // 0, so alarm, the sixth, is 5.
  EXPECT_EQ(error, path + ": line 2: state must be unused|norm|short|open|attention|alarm|off|arming|duty|sensor|"
                          "armed|memory or a code 0..15, not \"glow\"");
}

// The program's panel object against a simulated panel running a scenario.
class ScenarioRun : public ::testing::Test {
protected:
  // Must come first in a test, since RunTo and LastEvent use the Rig made here. It returns void so
  // that ASSERT_TRUE can be used.
  void Start(TPanelVariant variant, const std::string& text) {
    Rig = std::make_unique<TPanelRig>(variant);
    auto scenario = std::make_shared<TScenario>();
    std::string error;
    ASSERT_TRUE(ParseScenario(text, variant, *scenario, error)) << error;
    Rig->Sim.SetScenario(scenario);
    // Builds a listener that stores the latest text for each index in the given map. It holds a
    // reference to the fixture's map, not a copy, so the map must outlive the subscription.
    const auto into = [](std::map<int, std::string>& states) {
      return [&states](TTarvik&, int index, const std::string& text) { states[index] = text; };
    };
    // The listeners are attached before RunTo first turns the rig, so the maps see the state
    // changes of the scenario's steps.
    Listeners.push_back(Rig->Panel->OnWireState.Subscribe(into(Wires)));
    Listeners.push_back(Rig->Panel->OnRelayState.Subscribe(into(Relays)));
    Listeners.push_back(Rig->Panel->OnZoneState.Subscribe(into(Zones)));
    Listeners.push_back(Rig->Panel->OnOutputState.Subscribe(into(Outputs)));
  }
  // Runs until scenario time seconds, then lets the answers arrive.
  void RunTo(double seconds) {
    while (Rig->Sim.ScenarioTimeUs() < uint64_t(seconds * 1e6)) Rig->Turn();
    // The target is absolute scenario time: RunTo(2) after RunTo(1) advances one second, and a
    // time already reached costs only this short run.
    Rig->RunFor(50);
  }
  TEventRecord LastEvent() {
    // Reads the log from the panel on each call, so the result is the newest event at that moment.
    // An empty log gives a default record, which avoids calling back() on an empty list.
    EXPECT_TRUE(Rig->ReadEventLog());
    return Rig->Panel->EventsLog.Events.empty() ? TEventRecord() : Rig->Panel->EventsLog.Events.back();
  }

  std::unique_ptr<TPanelRig> Rig;
  std::map<int, std::string> Wires, Relays, Zones, Outputs;
  // Declared last and therefore destroyed first, while the maps and the Rig that the listeners
  // refer to still exist.
  std::vector<TSubscription> Listeners;
};

TEST_F(ScenarioRun, GuardWireAlarmAndBack) {
  Start(TPanelVariant::Guard, "2.0 wire 17 alarm\n3.5 wire 17 norm\n");
  RunTo(2.0);
  EXPECT_EQ(Wires[16], "ТРЕВ");
  EXPECT_TRUE(Rig->Panel->Status.Alarm);
  // Read before time moves on, because the return to normal at 3.5 adds a newer event. Wire 17 is
  // index 16 both in the map and in Param.
  TEventRecord event = LastEvent();
  EXPECT_EQ(event.Code, 1);
  EXPECT_EQ(event.Param, 16);
  RunTo(3.5);
  EXPECT_EQ(Wires[16], "НОРМ");
  EXPECT_FALSE(Rig->Panel->Status.Alarm);
  EXPECT_EQ(LastEvent().Code, 9);
}

TEST_F(ScenarioRun, PowerTamperAndSirensReachTheStatus) {
  // Steps may share a time and then run in the order written, which the event checks below rely
  // on.
  Start(TPanelVariant::Guard, "1 power main off\n1 tamper main open\n1 siren 1 on\n1 siren 2 open\n1 buzzer steady\n");
  RunTo(1);
  const TPanelStatus& s = Rig->Panel->Status;
  EXPECT_FALSE(s.MainPower);
  EXPECT_TRUE(s.BatteryPresent);
  EXPECT_TRUE(s.TamperMain);
  EXPECT_TRUE(s.Siren1On);
  // Open is 2 in the two-bit line state, where short is 1.
  EXPECT_EQ(s.Siren2Line, 2);
  // Under the buzzer mask 0xC1, steady sets bit 6 alone, while 4hz sets bits 6 and 7.
  EXPECT_EQ(s.ModeFlags & 0xC1, 0x40);
  ASSERT_TRUE(Rig->ReadEventLog());
  const std::vector<TEventRecord>& events = Rig->Panel->EventsLog.Events;
  // Needed before the indexing below: size() is unsigned, so size() - 3 on a shorter log would
  // wrap to a huge index.
  ASSERT_GE(events.size(), 3u);
  // Events are counted from the end, so entries logged earlier do not matter. Switching siren 1 on
  // and the buzzer add no events; otherwise these three would not be the last.
  EXPECT_EQ(events[events.size() - 3].Code, 17);  // "Нет 220В"
  EXPECT_EQ(events[events.size() - 3].Param, 0);
  EXPECT_EQ(events[events.size() - 2].Code, 24);  // "Тампер открыт"
  EXPECT_EQ(events[events.size() - 1].Code, 27);  // "СЗУ 2: Обрыв"
  EXPECT_EQ(events[events.size() - 1].Param, 1);
}

TEST_F(ScenarioRun, ArmingAZoneArmsItsWires) {
  Start(TPanelVariant::Guard, "1 arm zone 2\n2 disarm zone 2\n");
  RunTo(1);
  EXPECT_EQ(Zones[1], "ОХР");
  // These are indexes, so wires 5, 6 and 7 as a scenario writes them. The step names only the
  // zone, and its wires must follow.
  for (int wire : {4, 5, 6}) EXPECT_EQ(Wires[wire], "ОХР") << wire;
  EXPECT_TRUE(Rig->Panel->Status.Armed);
  EXPECT_EQ(LastEvent().Code, 37);
  RunTo(2);
  EXPECT_EQ(Zones[1], "НОРМ");
  EXPECT_EQ(Wires[4], "НОРМ");
}

TEST_F(ScenarioRun, ModulesJoinAndTroublesAreRead) {
  // The module has to join before the trouble that names it, hence 6.0 and 7.0.
  Start(TPanelVariant::Guard, "6.0 module add QT-2 3 version 1.04 errors 12\n7.0 trouble QT-2 3 code 05 \"Обрыв линии\"\n");
  RunTo(7);
  const TTarvikModule* module = Rig->Panel->Modules.FindModule(2, 3);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Version, 104);
  EXPECT_EQ(module->CanErrors, 12);
  EXPECT_TRUE(Rig->Panel->Status.Trouble);
  Rig->Panel->PollModules();
  Rig->RunFor(500);
  Rig->Panel->RequestTroubles();
  // Runs until the trouble poll has ended, with 3000 as the limit so that a lost answer cannot
  // hang the test.
  Rig->RunUntil([&] { return !Rig->Panel->TroublePoll; }, 3000);
  const TTarvikTrouble* trouble = Rig->Panel->Troubles.Find(2, 3, 1);
  ASSERT_NE(trouble, nullptr);
  EXPECT_EQ(trouble->Code, 5);
  // The 11 characters need two text frames, 6 + 5, so this also checks that the program joins the
  // fragments and converts them from Windows-1251.
  EXPECT_EQ(trouble->Text, "Обрыв линии");
}

TEST_F(ScenarioRun, RelaysSoundersAndDisplay) {
  Start(TPanelVariant::Guard, "1 relay 2 on\n1 sounder 70 on\n1 display \"ТРЕВОГА ШС 4\" \"ЗОНА 1\"\n");
  RunTo(1);
  EXPECT_EQ(Relays[1], "ВКЛ");
  // Relay 1 was not switched and reads as a dash, which shows that the step changed only its own
  // relay.
  EXPECT_EQ(Relays[0], "-");
  EXPECT_EQ(Outputs[69], "ВКЛ");
  // Short lines are padded with spaces to 16 characters: 12 + 4 and 6 + 10.
  EXPECT_EQ(Rig->Panel->DisplayLines(), "ТРЕВОГА ШС 4    \r\nЗОНА 1          \r\n");
  // "+" pages on to the panel's own display; "C" brings the scenario's text back.
  Rig->Panel->PressKeypadKey(2);
  // The key press and the new text travel over the bus, so the display can be checked only after
  // the rig has run.
  Rig->RunFor(50);
  // DisplayText[0] is the first eight-character fragment, enough to tell the two displays apart.
  EXPECT_EQ(Rig->Panel->DisplayText[0], "ТАРВИК v");
  Rig->Panel->PressKeypadKey(1);
  Rig->RunFor(50);
  EXPECT_EQ(Rig->Panel->DisplayText[0], "ТРЕВОГА ");
}

TEST_F(ScenarioRun, FireNotificationAndFire) {
  Start(TPanelVariant::Fire, "1 wire 3 alarm\n1 zone 1 auto-run\n1 power charger charging\n");
  RunTo(1);
  EXPECT_EQ(Wires[2], "ТРЕВ");
  // An alarmed wire raises Fire on this panel, where the guard panel raises Alarm.
  EXPECT_TRUE(Rig->Panel->Status.Fire);
  EXPECT_TRUE(Rig->Panel->Status.BatteryCharging);
  EXPECT_EQ(Zones[0], "А.РАБ");
  ASSERT_TRUE(Rig->ReadEventLog());
  const std::vector<TEventRecord>& events = Rig->Panel->EventsLog.Events;
  ASSERT_GE(events.size(), 2u);
  // The charger step comes last but logs nothing, so the last two events belong to the wire and
  // the zone. A wire alarm is event 0 here and event 1 on the guard panel.
  EXPECT_EQ(events[events.size() - 2].Code, 0);   // "Шлейф 3: Пожар"
  EXPECT_EQ(events[events.size() - 1].Code, 33);  // "Зона СЗО 1: пуск"
}

TEST_F(ScenarioRun, LoopAndSkip) {
  Start(TPanelVariant::Guard, "1 wire 1 alarm\n2 wire 1 norm\n3 loop\n");
  RunTo(1);
  EXPECT_EQ(Wires[0], "ТРЕВ");
  RunTo(2);
  EXPECT_EQ(Wires[0], "НОРМ");
  // Scenario time keeps counting across the loop. A round lasts 3 seconds, so 4 is second 1 of the
  // next round; if time restarted at 0, RunTo would never reach 4.
  RunTo(4);
  EXPECT_EQ(Wires[0], "ТРЕВ") << "the second round";
  // Skips one second, given in microseconds, from 4 to 5. That is second 2 of the round, so the
  // step back to normal must still take effect when its time is jumped to.
  Rig->Sim.SkipScenario(1'000'000);
  Rig->RunFor(50);
  EXPECT_EQ(Wires[0], "НОРМ");
}

}  // namespace
