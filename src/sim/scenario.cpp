/*
 * Turns the text of a scenario into a list of timed steps for the simulated panel to run. The text
 * is taken line by line: a line is split into words, its time is checked against the step before,
 * and the step name selects a parser from a table. That parser reads the remaining words through a
 * TLineReader and fills in the step, including an event record where the words alone decide it.
 * Numbers of wires, zones and outputs are written from 1 and stored from 0. The first error ends
 * the parse with its line number, and the caller's scenario is replaced only on success.
 */
#include "sim/scenario.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "model/tarvikmodules.h"
#include "support/cp1251.h"
#include "support/filesys.h"

namespace {

constexpr size_t MaxScenarioBytes = 1 << 20;
// Gives at most 1e13 microseconds, which fits easily in the signed 64-bit times RunScenario
// calculates with.
constexpr double MaxSeconds = 1e7;
constexpr int DisplayWidth = 16;

// Quoted is kept apart from the text so that a quoted word is not taken for a keyword, and so that
// an empty quoted text still counts as a token.
struct TToken {
  std::string Text;
  bool Quoted = false;
};

// Splits a line into words and "quoted texts"; a # outside quotes ends the line.
bool Tokenise(const std::string& line, std::vector<TToken>& tokens, std::string& error) {
  // There is no escape character, so a quoted text cannot contain a double quote; a # inside it is
  // ordinary text.
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "the quoted text has no closing quote";
        return false;
      }
      tokens.push_back({line.substr(i + 1, end - i - 1), true});
      i = end + 1;
    } else {
      size_t end = i;
      // A quote or # also ends a word, so 12"AB" gives two tokens and on#note gives just the word
      // on.
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '"' &&
             line[end] != '#')
        ++end;
      tokens.push_back({line.substr(i, end - i), false});
      i = end;
    }
  }
  return true;
}

// The whole word must be a number: 12x stops at the x and is refused. strtol would accept a sign,
// so that is ruled out separately, and callers need not test for negative values. out may be
// changed even when the result is false.
bool ParseInt(const std::string& text, int base, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, base);
  return *end == 0 && text[0] != '-' && text[0] != '+';
}

// The words of one line after its time, read in order.
class TLineReader {
public:
  TLineReader(std::vector<TToken> tokens, TPanelVariant variant) : Variant(variant), Tokens(std::move(tokens)) {}

  TPanelVariant Variant;
  std::string Error;

  bool AtEnd() const { return Pos >= Tokens.size(); }
  bool Fail(const std::string& message) {
    // Keeps the first message and returns false in every case, so a parser can report and leave
    // with a single return.
    if (Error.empty()) Error = message;
    return false;
  }
  // The position moves on only when a word is taken; a missing or quoted token leaves it where it
  // was.
  bool Word(std::string& out, const char* what) {
    if (AtEnd()) return Fail(std::string("missing ") + what);
    if (Tokens[Pos].Quoted) return Fail(std::string("expected ") + what + ", not a quoted text");
    out = Tokens[Pos++].Text;
    return true;
  }
  bool Quoted(std::string& out, const char* what) {
    if (AtEnd() || !Tokens[Pos].Quoted) return Fail(std::string("expected ") + what + " in double quotes");
    out = Tokens[Pos++].Text;
    return true;
  }
  bool PeekQuoted() const { return !AtEnd() && Tokens[Pos].Quoted; }
  // The next word when it is one of the choices (its position in them).
  bool Choice(std::initializer_list<const char*> choices, int& out, const char* what) {
    // The list of names for the message is built while searching, so a failed search already has
    // it complete. out is left alone unless a choice matches.
    std::string word;
    if (!Word(word, what)) return false;
    int i = 0;
    std::string names;
    for (const char* choice : choices) {
      if (word == choice) {
        out = i;
        return true;
      }
      names += (i++ ? "|" : "") + std::string(choice);
    }
    return Fail(std::string(what) + " must be " + names + ", not \"" + word + "\"");
  }
  // Both bounds are allowed values, and out is written only after the range check.
  bool Number(int low, int high, int& out, const char* what, int base = 10) {
    std::string word;
    if (!Word(word, what)) return false;
    long value = 0;
    if (!ParseInt(word, base, value) || value < low || value > high)
      return Fail(std::string(what) + " must be " + (base == 16 ? "hexadecimal " : "") + std::to_string(low) + ".." +
                  std::to_string(high) + ", not \"" + word + "\"");
    out = int(value);
    return true;
  }
  // Step parsers finish with this so that extra words are an error and not silently dropped.
  bool End() {
    if (AtEnd()) return true;
    return Fail("unexpected \"" + Tokens[Pos].Text + "\" at the end of the step");
  }
  bool Needs(TPanelVariant variant, const char* what) {
    if (Variant == variant) return true;
    return Fail(std::string(what) +
                (variant == TPanelVariant::Guard ? " needs the guard panel" : " needs the fire panel"));
  }

private:
  std::vector<TToken> Tokens;
  // Index of the next unread token.
  size_t Pos = 0;
};

