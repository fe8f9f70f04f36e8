#pragma once
// A readable summary of a configuration: object details, module addresses, the
// elements that differ from a new configuration, and the CRC16 of what a write leaves.
#include <string>

class TTarvik;

// Encodes the configuration for writing to compute the CRC, so call it last.
std::string ConfigurationSummary(TTarvik& panel);
