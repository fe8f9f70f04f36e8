#include "sim/simfaults.h"

#include <algorithm>
#include <cstring>

namespace {

// The right margin of the fault list in the --help texts.
constexpr size_t HelpWidth = 90;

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

// The words of text after a first prefix, broken before the margin onto lines that
// start with the second prefix.
std::string WrapWords(const std::string& text, const std::string& first, const std::string& rest) {
  std::string result = first;
  size_t lineStart = 0;
  size_t start = 0;
  bool lineEmpty = true;
  while (start < text.size()) {
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    if (!lineEmpty && result.size() - lineStart + 1 + word.size() > HelpWidth) {
      result += "\n";
      lineStart = result.size();
      result += rest;
      lineEmpty = true;
    }
    result += (lineEmpty ? "" : " ") + word;
    lineEmpty = false;
    start = end + 1;
  }
  return result + "\n";
}

}  // namespace

std::string KnownSimFaults() {
  std::string names;
  for (const TSimFaultInfo& info : FaultTable) names += std::string(names.empty() ? "" : ", ") + info.Name;
  return names;
}

// Two columns, the names padded to one width, rather than "name: text": a list laid
// out like an option table stays one entry per fault when help2man makes the --help
// text into a manual page, where indented lines of one depth run into one paragraph.
std::string SimFaultHelp(const std::string& indent) {
  size_t nameWidth = 0;
  for (const TSimFaultInfo& info : FaultTable) nameWidth = std::max(nameWidth, std::strlen(info.Name));
  const std::string column(indent.size() + nameWidth + 2, ' ');
  std::string text;
  for (const TSimFaultInfo& info : FaultTable) {
    std::string name = indent + info.Name;
    name.resize(column.size(), ' ');
    text += WrapWords(info.Help, name, column);
  }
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
