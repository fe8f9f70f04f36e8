// Event records of any content decoded into the journal's texts for both variants
// and for a store without a panel or variant.
#include "model/tarvikeventtext.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The texts only read the panel objects (their model and module type names), so
  // both are made once.
  static TTarvikGuard guard;
  static TTarvikFire fire;
  TTarvikEventsLog bare;
  // Any byte, not only the named variants: the texts of an unknown one are empty.
  bare.Variant = static_cast<TPanelVariant>(size > 0 ? data[0] : 0);
  for (size_t at = 1; at + 8 <= size; at += 8) {
    const TEventRecord record = TEventRecord::FromBytes(data + at);
    for (const TTarvikEventsLog* log : {&guard.EventsLog, &fire.EventsLog, &bare}) {
      EventLine(*log, record);
      EventTypeName(record.Code);
      ModuleText(*log, record.ModuleType);
      if (EventTypeOf(*log, record.Code, record.Param) >= EventTypeCount) std::abort();
    }
  }
  return 0;
}
