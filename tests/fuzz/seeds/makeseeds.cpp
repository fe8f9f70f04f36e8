// Writes the seed inputs of the fuzz targets, one folder per target, from what the
// program itself makes: configuration archives, key files and memory dumps of a
// simulated panel of each variant (event logs of every layout, fresh and wrapped),
// the frames that panel sends during a configuration read and an event log read,
// those frames as adapter packets and as text lines, key reader lines, firmware files
// of the simulated modules, the simulated panel's demo scenarios and the element
// tables of its configuration.
// scripts/fuzz-seeds.sh keeps them in tests/fuzz/corpus.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/configarchive.h"
#include "files/configfile.h"
#include "files/elementtables.h"
#include "firmware/fwfile.h"
#include "files/tablefiles.h"
#include "logger/loggersettings.h"
#include "sim/panelrig.h"
#include "sim/panelsimevents.h"
#include "sim/scenario.h"
#include "sim/simfirmware.h"
#include "sim/simkeyreader.h"
#include "support/fenrapacket.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::string;

fs::path Root;

void Put(const std::string& target, const std::string& name, const TBytes& bytes) {
  fs::create_directories(Root / target);
  if (FILE* file = std::fopen((Root / target / name).c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

TBytes FileBytes(const fs::path& path) {
  TBytes bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) bytes += char(c);
    std::fclose(file);
  }
  return bytes;
}

TBytes Char(int value) { return TBytes(1, char(value)); }

// Frames as the dispatch and detector targets take them: identifier (4 bytes,
// little-endian), length, 8 data bytes; at most limit frames.
TBytes FrameRecords(const std::vector<TCanFrame>& frames, size_t limit) {
  TBytes bytes;
  for (size_t i = 0; i < frames.size() && i < limit; ++i) {
    uint8_t record[13]{};
    std::memcpy(record, &frames[i].Id, 4);
    record[4] = frames[i].Len;
    std::memcpy(record + 5, frames[i].Data.data(), 8);
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  return bytes;
}

TFenraPayload PayloadOf(const TCanFrame& frame) { return FramePayload(frame.Id, frame.Data.data(), frame.Len); }

// The adapter byte stream of the frames, after a read size byte.
TBytes AdapterStream(const std::vector<TCanFrame>& frames, size_t limit, uint8_t pieceByte) {
  std::vector<uint8_t> stream;
  for (size_t i = 0; i < frames.size() && i < limit; ++i) {
    const TFenraPayload payload = PayloadOf(frames[i]);
    AppendPacket(stream, payload.data(), payload.size());
  }
  return Char(pieceByte) + TBytes(stream.begin(), stream.end());
}

// The receive path target's pieces: control 1 (a payload to be framed), its length,
// the payload; one noise piece and one with a spoiled checksum among them.
TBytes ReceivePieces(const std::vector<TCanFrame>& frames, size_t limit) {
  TBytes bytes = Char(0) + Char(3) + "\x10\x10\x02";
  for (size_t i = 0; i < frames.size() && i < limit; ++i) {
    const TFenraPayload payload = PayloadOf(frames[i]);
    bytes += Char(i == 2 ? 2 : 1) + Char(payload.size()) + TBytes(payload.data(), payload.data() + payload.size());
  }
  return bytes;
}

std::string Hex(const uint8_t* bytes, size_t count, bool upper = true) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, upper ? "%02X" : "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

// A frame in the two text forms of a traffic log the decoder reads.
void PutFrameTexts(const std::string& variant, const std::vector<TCanFrame>& frames) {
  for (size_t i = 0; i < frames.size() && i < 6; ++i) {
    char id[9];
    std::snprintf(id, sizeof id, "%08X", frames[i].Id);
    const std::string plain = std::string(id) + "#" + Hex(frames[i].Data.data(), frames[i].Len);
    Put("fuzz_frametext", variant + "-plain-" + std::to_string(i), plain);
    Put("fuzz_frametext", variant + "-candump-" + std::to_string(i), "(1700000000.1234" + std::to_string(i) + "0) can0 " + plain);
  }
}

TBytes Dump(TPanelSim& sim, TSimLogFormat format, int events) {
  sim.FillEventLog(format, events, 7);
  return TBytes(sim.Memory().begin(), sim.Memory().end());
}

void PutDumps(const std::string& variant, int variantByte, TPanelSim& sim) {
  struct TLayout {
    const char* Name;
    TSimLogFormat Format;
    int Events;
  };
  const TLayout layouts[] = {{"linear", slfLinear, 40},
                             {"linear-wrapped", slfLinear, 2000},
                             {"circular1-wrapped", slfCircular1, 1700},
                             {"circular3", slfCircular3, 60}};
  for (const TLayout& layout : layouts) {
    const TBytes dump = Dump(sim, layout.Format, layout.Events);
    Put("fuzz_dump", variant + "-" + layout.Name + ".bin", dump);
    if (layout.Format == slfLinear && layout.Events == 40) Put("fuzz_imageroundtrip", variant, Char(variantByte) + dump);
  }
}

void PutEventRecords(const std::string& name, TPanelVariant variant) {
  TBytes bytes = Char(VariantNumber(variant));
  for (const TEventRecord& record : GenerateEvents(variant, 64, 46000.5, 3)) {
    uint8_t raw[8];
    record.ToBytes(raw);
    bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
  }
  Put("fuzz_eventtext", name, bytes);
}

// The configuration text with only the first three and the last section of each
// numbered kind (the loaders take the rest as defaults): every kind of section and
// value in a few kilobytes, so that the fuzzer's inputs stay small and fast.
std::string FewSections(const std::string& ini) {
  std::string kept, kind;
  std::vector<std::string> sections(1);
  for (size_t at = 0; at < ini.size();) {
    const size_t end = std::min(ini.find('\n', at), ini.size());
    const std::string line = ini.substr(at, end - at + 1);
    if (line[0] == '[') sections.emplace_back();
    sections.back() += line;
    at = end + 1;
  }
  const auto kindOf = [](const std::string& section) {
    const size_t close = section.find(']');
    std::string name = section.substr(0, close == std::string::npos ? 0 : close);
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    return name;
  };
  int ofKind = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::string name = kindOf(sections[i]);
    ofKind = name == kind ? ofKind + 1 : 1;
    kind = name;
    const bool lastOfKind = i + 1 == sections.size() || kindOf(sections[i + 1]) != name;
    if (ofKind <= 3 || lastOfKind) kept += sections[i];
  }
  return kept;
}

void PutConfiguration(const std::string& variant, int variantByte, TTarvik& panel, const fs::path& scratch) {
  const bool guard = panel.Variant == TPanelVariant::Guard;
  const fs::path cfg = scratch / (variant + ".cfg");
  if (!(guard ? SaveGuardConfig(&panel, cfg) : SaveFireConfig(&panel, cfg)).Ok()) return;
  std::string whole;
  const char* entry = guard ? "tarvik.ini" : "tarvikf.ini";
  if (!ReadSingleEntryArchive(cfg, entry, whole).Ok()) return;
  const std::string ini = FewSections(whole);
  const fs::path few = scratch / (variant + "-few.cfg");
  if (!WriteSingleEntryArchive(few, entry, ini).Ok()) return;
  Put("fuzz_archive", variant + ".cfg", FileBytes(few));
  Put("fuzz_configini", variant + ".ini", ini);
  Put("fuzz_cfgentry", variant, Char(variantByte) + ini);
  Put("fuzz_archiveroundtrip", variant, Char(variantByte) + ini);
  for (const TElementTable& table : ElementTables(panel)) Put("fuzz_tablecsv", variant + "-" + table.Name + ".csv", TableCsvText(table));
  if (!guard) return;
  const fs::path keys = scratch / "guard.keys";
  if (SaveKeys(&panel, keys).Ok()) Put("fuzz_keyfile", "guard.keys", FileBytes(keys));
}

// A read of the configuration and of the event log from the simulated panel with its
// default content, recording every frame the panel sends.
void PutPanelSeeds(TPanelVariant panelVariant, const fs::path& scratch) {
  const bool guard = panelVariant == TPanelVariant::Guard;
  const std::string variant = guard ? "guard" : "fire";
  // The round-trip and archive targets pick the guard variant by an even first byte.
  const int variantByte = guard ? 0 : 1;
  TPanelRig rig(panelVariant);
  std::vector<TCanFrame> configFrames, logFrames;
  std::vector<TCanFrame>* recording = &configFrames;
  rig.OnReceived = [&](const TCanFrame& frame) { recording->push_back(frame); };
  if (!rig.Synchronise() || !rig.Authorise()) return;
  configFrames.clear();
  if (!rig.ReadConfiguration()) return;
  recording = &logFrames;
  rig.ReadEventLog();
  rig.OnReceived = nullptr;

  // The dispatch target takes inputs up to the run's 64 KiB length limit.
  Put("fuzz_dispatch", variant + "-config-read", FrameRecords(configFrames, 5000));
  Put("fuzz_dispatch", variant + "-events-read", FrameRecords(logFrames, 5000));
  Put("fuzz_detect", variant + "-status", FrameRecords(configFrames, 1));
  Put("fuzz_packet", variant + "-whole", AdapterStream(configFrames, 300, 63));
  Put("fuzz_packet", variant + "-pieces", AdapterStream(logFrames, 300, 6));
  Put("fuzz_adapterrx", variant, ReceivePieces(configFrames, 200));
  PutFrameTexts(variant, configFrames);
  PutConfiguration(variant, variantByte, *rig.Panel, scratch);
  PutDumps(variant, variantByte, rig.Sim);
  PutEventRecords(variant, panelVariant);
}

void PutKeyReaderLines() {
  TSimKeyReader reader;
  reader.Touch({0x01, 0x5B, 0xD7, 0xC3, 0x19, 0x00, 0x00});
  reader.Touch({0x01, 0x3E, 0x4C, 0x2A, 0x17, 0x00, 0x00});
  std::vector<uint8_t> bytes(reader.HostAvailable());
  bytes.resize(reader.HostRead(bytes.data(), bytes.size()));
  Put("fuzz_keyreader", "two-keys", Char(4) + TBytes(bytes.begin(), bytes.end()));
}

void PutFirmware() {
  TSimFirmware pages = SimFirmwarePages(3, 0, 3);
  const std::vector<uint8_t> plain = BuildSimFirmware(pages);
  Put("fuzz_firmware", "pages.enc", TBytes(plain.begin(), plain.end()));
  pages.Records.push_back({1, 4, 9});
  const std::vector<uint8_t> ranged = BuildSimFirmware(pages);
  Put("fuzz_firmware", "pages-and-range.enc", TBytes(ranged.begin(), ranged.end()));
}

// Inputs of the firmware builder target (fwbuilder.h): version, hardware code byte,
// then per record its kind, page and length (or last page), a data payload from the
// bytes that follow.
TBytes BuilderRecord(uint8_t kind, uint8_t pageChoice, const TBytes& rest) { return Char(kind) + Char(pageChoice) + rest; }

void PutFirmwareBuilderSeeds() {
  const TBytes header = TBytes("\x00\x03\x01\x00", 4) + Char(2);
  const TSimFirmware sim = SimFirmwarePages(2, 0, 2);
  TBytes pages = header;
  for (uint32_t page = 0; page < 3; ++page) {
    const std::vector<uint8_t> data = SimFirmwarePage(sim, page, FwPageSize);
    pages += BuilderRecord(0, uint8_t(page), Char(0x40)) + TBytes(data.begin(), data.end());
  }
  Put("fuzz_firmwarebuilt", "three-pages", pages);
  // Data pages 4 and 6 of 16 bytes around a range 5..5.
  Put("fuzz_firmwarebuilt", "pages-and-range",
      header + BuilderRecord(0, 4, Char(0x10)) + TBytes(16, '\x5A') + BuilderRecord(1, 5, Char(5)) +
          BuilderRecord(0, 6, Char(0x10)) + TBytes(16, '\xA5'));
  // A record of another kind, a range from page -1 and a page without bytes.
  Put("fuzz_firmwarebuilt", "other-kinds",
      header + BuilderRecord(0, 0, Char(0x08)) + TBytes(8, '\x11') + BuilderRecord(7, 1, TBytes(4, '\0')) +
          BuilderRecord(1, 0x80, Char(0xFF) + Char(2)) + BuilderRecord(0, 3, Char(0)));
}

// Inputs of the updater target: variant, module type, the modules, the file's pages,
// the start, then rounds of every module answering, four seconds passing (past the
// repeat of a request) and a poll, enough to complete the update.
void PutFirmwareUpdaterSeeds() {
  struct TUpdate {
    const char* Name;
    uint8_t Variant, TypeByte;
    TBytes Modules, File;
    uint8_t Start;
  };
  const TUpdate updates[] = {
      {"guard-two-modules-all", 1, 1, Char(1) + Char(0) + Char(0) + Char(0) + Char(1), Char(0) + Char(1) + Char(0) + Char(0xFF), 0x80},
      {"fire-one-module-short-page-and-range", 0, 4, Char(0) + Char(0) + Char(2), Char(2) + Char(2) + Char(0x81) + Char(3), 0x03},
  };
  for (const TUpdate& update : updates) {
    TBytes bytes = Char(update.Variant) + Char(update.TypeByte) + update.Modules + update.File + Char(update.Start);
    for (int round = 0; round < 40; ++round) bytes += TBytes("\x04\x01\x04\x02", 4);
    Put("fuzz_fwupdater", update.Name, bytes);
  }
}

void PutScenarios() {
  Put("fuzz_scenario", "guard-demo", DemoScenarioText(TPanelVariant::Guard));
  Put("fuzz_scenario", "fire-demo", DemoScenarioText(TPanelVariant::Fire));
}

void PutLoggerSettings() {
  const TLoggerSettings defaults;
  Put("fuzz_loggersettings", "logger.ini",
      "FILE=tarvik\r\nFORMAT=" + defaults.TimeFormat +
          "\r\nSYSLOG=127.0.0.1\r\nAPPNAME=tarvik\r\nHOSTNAME=desk\r\nWRAPCOUNT=5\r\nLOGLEVEL=7\r\n");
  const double moment = 46000.5;
  Put("fuzz_logtime", "default", TBytes(reinterpret_cast<const char*>(&moment), sizeof moment) + defaults.TimeFormat);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  Root = argv[1];
  const fs::path scratch = fs::temp_directory_path() / ("tarvik-seeds-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  PutPanelSeeds(TPanelVariant::Guard, scratch);
  PutPanelSeeds(TPanelVariant::Fire, scratch);
  PutKeyReaderLines();
  PutFirmware();
  PutFirmwareBuilderSeeds();
  PutFirmwareUpdaterSeeds();
  PutLoggerSettings();
  PutScenarios();
  fs::remove_all(scratch);
  return 0;
}
