/*
 * Turns a comma-separated list of fault names into a bit set, and prints the same names as a list
 * or as help text. One table feeds all three functions, so the parser, its error message and the
 * help agree on which names exist. An unknown name ends parsing at once.
 */
#include "sim/simfaults.h"

namespace {

struct TSimFaultInfo {
  TSimFault Fault;
  const char* Name;
  const char* Help;
};

// One row per TSimFault bit, in bit order, which the name list and the help reproduce; a fault
// needs a row here to be chosen by name.
constexpr TSimFaultInfo FaultTable[] = {
    {sfSilentRead, "silent-read", "the panel stops answering after the first reply of a read"},
    {sfSilentWrite, "silent-write", "the panel stops answering after the first fill of a write"},
    {sfLoseCrc, "lose-crc", "the CRC reply that ends a transfer never comes"},
    {sfCrcMismatch, "crc-mismatch", "the CRC reply carries a wrong CRC"},
    {sfRefuseWrite, "refuse-write", "the panel refuses the write (write result 1)"},
    {sfEraseError, "erase-error", "the panel fails to erase its memory (write result 2)"},
    {sfStatusBeforeKey, "status-before-key", "the status with the programming bit comes before the key report"},
    {sfWrongVariant, "wrong-variant", "the panel reports the other variant"},
    {sfAdapterChecksum, "adapter-checksum",
     "part-way through a read, a few of the adapter's packets carry a wrong checksum"},
    {sfAdapterNoise, "adapter-noise",
     "part-way through a read, stray bytes come between and inside the adapter's packets"},
    {sfUnplugRead, "unplug-read", "the adapter is pulled out part-way through a read"},
    {sfUnplugWrite, "unplug-write", "the adapter is pulled out part-way through a write"},
    {sfRestartRead, "restart-read", "the panel restarts part-way through a read"},
    {sfRestartWrite, "restart-write", "the panel restarts part-way through a write"},
};

}  // namespace

std::string KnownSimFaults() {
  std::string names;
  for (const TSimFaultInfo& info : FaultTable) names += std::string(names.empty() ? "" : ", ") + info.Name;
  return names;
}

std::string SimFaultHelp(const std::string& indent) {
  std::string text;
  for (const TSimFaultInfo& info : FaultTable) text += indent + info.Name + ": " + info.Help + "\n";
  return text;
}

// On failure faults still holds the bits of the names before the bad one, so use it only after
// true.
bool ParseSimFaults(const std::string& list, TSimFaults& faults, std::string& error) {
  faults = 0;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    // Names match exactly, without trimming: "lose-crc, silent-read" fails on " silent-read". A
    // trailing comma leaves an empty name, which matches no row.
    const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const TSimFaultInfo* found = nullptr;
    for (const TSimFaultInfo& info : FaultTable)
      if (name == info.Name) found = &info;
    if (!found) {
      error = "unknown simulated fault \"" + name + "\" (known: " + KnownSimFaults() + ")";
      return false;
    }
    // "silent-read,lose-crc" gives 1 | 4 = 5; repeating a name changes nothing.
    faults |= found->Fault;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}
