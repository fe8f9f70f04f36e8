#pragma once
// The bit stream of an extended CAN data frame, for timing the simulated bus.
#include <cstdint>

#include "model/canframe.h"

// Bits of one frame on the wire: SOF to CRC with stuff bits, then CRC delimiter,
// ACK slot and delimiter, end of frame and interframe space. A length above 8
// counts as 8.
int CanFrameBits(const TCanFrame& frame);
// Stuff bits inserted in the SOF..CRC part of that frame.
int CanStuffBits(const TCanFrame& frame);
