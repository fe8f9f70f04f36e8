#pragma once
// The event area of a simulated panel's memory (1536 records of 8 bytes at 0x5000)
// in the layouts the program's log reader understands, and plausible events to fill it.
//
// Linear log: header word 0x001C counts the records written and is the next slot;
// when it reaches 1536 it starts again at 0 and word 0x001E becomes 0x0600.
// Circular logs (format word 0x3503 or 0x3603 at 0x0000): the slot after the newest
// record is kept empty (byte 4 = 0xFF), so the oldest record follows the empty slot
// once the log has wrapped.
#include <cstdint>
#include <vector>

#include "model/tarvik.h"
#include "model/tarvikevents.h"
#include "support/datetime.h"

enum TSimLogFormat { slfLinear = 0, slfCircular1 = 1, slfCircular3 = 3 };

constexpr int SimEventSlots = 1536;
constexpr int SimCounterAddress = 0x001C;
constexpr int SimWrapAddress = 0x001E;
constexpr uint16_t SimWrapMarker = 0x0600;

TSimLogFormat EventLogFormatOf(const TImage& memory);
// An empty log of the format: format word, counter and wrap marker set, every slot erased.
void ResetEventArea(TImage& memory, TSimLogFormat format);
// Adds the record as the newest one, in the format the format word gives. A record
// with DateTime 0 or code 0xFF would read as an empty slot and is refused (false).
bool AppendEventRecord(TImage& memory, const TEventRecord& record);

// The packed DateTime of an event record; years outside 2000..2063 are clamped.
uint32_t PackEventTime(TDateTime when);
// count events of the variant, oldest first, the newest dated at
// newest: a power-on followed by short episodes (arming, alarms and their restore,
// mains and battery troubles, programming sessions ...). The same seed gives the
// same events.
std::vector<TEventRecord> GenerateEvents(TPanelVariant variant, int count, TDateTime newest, uint64_t seed);
