#include "model/requestqueue.h"

#include <charconv>

std::string QueueName(const std::string& line) {
  const auto star = line.find('*');
  return star == std::string::npos ? std::string() : line.substr(0, star);
}

std::string QueueValue(const std::string& line) {
  const auto star = line.find('*');
  return star == std::string::npos ? std::string() : line.substr(star + 1);
}

bool HasQueueName(std::string_view line, std::string_view name) {
  const auto star = line.find('*');
  return star == std::string_view::npos ? name.empty() : line.substr(0, star) == name;
}

int QueueNumber(const std::string& text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Requiring the whole text to be used turns "12x" into 0 rather than 12; overflow gives 0 too,
  // while "-5" stays -5.
  return ec == std::errc() && ptr == end ? value : 0;
}

std::string ItemLine(int address, int count) {
  return std::to_string(address) + "*" + std::to_string(count);
}

std::string StageLine(int size, const std::string& text) {
  return "Stage" + std::to_string(size) + "*" + text;
}