using TParser = bool (*)(TLineReader&, TScenarioStep&);

// Named 4-bit wire and guard zone states, or their code as a number.
struct TStateName {
  const char* Name;
  int Code;
};
// "duty" and "sensor" are two names for code 9. Codes without a name, such as 8 or 11, can be
// given as numbers.
constexpr TStateName WireStates[] = {
    {"unused", 0}, {"norm", 1},   {"short", 2}, {"open", 3},  {"attention", 4}, {"alarm", 5},
    {"off", 6},    {"arming", 7}, {"duty", 9},  {"sensor", 9}, {"armed", 10},   {"memory", 12},
};
constexpr TStateName GuardZoneStates[] = {
    {"unused", 0}, {"norm", 1},   {"fault", 2},  {"open", 3},
    {"attention", 4}, {"alarm", 5}, {"sensor", 9}, {"armed", 10},
};
// Fire notification zones: bit 3 manual, bits 0..2 3 running or 6 normal.
constexpr TStateName NotificationStates[] = {
    {"unused", 0}, {"auto-norm", 6}, {"auto-run", 3}, {"manual-norm", 14}, {"manual-run", 11},
};

// The names are tried before the number, and the table's length comes from its type. Notification
// zones pass numbers as false, so they take only the named combinations.
template <size_t N>
bool StateCode(TLineReader& r, const TStateName (&names)[N], bool numbers, int& out) {
  std::string word;
  if (!r.Word(word, "state")) return false;
  for (const TStateName& name : names)
    if (word == name.Name) {
      out = name.Code;
      return true;
    }
  long code = 0;
  // No lower bound is needed, as ParseInt has refused a sign.
  if (numbers && ParseInt(word, 10, code) && code <= 15) {
    out = int(code);
    return true;
  }
  std::string list;
  for (const TStateName& name : names) list += (list.empty() ? "" : "|") + std::string(name.Name);
  return r.Fail("state must be " + list + (numbers ? " or a code 0..15" : "") + ", not \"" + word + "\"");
}

bool OnOff(TLineReader& r, int& out) {
  int choice = 0;
  // The order of the choices gives the value: off is 0 and on is 1.
  if (!r.Choice({"off", "on"}, choice, "the state")) return false;
  out = choice;
  return true;
}

// "wire 17 alarm" becomes index 16 with value 5, which the panel sends in wire block 1.
bool ParseWire(TLineReader& r, TScenarioStep& s) {
  s.Action = saWire;
  if (!r.Number(1, 256, s.Index, "the wire number")) return false;
  --s.Index;
  return StateCode(r, WireStates, true, s.Value) && r.End();
}

bool ParseZone(TLineReader& r, TScenarioStep& s) {
  // The same word means different things on the two panels: one of 256 guard zones, or one of 16
  // fire notification zones with its own set of states.
  if (r.Variant == TPanelVariant::Guard) {
    s.Action = saZone;
    if (!r.Number(1, 256, s.Index, "the zone number")) return false;
    --s.Index;
    return StateCode(r, GuardZoneStates, true, s.Value) && r.End();
  }
  s.Action = saNotification;
  if (!r.Number(1, 16, s.Index, "the notification zone number")) return false;
  --s.Index;
  return StateCode(r, NotificationStates, false, s.Value) && r.End();
}

