#pragma once
// A panel and the program's port on one virtual bus, with helpers that send a
// frame and collect the answers of one command.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/canframe.h"
#include "sim/canbus.h"
#include "sim/panelsim.h"
#include "sim/simport.h"

// Records what it receives with the bus time of arrival, and sends on request.
class TRecorder : public TSimNode {
public:
  struct TArrival {
    uint64_t AtUs;
    TCanFrame Frame;
  };
  std::vector<TArrival> Got;

  void ReceiveFrame(const TCanFrame& frame) override { Got.push_back({Bus()->NowUs(), frame}); }
  using TSimNode::Send;
};

// The frames whose command (identifier without its low 16 bits) is the one given.
std::vector<TCanFrame> Only(const std::vector<TCanFrame>& frames, uint32_t command);

struct TPanelBench {
  explicit TPanelBench(TPanelVariant variant, bool defaults = true);

  // Sends the frame from the port, runs the bus until it is idle and returns the
  // frames received meanwhile.
  std::vector<TCanFrame> Exchange(uint32_t id, std::initializer_list<uint8_t> data);
  // The frames that arrived since the last call.
  std::vector<TCanFrame> Take();
  // Presents the panel's default МАСТЕР key so that it enters programming mode (a
  // blank guard panel is given the key first).
  void EnterProgramming();

  TSimBus Bus;
  TPanelSim Panel;
  TSimPort Port;
};
