#pragma once
// A scenario for the simulated panel: timed steps, one a line, that make it behave
// like a panel on a site (wires going into alarm, mains lost, a module joining the
// bus, a trouble, a keypad text ...). The grammar is documented in
// docs/help/ConfigTarvik_SimScenario.htm; in short:
//
//   # comment                       (anywhere outside quotes; blank lines are skipped)
//   TIME STEP ARGUMENTS             TIME = seconds from the start, e.g. 2 or 3.5; never
//                                   earlier than the line before
//
// A line the panel of the variant cannot carry out is an error at load, reported
// as "line N: ..." with its line number.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/panelsim.h"

enum TScenarioAction {
  saWire,          // Index = wire, Value = 4-bit state code
  saZone,          // guard zone: Index, Value = state code
  saNotification,  // fire notification zone: Index 0..15, Value = nibble
  saArm,           // guard zone Index armed (Value 1) or disarmed (0), its wires with it
  saRelay,         // Index 0..63, Value 1 on
  saSounder,       // remote sounder output Index 0..255, Value 1 on
  saStatusBits,    // the status bits of StatusMask become those of StatusBits
  saClock,         // Clock set (when not 0), then reported
  saModuleAdd,     // Module joins the bus
  saModuleSet,     // the module Module.Type / Module.Address changes the fields of Fields
  saModuleRemove,  // the module leaves the bus
  saTrouble,       // Trouble reported
  saTroubleClear,  // the troubles of Index / Value (type / address), or all (Index -1)
  saDisplay,       // keypad lines Text1, Text2; both empty = the panel's own display
  saLoop,          // the scenario starts again from its beginning
};

// Fields a "module set" step changes.
enum TModuleField : unsigned {
  mfVersion = 1, mfFlags = 2, mfExtra = 4, mfErrors = 8, mfSerial = 16,
};

// An event record the step writes into the panel's event area (Code -1: none).
struct TScenarioEvent {
  int Code = -1;
  uint8_t Param = 0;
};

struct TScenarioStep {
  int Line = 0;
  uint64_t AtUs = 0;
  TScenarioAction Action = saLoop;
  int Index = 0;
  int Value = 0;
  std::array<uint8_t, 8> StatusMask{}, StatusBits{};
  TDateTime Clock = 0;
  TSimModule Module;
  unsigned Fields = 0;
  TSimTrouble Trouble;
  std::string Text1, Text2;
  TScenarioEvent Event;
};

struct TScenario {
  TPanelVariant Variant = TPanelVariant::Guard;
  std::vector<TScenarioStep> Steps;
  bool Empty() const { return Steps.empty(); }
};

// Parses the text for a panel of the variant (None is read as guard); false with
// "line N: reason" for the first line that cannot be carried out.
bool ParseScenario(const std::string& text, TPanelVariant variant, TScenario& out, std::string& error);
// The same from a file; the error names the file.
bool LoadScenarioFile(const std::string& path, TPanelVariant variant, TScenario& out, std::string& error);
// The built-in demo of the variant: a short day on site that starts again at its end.
const std::string& DemoScenarioText(TPanelVariant variant);
