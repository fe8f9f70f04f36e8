#pragma once
// The simulated key reader behind its own socket, for an emulated FTDI chip as the
// Fenra adapter's: each line of standard input that is a key code (1 to 14 hex digits)
// is touched on the reader, so a trainer can present keys to the program by typing them.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "sim/simkeyreader.h"
#include "simpanel/streambridge.h"

class TKeyReaderSide {
public:
  TKeyReaderSide();
  ~TKeyReaderSide();
  TKeyReaderSide(const TKeyReaderSide&) = delete;
  TKeyReaderSide& operator=(const TKeyReaderSide&) = delete;

  bool Open(const std::string& path, bool listen, std::string& error);
  // Carries the reader's stream and reads standard input, each on its own thread,
  // until stop is set or the stream ends.
  void Start(const std::atomic<bool>& stop);
  // Touches the key of these digits; false when they are not a key code.
  bool Touch(const std::string& digits);

private:
  std::mutex Lock;
  TSimKeyReader Reader;
  TStreamBridge Bridge;
  std::thread Stream;
};
