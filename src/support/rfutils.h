#pragma once
// Small text helpers shared by the panel object, the adapter driver and the loggers.
#include <cstddef>
#include <cstdint>
#include <string>

// 3725 -> "01:02:05"; whole days as "1 сутки" / "N суток".
std::string DurationText(uint32_t seconds);
// Two upper-case hex digits of byte appended to out.
void AppendHexByte(std::string& out, uint8_t byte);
// "[10 02 AB]"; "[]" for no bytes.
std::string HexDump(const uint8_t* bytes, size_t count);
std::string HexDumpOfText(const std::string& text);
// The exception being handled (and those it nests), most recent first; empty outside a handler.
std::string ExceptionText();
// Hex digits read from the right, anything else skipped, at most 16 digits.
int64_t HexToInt64(const std::string& text);
std::string KeepChars(const std::string& text, const std::string& allowed);
std::string DigitsOnly(const std::string& text);