bool ParseArm(TLineReader& r, TScenarioStep& s, bool arm) {
  s.Action = saArm;
  s.Value = arm;
  std::string word;
  if (!r.Needs(TPanelVariant::Guard, arm ? "arm" : "disarm") || !r.Word(word, "\"zone\"")) return false;
  if (word != "zone") return r.Fail("expected \"zone\", not \"" + word + "\"");
  if (!r.Number(1, 256, s.Index, "the zone number")) return false;
  --s.Index;
  // Has to follow the decrement, because the event carries the zone counted from 0.
  s.Event = {arm ? 37 : 38, uint8_t(s.Index)};
  return r.End();
}

bool ParseRelay(TLineReader& r, TScenarioStep& s) {
  s.Action = saRelay;
  if (!r.Number(1, 64, s.Index, "the relay number")) return false;
  --s.Index;
  return OnOff(r, s.Value) && r.End();
}

bool ParseSounder(TLineReader& r, TScenarioStep& s) {
  s.Action = saSounder;
  if (!r.Number(1, 256, s.Index, "the sounder number")) return false;
  --s.Index;
  return OnOff(r, s.Value) && r.End();
}

// Adds to what the step already holds, so one step can change bits in several bytes, as the
// charger does with bytes 0 and 6. The value is cut to the mask, which lets callers pass 0xFF for
// "on" whichever bit is meant.
void SetBits(TScenarioStep& s, int byte, uint8_t mask, uint8_t bits) {
  s.Action = saStatusBits;
  s.StatusMask[size_t(byte)] |= mask;
  s.StatusBits[size_t(byte)] = uint8_t((s.StatusBits[size_t(byte)] & ~mask) | (bits & mask));
}

// Event codes of the guard (first) and the fire panel (second).
uint8_t VariantCode(const TLineReader& r, uint8_t guard, uint8_t fire) {
  return r.Variant == TPanelVariant::Fire ? fire : guard;
}

// The panel's own sounder outputs: on/off, or the state of their line.
bool ParseSiren(TLineReader& r, TScenarioStep& s) {
  // One list serves both forms: positions 0 and 1 switch the siren, 2..4 give the state of its
  // line as 0..2.
  int siren = 0, state = 0;
  if (!r.Number(1, 2, siren, "the siren number") || !r.Choice({"off", "on", "norm", "short", "open"}, state, "the state"))
    return false;
  if (state < 2) {
    SetBits(s, 0, uint8_t(0x10 << (siren - 1)), state ? 0xFF : 0);
  } else {
    // Each siren has two bits in byte 5. "siren 2 open" has state 4, so it writes 2 << 2 = 0x08
    // under mask 0x0C and, on the guard panel, logs event 27 with parameter 1.
    const int shift = 2 * (siren - 1);
    SetBits(s, 5, uint8_t(0x03 << shift), uint8_t((state - 2) << shift));
    s.Event = {VariantCode(r, 25, 13) + (state - 2), uint8_t(siren - 1)};
  }
  return r.End();
}

bool ParsePower(TLineReader& r, TScenarioStep& s) {
  int source = 0, state = 0;
  if (!r.Choice({"main", "reserve", "battery", "charger"}, source, "the supply")) return false;
  if (source == 3) {
    if (!r.Needs(TPanelVariant::Fire, "the charger")
 || !r.Choice({"fault", "ok", "charging"}, state, "the state")) return false;
    // A charging battery is reported in byte 6, with the charger in order.
    SetBits(s, 0, 0x08, state ? 0x08 : 0);
    // Written for all three states, so "ok" and "fault" also end a charge that an earlier step
    // began.
    SetBits(s, 6, 0x10, state == 2 ? 0x10 : 0);
    return r.End();
  }
  if (!OnOff(r, state)) return false;
  // Main, reserve and battery are bits 0, 1 and 2 of byte 0.
  SetBits(s, 0, uint8_t(1 << (source == 0 ? 0 : source == 1 ? 1 : 2)), state ? 0xFF : 0);
  // The event parameters do not run the same way: main gives 1 when on, while the battery gives 0
  // when on and 2 when off. The reserve supply logs nothing.
  if (source == 0) s.Event = {VariantCode(r, 17, 11), uint8_t(state ? 1 : 0)};
  if (source == 2) s.Event = {VariantCode(r, 16, 10), uint8_t(state ? 0 : 2)};
  return r.End();
}

