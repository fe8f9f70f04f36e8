#include "simpanel/keyreaderside.h"

#include <cstdio>
#include <iostream>

#include "model/tarvikutils.h"

TKeyReaderSide::TKeyReaderSide()
    : Bridge([this](const std::function<void(TByteDeviceModel&)>& f) {
        std::lock_guard guard(Lock);
        f(Reader);
      }) {}

TKeyReaderSide::~TKeyReaderSide() {
  if (Stream.joinable()) Stream.join();
}

bool TKeyReaderSide::Open(const std::string& path, bool listen, std::string& error) {
  return Bridge.Open(path, listen, error);
}

void TKeyReaderSide::Start(const std::atomic<bool>& stop) {
  Stream = std::thread([this, &stop] {
    std::string error;
    if (!Bridge.Run(stop, error)) std::fprintf(stderr, "tarvik-sim-panel: key reader: %s\n", error.c_str());
  });
  // Standard input may stay open for ever: its reader is left to end with the program.
  std::thread([this] {
    for (std::string line; std::getline(std::cin, line);)
      if (!Touch(line)) std::fprintf(stderr, "tarvik-sim-panel: not a key code: %s\n", line.c_str());
  }).detach();
}

bool TKeyReaderSide::Touch(const std::string& digits) {
  if (digits.empty() || digits.size() > KeyCodeDigitsMax ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  TKeyCode code{};
  DigitsToKeyCode(digits, code.data());
  std::lock_guard guard(Lock);
  Reader.Touch(code);
  return true;
}
