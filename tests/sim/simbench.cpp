#include "simbench.h"

#include <algorithm>

#include "model/tarvikguard.h"
#include "model/tarvikkeycode.h"
#include "model/tarvikutils.h"

TPanelBench::TPanelBench(TPanelVariant variant, bool defaults) : Panel(variant) {
  if (defaults) Panel.LoadDefaults();
  Bus.Attach(Panel);
  Bus.Attach(Port);
}

// Keeps the order of arrival. 0x08430102 matches the command 0x08430000, while a command given
// with low bits set matches nothing.
std::vector<TCanFrame> Only(const std::vector<TCanFrame>& frames, uint32_t command) {
  std::vector<TCanFrame> selected;
  for (const TCanFrame& frame : frames)
    if ((frame.Id & 0xFFFF0000) == command) selected.push_back(frame);
  return selected;
}

std::vector<TCanFrame> TPanelBench::Take() {
  std::vector<TCanFrame> frames;
  TCanFrame frame;
  while (Port.Receive(frame)) frames.push_back(frame);
  return frames;
}

std::vector<TCanFrame> TPanelBench::Exchange(uint32_t id, std::initializer_list<uint8_t> data) {
  Take();
  Port.SendFrame(MakeFrame(id, data));
  // The panel sends a reply's frames a moment apart: the bus is idle for good only
  // when it stays so a while.
  Bus.RunUntilIdle();
  while (Bus.RunFor(1000), !Bus.Idle()) Bus.RunUntilIdle();
  return Take();
}

void TPanelBench::EnterProgramming() {
  uint8_t code[8] = {};
  DigitsToKeyCode(Panel.DefaultMasterKey(), code);
  // A blank guard panel gets the key into its first МАСТЕР slot.
  if (Panel.MasterKey().empty() && Panel.Variant() == TPanelVariant::Guard) Panel.PokeMemory(GuardKeyBase(gklMaster), code, KeyCodeSize);
  if (Panel.Variant() == TPanelVariant::Guard) ScrambleKeyCode(code, Panel.SystemUid());
  code[7] = 2;
  TCanFrame frame = MakeFrame(0x08430000, {});
  frame.Len = 8;
  std::copy(code, code + 8, frame.Data.begin());
  Port.SendFrame(frame);
  Bus.RunUntilIdle();
  Take();
}