bool ParseTamper(TLineReader& r, TScenarioStep& s) {
  int where = 0, state = 0;
  if (!r.Choice({"main", "module"}, where, "the tamper") || !r.Choice({"closed", "open"}, state, "the state"))
    return false;
  SetBits(s, 6, where == 0 ? 0x04 : 0x08, state ? 0xFF : 0);
  // Only the main tamper has an event, with parameter 1 for open; a module tamper changes just its
  // status bit.
  if (where == 0) s.Event = {VariantCode(r, 24, 12), uint8_t(state ? 0 : 1)};
  return r.End();
}

// Status bits a step can set by name: byte, mask, the variant they exist on (None
// for both), and the line event of the guard and fire panel (-1 none; param 1 = lost).
struct TStatusName {
  const char* Name;
  int Byte;
  uint8_t Mask;
  TPanelVariant Variant;
  int GuardEvent, FireEvent;
};
constexpr TPanelVariant OnBoth = TPanelVariant::None, OnGuard = TPanelVariant::Guard, OnFire = TPanelVariant::Fire;
// The bits of a mask must be adjacent, because ParseStatus shifts the value into place and takes
// the shifted mask as its upper limit.
constexpr TStatusName StatusNames[] = {
    {"alarm", 1, 0x02, OnGuard, -1, -1},       {"attention", 1, 0x04, OnBoth, -1, -1},
    {"fire", 1, 0x08, OnFire, -1, -1},         {"trouble", 1, 0x10, OnBoth, -1, -1},
    {"reader", 1, 0x20, OnBoth, -1, -1},       {"substituted", 1, 0x40, OnBoth, -1, -1},
    {"automatics-off", 0, 0x40, OnFire, -1, -1}, {"automatics-on", 0, 0x80, OnFire, -1, -1},
    {"no-exclusion", 2, 0x02, OnBoth, -1, -1}, {"can2-channel", 2, 0x08, OnBoth, -1, -1},
    {"wire-trouble", 2, 0x10, OnBoth, -1, -1}, {"reset-relay", 2, 0x20, OnBoth, -1, -1},
    {"ext-siren", 5, 0x10, OnBoth, -1, -1},    {"device-lost", 5, 0x80, OnGuard, -1, -1},
    {"psu-battery", 5, 0x80, OnFire, -1, -1},  {"clock", 7, 0x04, OnBoth, -1, -1},
    {"can1", 7, 0x08, OnBoth, 34, 19},         {"can2", 7, 0x10, OnBoth, 35, 20},
    {"supply1", 7, 0x40, OnBoth, 32, 17},      {"supply2", 7, 0x80, OnBoth, 33, 18},
    // Fields of two bits take a value 0..3.
    {"automatics-fault", 5, 0x60, OnFire, -1, -1}, {"indicator", 6, 0x03, OnBoth, -1, -1},
    {"ack1", 6, 0x30, OnGuard, -1, -1},        {"ack2", 6, 0xC0, OnGuard, -1, -1},
};

// The mask must have a bit set, or the search would not end. 0x60 gives 5.
int LowestBit(uint8_t mask) {
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  return shift;
}

bool ParseStatus(TLineReader& r, TScenarioStep& s) {
  std::string name;
  if (!r.Word(name, "the status name")) return false;
  for (const TStatusName& entry : StatusNames) {
    if (name != entry.Name) continue;
    // The temporary name lives until the call returns, and Needs copies it into the message.
    if (entry.Variant != OnBoth && !r.Needs(entry.Variant, ("status " + name).c_str())) return false;
    const int shift = LowestBit(entry.Mask);
    int value = 0;
    // A mask that shifts down to 1 is a single bit and takes on or off; a wider one takes a
    // number. "status ack2 2" has mask 0xC0 and shift 6, so it writes 0x80.
    if ((entry.Mask >> shift) == 1) {
      if (!OnOff(r, value)) return false;
    } else if (!r.Number(0, entry.Mask >> shift, value, "the value")) {
      return false;
    }
    SetBits(s, entry.Byte, entry.Mask, uint8_t(value << shift));
    const int event = r.Variant == TPanelVariant::Fire ? entry.FireEvent : entry.GuardEvent;
    if (event >= 0) s.Event = {event, uint8_t(value)};
    return r.End();
  }
  std::string names;
  for (const TStatusName& entry : StatusNames) names += (names.empty() ? "" : " ") + std::string(entry.Name);
  return r.Fail("unknown status \"" + name + "\" (known: " + names + ")");
}

