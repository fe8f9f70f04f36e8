// Memory dumps of any content and size: decoded, their event log (linear, circular,
// wrapped or damaged) parsed into records and texts, the configuration re-encoded.
#include "model/tarvikeventtext.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "fuzzfile.h"

namespace {

void Load(TTarvik& panel, const std::string& path) {
  panel.NewConfiguration();
  panel.LoadDump(path);
  const TTarvikEventsLog& log = panel.EventsLog;
  if (log.Events.size() > size_t(log.Capacity)) std::abort();
  for (const TEventRecord& record : log.Events) EventLine(log, record);
  panel.EncodeForWrite();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzInputFile(".bin", data, size);
  TTarvikGuard guard;
  Load(guard, path);
  TTarvikFire fire;
  Load(fire, path);
  std::remove(path.c_str());
  return 0;
}
