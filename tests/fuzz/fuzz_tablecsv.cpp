// Any bytes read as an element table file of each kind of both variants: the parser
// reads within the text, and a table it accepts holds only values its columns take,
// for every element of the kind.
#include <cstdlib>
#include <string>

#include "files/tablefiles.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static TTarvikGuard guard;
  static TTarvikFire fire;
  // The panel objects are never changed, so their tables are made once. A parse that
  // refuses the text leaves its table as it was; one that takes it fills the table,
  // which is then made as it was again for the next input.
  static const std::vector<TElementTable> pristine[] = {ElementTables(guard), ElementTables(fire)};
  static std::vector<TElementTable> tables[] = {pristine[0], pristine[1]};
  for (int variant = 0; variant < 2; ++variant) {
    TTarvik& panel = variant == 0 ? static_cast<TTarvik&>(guard) : static_cast<TTarvik&>(fire);
    for (size_t kind = 0; kind < tables[variant].size(); ++kind) {
      TElementTable& table = tables[variant][kind];
      const size_t rows = table.Rows.size();
      if (!ParseTableCsv(panel.ConfigVariant(), table.Name + ".csv", text, table).empty()) continue;
      if (table.Rows.size() != rows) std::abort();
      for (const TTableRow& row : table.Rows)
        for (size_t c = size_t(table.IdColumns); c < table.Columns.size(); ++c)
          if (!CheckValue(table.Columns[c], row[c]).empty()) std::abort();
      table.Rows = pristine[variant][kind].Rows;
    }
  }
  return 0;
}