// Buzzer modes in bits 6..7 of the mode byte, bit 0 clear.
bool ParseBuzzer(TLineReader& r, TScenarioStep& s) {
  int mode = 0;
  if (!r.Choice({"silent", "steady", "1hz", "4hz"}, mode, "the buzzer mode")) return false;
  // Bit 0 is in the mask but not in the value, so each mode clears it: "steady" writes 0x40.
  SetBits(s, 2, 0xC1, uint8_t(mode << 6));
  return r.End();
}

bool ParseClock(TLineReader& r, TScenarioStep& s) {
  s.Action = saClock;
  // A bare "clock" is valid: the step then carries no time, and the panel sends its clock without
  // setting it.
  if (r.AtEnd()) return true;
  std::string date, time;
  if (!r.Word(date, "the date") || !r.Word(time, "the time")) return false;
  TDateTimeParts p;
  // Catches anything left after the last number: with a character too many sscanf returns 4 and
  // not 3, and the text is refused.
  char tail = 0;
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &p.Year, &p.Month, &p.Day, &tail) != 3 ||
      std::sscanf(time.c_str(), "%2d:%2d:%2d%c", &p.Hour, &p.Minute, &p.Second, &tail) != 3 ||
      !TryEncodeDateTime(p, s.Clock) || p.Year < 2000 || p.Year > 2063)
    return r.Fail("the clock must be YYYY-MM-DD HH:MM:SS in 2000..2063, not \"" + date + " " + time + "\"");
  return r.End();
}

// A module type by its name in the variant's table, or by its code.
bool ModuleType(TLineReader& r, int& type) {
  std::string word;
  if (!r.Word(word, "the module type")) return false;
  const TModuleTable& table = VariantModuleTable(r.Variant);
  long code = -1;
  // A number is tried first and must lie within the variant's table. Code 0 passes here;
  // ParseModule refuses it, while ParseTrouble takes it as the panel.
  if (ParseInt(word, 10, code) && code >= 0 && code < int(table.size())) {
    type = int(code);
    return true;
  }
  for (const TModuleType& entry : table)
    if (!entry.Name.empty() && entry.Name == word) {
      type = entry.Code;
      return true;
    }
  return r.Fail("unknown module type \"" + word + "\" for this panel");
}

// 99 is allowed on purpose: RunModuleStep treats it as a module without an address, which asks for
// one.
bool ModuleAddress(TLineReader& r, int& address) { return r.Number(1, 99, address, "the module address"); }

bool ParseVersion(TLineReader& r, TSimModule& module) {
  std::string word;
  if (!r.Word(word, "the version")) return false;
  int major = 0, minor = 0;
  char tail = 0;
  // Version is one byte holding 100 * major + minor, so 1.07 is stored as 107 and 2.55 as 255,
  // while 2.56 would not fit. The minor part is read as a whole number, so 1.7 also means 107.
  if (std::sscanf(word.c_str(), "%d.%d%c", &major, &minor, &tail) != 2 || major < 0 || major > 2 || minor < 0 ||
      minor > 99 || 100 * major + minor > 255)
    return r.Fail("the version must be MAJOR.MINOR up to 2.55, not \"" + word + "\"");
  module.Version = uint8_t(100 * major + minor);
  return true;
}

// Fields may come in any order, and a repeated one takes its last value.
bool ParseModuleFields(TLineReader& r, TScenarioStep& s) {
  while (!r.AtEnd()) {
    int field = 0, value = 0;
    if (!r.Choice({"version", "flags", "extra", "errors", "serial"}, field, "the module field")) return false;
    switch (field) {
      case 0: if (!ParseVersion(r, s.Module)) return false; break;
      case 1: if (!r.Number(0, 0xFFFF, value, "the flags", 16)) return false; s.Module.StateFlags = uint16_t(value); break;
      case 2: if (!r.Number(0, 0xFFFF, value, "the extra value", 16)) return false; s.Module.Extra = uint16_t(value); break;
      case 3: if (!r.Number(0, 255, value, "the error count")) return false; s.Module.CanErrors = uint8_t(value); break;
      // The limit is the largest value Number can return through an int.
      default: if (!r.Number(0, 0x7FFFFFFF, value, "the serial number")) return false; s.Module.Serial = uint32_t(value); break;
    }
    // The position in the list of choices becomes the bit in Fields, so the order of that list
    // must agree with the mf flags RunModuleStep tests.
    s.Fields |= 1u << field;
  }
  return true;
}

