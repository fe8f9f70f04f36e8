/*
 * Turns durations, bytes and the exception being handled into display text, and extracts hex
 * numbers or chosen characters from strings. The functions keep no state between calls.
 * ExceptionText starts from the current exception, so it gives empty text outside a handler; it
 * follows nested exceptions through Describe, outermost first.
 */
#include "support/rfutils.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// value must be below 100, or the first character would lie past '9'.
std::string TwoDigits(uint32_t value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter. When it fails, the
  // raw type name is used.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ExceptionEntry(const std::exception& e) {
  char address[16];
  // Keeps the low 32 bits of the address, so the text is eight digits and fits the buffer.
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(&e) & 0xFFFFFFFFu));
  return Demangled(typeid(e)) + "($" + address + "): " + e.what();
}

// Describes the exception held by p and returns the one it nests, if any.
// An exception of a type not derived from std::exception is named by its type alone.
std::exception_ptr Describe(const std::exception_ptr& p, std::string& entry) {
  try {
    std::rethrow_exception(p);
  } catch (const std::exception& e) {
    entry = ExceptionEntry(e);
    // The nested pointer is taken directly: rethrowing an empty one would terminate.
    if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) return nested->nested_ptr();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    entry = type ? Demangled(*type) : std::string("unknown exception");
  }
  return nullptr;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DurationText(uint32_t seconds) {
  const uint32_t days = seconds / 86400;
  if (days == 1) return "1 сутки";
  if (days > 1) return std::to_string(days) + " суток";
  // seconds is below 86400 here, so the hours stay within 23: 3725 gives "01:02:05".
  return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

void AppendHexByte(std::string& out, uint8_t byte) {
  out += HexDigits[byte >> 4];
  out += HexDigits[byte & 0x0F];
}

std::string HexDump(const uint8_t* bytes, size_t count) {
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    AppendHexByte(text, bytes[i]);
  }
  return text + "]";
}

std::string HexDumpOfText(const std::string& text) {
  return HexDump(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string ExceptionText() {
  std::string text;
  for (std::exception_ptr p = std::current_exception(); p;) {
    std::string entry;
    // A null result, from an exception that nests nothing, ends the loop.
    p = Describe(p, entry);
    if (!text.empty()) text += "; \r\n";
    text += entry;
  }
  return text;
}

// Reads from the right and skips characters that are not hex digits, so "1A-2" gives 0x1A2, or
// 418. Only the last 16 digits count, no digits give 0, and 16 digits with the top bit set give a
// negative number.
int64_t HexToInt64(const std::string& text) {
  uint64_t value = 0;
  int digits = 0;
  for (size_t i = text.size(); i > 0 && digits < 16; --i) {
    const int digit = HexValue(text[i - 1]);
    if (digit < 0) continue;
    value |= static_cast<uint64_t>(digit) << (4 * digits);
    ++digits;
  }
  return static_cast<int64_t>(value);
}

// Matches single bytes, so a multi-byte UTF-8 character in allowed would have its bytes matched
// separately.
std::string KeepChars(const std::string& text, const std::string& allowed) {
  std::string kept;
  for (const char c : text)
    if (allowed.find(c) != std::string::npos) kept += c;
  return kept;
}

std::string DigitsOnly(const std::string& text) { return KeepChars(text, "0123456789"); }
