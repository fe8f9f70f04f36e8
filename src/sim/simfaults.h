#pragma once
// Faults the simulated installation can be switched to, so that a trainee (and a test
// from outside) meets a misbehaving panel or adapter: both programs take them as
// "--sim-fault NAME[,NAME...]" in simulated mode.
#include <cstdint>
#include <string>

enum TSimFault : uint32_t {
  sfSilentRead = 1u << 0,      // after the first reply of a memory read, no more transfer replies
  sfSilentWrite = 1u << 1,     // after the first fill of a write, no more transfer replies
  sfLoseCrc = 1u << 2,         // the CRC reply never comes
  sfCrcMismatch = 1u << 3,     // the CRC reply carries a wrong CRC
  sfRefuseWrite = 1u << 4,     // every fill is answered with write result 1 (not authorised)
  sfEraseError = 1u << 5,      // every fill is answered with write result 2 (erase error)
  sfStatusBeforeKey = 1u << 6, // a МАСТЕР key's status (programming bit set) goes out before its key report
  sfWrongVariant = 1u << 7,    // the status reports the other variant
  // Part-way through a transfer (TPanelSim::OnMidTransfer), outside the panel:
  sfAdapterChecksum = 1u << 8,  // in a read, the next few packets from the adapter carry a wrong checksum
  sfAdapterNoise = 1u << 9,     // in a read, stray bytes come between and inside the adapter's next packets
  sfUnplugRead = 1u << 10,      // in a read, the adapter is pulled out
  sfUnplugWrite = 1u << 11,     // in a write, the adapter is pulled out
  // Part-way through a transfer, the panel itself:
  sfRestartRead = 1u << 12,     // in a read, the panel restarts: its session ends and it starts anew
  sfRestartWrite = 1u << 13,    // in a write, the panel restarts
};

// A set of faults, one bit each.
using TSimFaults = uint32_t;

// Parses a comma-separated list of fault names; false with a message that lists the
// known names for an unknown or empty one.
bool ParseSimFaults(const std::string& list, TSimFaults& faults, std::string& error);
// The known names, comma-separated, in their order above.
std::string KnownSimFaults();
// One entry per fault after the indent, for --help texts: its name and, in a column
// of its own, what the panel then does (a long text goes on under that column).
std::string SimFaultHelp(const std::string& indent = "  ");