bool ParseModule(TLineReader& r, TScenarioStep& s) {
  int verb = 0, type = 0, address = 0;
  if (!r.Choice({"add", "set", "remove"}, verb, "the module command") || !ModuleType(r, type) ||
      !ModuleAddress(r, address))
    return false;
  if (type == 0) return r.Fail("type 0 is the panel itself");
  s.Action = verb == 0 ? saModuleAdd : verb == 1 ? saModuleSet : saModuleRemove;
  s.Module.Type = uint8_t(type);
  s.Module.Address = uint8_t(address);
  if (s.Action == saModuleRemove) return r.End();
  return ParseModuleFields(r, s);
}

// "trouble clear", "trouble panel ...", "trouble TYPE ADDRESS ...", then
// "clear" or "code HH "TEXT"".
bool ParseTrouble(TLineReader& r, TScenarioStep& s) {
  std::string word;
  if (!r.Word(word, "the module or \"clear\"")) return false;
  if (word == "clear") {
    s.Action = saTroubleClear;
    // RunTroubleClear takes a negative type as "all modules".
    s.Index = -1;
    return r.End();
  }
  int type = 0, address = 0;
  if (word != "panel") {
    // The word has already been taken from r, so it is read again through a reader of its own,
    // whose error must then be handed over to r.
    TLineReader typeReader({{word, false}}, r.Variant);
    if (!ModuleType(typeReader, type)) return r.Fail(typeReader.Error);
    // The panel has no address: "trouble 0 ..." and "trouble panel ..." both leave type and
    // address at 0.
    if (type != 0 && !ModuleAddress(r, address)) return false;
  }
  int verb = 0;
  if (!r.Choice({"code", "clear"}, verb, "\"code\" or \"clear\"")) return false;
  if (verb == 1) {
    s.Action = saTroubleClear;
    s.Index = type;
    s.Value = address;
    return r.End();
  }
  s.Action = saTrouble;
  int code = 0;
  if (!r.Number(0, 255, code, "the trouble code", 16)) return false;
  s.Trouble = {uint8_t(type), uint8_t(address), uint8_t(code), ""};
  // The text is optional; without it the trouble keeps an empty one.
  if (r.PeekQuoted() && !r.Quoted(s.Trouble.Text, "the trouble text")) return false;
  // HandleTroubleRequest sends three parts of six characters, so more would be lost. The length is
  // taken in Windows-1251, since a Cyrillic letter is two bytes in UTF-8.
  if (Utf8ToCp1251(s.Trouble.Text).size() > 18) return r.Fail("the trouble text is longer than 18 characters");
  return r.End();
}

bool ParseDisplay(TLineReader& r, TScenarioStep& s) {
  s.Action = saDisplay;
  if (!r.PeekQuoted()) {
    std::string word;
    if (!r.Word(word, "two quoted lines or \"default\"")) return false;
    if (word != "default") return r.Fail("expected two quoted lines or \"default\", not \"" + word + "\"");
    // Both lines stay empty, which makes SendDisplay show the panel's own text again; two empty
    // quoted lines do the same.
    return r.End();
  }
  if (!r.Quoted(s.Text1, "the first line") || !r.Quoted(s.Text2, "the second line")) return false;
  for (const std::string* line : {&s.Text1, &s.Text2})
    if (Utf8ToCp1251(*line).size() > DisplayWidth) return r.Fail("a display line is longer than 16 characters");
  return r.End();
}

bool ParseLoop(TLineReader& r, TScenarioStep& s) {
  s.Action = saLoop;
  return r.End();
}

