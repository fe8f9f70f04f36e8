/*
 * Builds a configuration text in memory, then times parsing it and reading it into a guard panel;
 * the text and the panel are ready before the clock starts.
 */
#include "iniloadbench.h"

#include <chrono>
#include <string>

#include "files/configini.h"
#include "model/tarvikguard.h"

namespace {

std::string WireSections(int sections) {
  std::string ini = "[System]\r\nWireCount=" + std::to_string(sections) + "\r\n";
  // WireIndex wraps: section 256 gives 255, the wire checked after the load, and section 257 gives
  // 0 again.
  for (int n = 1; n <= sections; ++n)
    ini += "[Wire" + std::to_string(n) + "]\r\nWireIndex=" + std::to_string((n - 1) % 256) + "\r\nWireType=1\r\n";
  return ini;
}

}  // namespace

double IniLoadSeconds(int sections) {
  const std::string text = WireSections(sections);
  TTarvikGuard guard;
  guard.NewConfiguration();
  const auto start = std::chrono::steady_clock::now();
  TIniFile ini;
  SetIniBytes(ini, text);
  TIniReader reader(ini, "bench.cfg");
  ReadGuardConfig(reader, guard);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return reader.Result().Ok() && guard.Wires.Find(255, false)->WireType == 1 ? took.count() : -1;
}