const std::map<std::string, TParser>& Parsers() {
  // Built on the first call and kept, so it does not depend on the order in which static objects
  // are initialised.
  static const std::map<std::string, TParser> parsers = {
      {"wire", ParseWire},
      {"zone", ParseZone},
      {"arm", [](TLineReader& r, TScenarioStep& s) { return ParseArm(r, s, true); }},
      {"disarm", [](TLineReader& r, TScenarioStep& s) { return ParseArm(r, s, false); }},
      {"relay", ParseRelay},
      {"sounder", ParseSounder},
      {"siren", ParseSiren},
      {"power", ParsePower},
      {"tamper", ParseTamper},
      {"status", ParseStatus},
      {"buzzer", ParseBuzzer},
      {"clock", ParseClock},
      {"module", ParseModule},
      {"trouble", ParseTrouble},
      {"display", ParseDisplay},
      {"loop", ParseLoop},
  };
  return parsers;
}

bool ParseTime(const std::string& word, uint64_t& us) {
  // Asking for a digit first keeps out signs, "inf" and "nan", which strtod would accept; a time
  // below one second therefore needs its leading 0, as in 0.5.
  if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])))) return false;
  char* end = nullptr;
  const double seconds = std::strtod(word.c_str(), &end);
  if (*end != 0 || !std::isfinite(seconds) || seconds < 0 || seconds > MaxSeconds) return false;
  // Rounded and not cut, because a decimal fraction may be held slightly too low and would
  // otherwise come out a microsecond early.
  us = uint64_t(std::llround(seconds * 1e6));
  return true;
}

bool ParseLine(const std::string& line, TPanelVariant variant, uint64_t earliestUs, TScenarioStep& step, bool& empty,
               std::string& error) {
  std::vector<TToken> tokens;
  if (!Tokenise(line, tokens, error)) return false;
  // A blank line or one with only a comment succeeds with empty set, and its step is not to be
  // used.
  empty = tokens.empty();
  if (empty) return true;
  if (tokens[0].Quoted || !ParseTime(tokens[0].Text, step.AtUs)) {
    error = "a step begins with its time in seconds, not \"" + tokens[0].Text + "\"";
    return false;
  }
  // RunScenario looks only at the next step, so times must not decrease. Equal times are allowed
  // and run in the order of the lines.
  if (step.AtUs < earliestUs) {
    error = "the time goes back (the step before is at " + std::to_string(double(earliestUs) / 1e6) + " s)";
    return false;
  }
  if (tokens.size() < 2 || tokens[1].Quoted) {
    error = "a step is missing after the time";
    return false;
  }
  const auto parser = Parsers().find(tokens[1].Text);
  if (parser == Parsers().end()) {
    error = "unknown step \"" + tokens[1].Text + "\"";
    return false;
  }
  TLineReader reader({tokens.begin() + 2, tokens.end()}, variant);
  if (!parser->second(reader, step)) {
    error = reader.Error;
    return false;
  }
  // With a round of no length the next loop would be due at once, and RunScenario would never
  // leave its while loop.
  if (step.Action == saLoop && step.AtUs == 0) {
    error = "a loop needs a time after 0";
    return false;
  }
  return true;
}

}  // namespace

bool ParseScenario(const std::string& text, TPanelVariant variant, TScenario& out, std::string& error) {
  TScenario scenario;
  // Any variant other than Fire is parsed as the guard panel.
  scenario.Variant = variant == TPanelVariant::Fire ? TPanelVariant::Fire : TPanelVariant::Guard;
  uint64_t earliest = 0;
  int number = 0;
  // The test includes the end of the text, so a last line without a newline is still read. Empty
  // text counts as one blank line and gives a scenario without steps.
  for (size_t from = 0; from <= text.size();) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    ++number;
    TScenarioStep step;
    step.Line = number;
    bool empty = false;
    std::string reason;
    if (!ParseLine(text.substr(from, to - from), scenario.Variant, earliest, step, empty, reason)) {
      error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    if (!empty) {
      earliest = step.AtUs;
      scenario.Steps.push_back(std::move(step));
    }
    from = to + 1;
  }
  out = std::move(scenario);
  return true;
}

bool LoadScenarioFile(const std::string& path, TPanelVariant variant, TScenario& out, std::string& error) {
  std::string text, reason;
  if (ReadFileBounded(path, MaxScenarioBytes, text, reason) != TReadStatus::Ok) {
    error = path + ": " + reason;
    return false;
  }
  if (!ParseScenario(text, variant, out, reason)) {
    // The messages nest, giving the path, then the line number, then the reason.
    error = path + ": " + reason;
    return false;
  }
  return true;
}
