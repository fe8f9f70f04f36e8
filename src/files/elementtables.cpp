// The element kinds of both variants as tables. Each column after the element's index
// is one of the element's settings (model/elementsettings.h), read and written through
// the setting its key names, so one description serves reading, checking and storing.
#include "files/elementtables.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <type_traits>

#include "model/elementsettings.h"
#include "model/tarvikeditvalues.h"
#include "model/tarvikfire.h"
#include "model/tarvikfireedit.h"
#include "model/tarvikguard.h"
#include "model/tarvikitems.h"

namespace {

// A column of the element's settings: the setting it reads and writes is the one its
// key names.
template <class T>
struct TColumnDef {
  TTableColumn Column;
  // RowOf and StoreRow use this pointer without a null test, so the key of each settings column
  // has to name a setting of T.
  const TSetting<T>* Setting;
};

template <class T>
TColumnDef<T> SettingColumn(TTableColumn column) {
  const TSetting<T>* setting = SettingNamed<T>(column.Key);
  return {std::move(column), setting};
}

// The columns of a kind: the element's index first, then its settings in column order.
template <class T>
struct TDefs {
  TTableColumn Index;
  // The index column is kept apart, so table column c belongs to Settings[c - 1].
  std::vector<TColumnDef<T>> Settings;

  TDefs(TTableColumn index, std::initializer_list<TTableColumn> settings) : Index(std::move(index)) {
    for (const TTableColumn& column : settings) Settings.push_back(SettingColumn<T>(column));
  }
};

bool ParseNumber(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be used up: "12x" fails although value has already become 12, so callers
  // must not rely on value after a false result. A leading space or plus sign and a number too
  // large for int fail too.
  return ec == std::errc() && ptr == end && !text.empty();
}

int NumberOr0(const std::string& text) {
  int value = 0;
  return ParseNumber(text, value) ? value : 0;
}

std::string UpperCase(std::string text) {
  // The character is taken as unsigned because toupper is undefined for the negative values a
  // plain char may have.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

bool IsHex(const std::string& text) {
  // An empty text passes, as there is no digit to object to; CheckValue therefore tests the length
  // as well.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

template <class T>
std::string StoredValue(const T& element, const TSetting<T>& setting) {
  // Visit hands over the place of the setting in the element, and the type of the value found
  // there picks the text form. The lambda names its return type so that all branches agree on one.
  // Bytes and flags both go through int, so a flag reads "1" or "0".
  return setting.Visit([&element](const auto& place) -> std::string {
    const auto& value = SettingValue(element, place);
    using V = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<V, std::string>) return value;
    else if constexpr (std::is_same_v<V, TWireSet>) return SetToHex(value);
    else return std::to_string(int(value));
  });
}

template <class T>
void StoreValue(T& element, const TSetting<T>& setting, const std::string& text) {
  // The reverse of StoredValue, with the same choice by type. Nothing is checked here: a text that
  // is no number is stored as 0, so a row should pass CheckValue before it gets this far.
  setting.Visit([&element, &text](const auto& place) {
    using V = std::decay_t<decltype(SettingValue(element, place))>;
    if constexpr (std::is_same_v<V, std::string>) SetSettingValue(element, place, UpperCase(text));
    else if constexpr (std::is_same_v<V, TWireSet>) SetSettingValue(element, place, HexToSet(text));
    else SetSettingValue(element, place, NumberOr0(text));
  });
}

template <class T>
TTableRow RowOf(const T& element, const TDefs<T>& defs) {
  TTableRow row = {std::to_string(element.Index)};
  for (const auto& def : defs.Settings) row.push_back(StoredValue(element, *def.Setting));
  return row;
}

// The id columns are the element's own, found by them: only the columns after them are stored.
template <class T>
void StoreRow(T& element, const TDefs<T>& defs, const TTableRow& row, int idColumns) {
  // With one id column the loop starts at column 1, which is Settings[0]; with two it starts at
  // Settings[1]. A row shorter than the table leaves the remaining settings of the element as they
  // were.
  for (size_t c = size_t(idColumns); c <= defs.Settings.size() && c < row.size(); ++c)
    StoreValue(element, *defs.Settings[c - 1].Setting, row[c]);
}

template <class T>
std::vector<TTableColumn> Columns(const TDefs<T>& defs) {
  std::vector<TTableColumn> columns = {defs.Index};
  for (const auto& def : defs.Settings) columns.push_back(def.Column);
  return columns;
}

// Every index 0..count-1 in order: the list's element of that index (the first, as
// the list's own lookup finds it), or a new one.
template <class T>
std::vector<TTableRow> IndexedRows(const TElementList<T>& list, const TDefs<T>& defs, int count) {
  std::vector<const T*> byIndex(size_t(count), nullptr);
  // Elements with an index outside the range get no row, and of several with the same index only
  // the first is kept. The result has exactly count rows, with row i belonging to index i.
  for (const auto& element : list)
    if (element->Index >= 0 && element->Index < count && !byIndex[size_t(element->Index)])
      byIndex[size_t(element->Index)] = element.get();
  std::vector<TTableRow> rows;
  rows.reserve(size_t(count));
  for (int index = 0; index < count; ++index) {
    // An index without an element still gets a row, made from a default-constructed element; it
    // lives only for this pass, as RowOf turns it into texts.
    T blank{};
    blank.Index = index;
    rows.push_back(RowOf(byIndex[size_t(index)] ? *byIndex[size_t(index)] : blank, defs));
  }
  return rows;
}

// One element kind: its table, and how its elements are found in a panel object.
struct TKind {
  // Holds the description only: its Rows stay empty here, and ElementTables fills them in a copy
  // for one panel object.
  TElementTable Table;
  std::function<std::vector<TTableRow>(const TTarvik&)> Rows;
  // Writes a row back into the panel object, creating the element if the panel has none for the
  // row's id values.
  std::function<void(TTarvik&, const TTableRow&)> Apply;
  // The new element's row for the id values; empty when the index is out of range.
  std::function<TTableRow(const TTableRow&, std::string&)> Blank;
};

std::string RangeMessage(int index, int count) {
  return "номер " + std::to_string(index) + " вне диапазона 0.." + std::to_string(count - 1);
}

// A kind held in one list of the panel object, its elements found by index.
template <class T, class P>
TKind ListKind(const char* name, const char* title, const char* plural, int count, TDefs<T> defs,
               TElementList<T>& (*list)(P&)) {
  TKind kind;
  kind.Table = {name, title, plural, Columns(defs), 1, {}};
  kind.Rows = [defs, list, count](const TTarvik& panel) {
    // The list function takes a mutable panel, hence the const_cast, though the list is only read
    // here. The reference dynamic_cast throws std::bad_cast if the object is not a P, so a kind
    // must only be used with a panel of its own variant.
    return IndexedRows(list(const_cast<P&>(dynamic_cast<const P&>(panel))), defs, count);
  };
  kind.Apply = [defs, list](TTarvik& panel, const TTableRow& row) {
    // Passing true makes Find create a missing element. The index is not checked against the
    // kind's count at this point; Blank is where that happens.
    StoreRow(*list(dynamic_cast<P&>(panel)).Find(NumberOr0(row[0]), true), defs, row, 1);
  };
  kind.Blank = [defs, count](const TTableRow& id, std::string& message) {
    int index = -1;
    if (id.empty() || !ParseNumber(id[0], index) || index < 0 || index >= count) {
      // The id is parsed again to choose the message: "abc" is told that a number is expected,
      // while 256 in a table of 256 gets the range 0..255.
      message = id.empty() || !ParseNumber(id[0], index) ? "ожидается номер элемента" : RangeMessage(index, count);
      return TTableRow();
    }
    T blank{};
    blank.Index = index;
    return RowOf(blank, defs);
  };
  return kind;
}

// Stored from 0 and shown from 1. The maximum of 255 is the same for each table, so the actual
// number of elements is enforced by the kind's Blank and not by CheckValue on this column.
TTableColumn Index(const char* key, const char* caption) { return {key, caption, vfOneBased, 0, 255, {}}; }
TTableColumn Number(const char* key, const char* caption, int max = 255) { return {key, caption, vfNumber, 0, max, {}}; }
// The count is turned into the largest stored value: 16 zones are stored as 0..15 and shown as
// 1..16.
TTableColumn OneBased(const char* key, const char* caption, int count) {
  return {key, caption, vfOneBased, 0, count - 1, {}};
}
TTableColumn Listed(const char* key, const char* caption, std::vector<std::string> names) {
  // A name's position in the list is the value stored for it. Reading the size and moving the
  // vector in one expression works because a braced list is evaluated from left to right.
  return {key, caption, vfListed, 0, int(names.size()) - 1, std::move(names)};
}
TTableColumn Bits(const char* key, const char* caption, int allowed, std::vector<std::string> names) {
  // For this form the maximum is a mask of permitted bits and not a largest number; CheckValue has
  // a branch of its own for it.
  return {key, caption, vfBits, 0, allowed, std::move(names)};
}
TTableColumn Time(const char* key, const char* caption) { return {key, caption, vfTime, 0, 255, {}}; }
// The limits are unused, as CheckValue finishes with a wire set before it comes to the numeric
// range.
TTableColumn Wires(const char* key) { return {key, "Шлейфы", vfWires, 0, 0, {}}; }

const std::vector<std::string> Reactions = {"50 мсек", "250 мсек", "500 мсек", "750 мсек"};
const std::vector<std::string> FireOffModes = {"По времени", "По времени или ключу уровня 2",
                                               "По времени или ключу уровня 1 или 2"};
// The guard relay frame offers every trouble but the fourth and the eighth.
constexpr int GuardRelayTroubles = 0x77;
// Passing 0 in place of a mask makes RelayDefs leave the troubles column out.
constexpr int AllTroubles = 0xFF;

// These functions give ListKind the list to work on. Lists both variants share take the base
// class, the others the panel class that owns them, and that parameter type becomes the target of
// the cast in ListKind.
TElementList<TTarvikWire>& PanelWires(TTarvik& p) { return p.Wires; }
TElementList<TTarvikRelay>& PanelRelays(TTarvik& p) { return p.Relays; }
TElementList<TTarvikKey>& PanelKeys(TTarvik& p) { return p.Keys; }
TElementList<TTarvikGuardZone>& GuardZones(TTarvikGuard& p) { return p.Zones; }
TElementList<TTarvikGuardSiren>& GuardSirens(TTarvikGuard& p) { return p.Sirens; }
TElementList<TTarvikFireZone>& FireZones(TTarvikFire& p) { return p.Zones; }
TElementList<TTarvikRelay>& FireQdRelays(TTarvikFire& p) { return p.QdRelays; }
TElementList<TTarvikFireIntSiren>& FireIntSirens(TTarvikFire& p) { return p.IntSirens; }
TElementList<TTarvikFireExtSiren>& FireExtSirens(TTarvikFire& p) { return p.ExtSirens; }

// The fire panel keeps neither the zone nor the delays of a wire.
TDefs<TTarvikWire> WireDefs(TPanelVariant variant) {
  const TTableColumn index = Index("WireIndex", "Шлейф");
  const TTableColumn reaction = Listed("WireReaction", "Время реакции", Reactions);
  if (variant == TPanelVariant::Fire)
    return {index,
            {Listed("WireType", "Тип шлейфа", {"Отключен", "Пожарный на обрыв", "Дымовой двухпроводный"}),
             reaction,
             Listed("WireMode", "Режим", {"4 состояния", "5 состояний"}),
             {"Verification", "Верификация", vfFlag, 0, 1, {"Без верификации", "С верификацией"}}}};
  // The guard mode is a plain number from 0 to 3, where the fire panel offers two named modes for
  // the same setting.
  return {index,
          {Listed("WireType", "Тип шлейфа", {"Отключен", "Охранный", "Охранный 24ч", "Тревожный"}), reaction,
           Number("WireMode", "Режим", 3), OneBased("ZoneIndex", "Номер зоны", 256),
           Number("DelayIn", "Задержка на вход, сек"), Number("DelayOut", "Задержка на выход, сек")}};
}

TDefs<TTarvikRelay> RelayDefs(std::vector<std::string> types, std::vector<std::string> offModes, int troubles) {
  TDefs<TTarvikRelay> defs = {Index("RelayIndex", "Реле"),
                              {Listed("RelayType", "Функция реле", std::move(types)),
                               Listed("OffMode", "Отключение", std::move(offModes)), Time("DelayTime", "Время задержки"),
                               Time("WorkTime", "Время работы"), Wires("WiresMask")}};
  // The column is added last, so leaving it out does not shift the positions of the columns before
  // it.
  if (troubles)
    defs.Settings.push_back(
        SettingColumn<TTarvikRelay>(Bits("TroublesMask", "Неисправности", troubles, RelayTroubleTexts)));
  return defs;
}

// The fire relay functions 0 to 4, and 15 for the reset of the smoke detectors.
std::vector<std::string> FireRelayTypes() {
  std::vector<std::string> types = {"Отключено", "ШС \"пожар\"", "ШС \"внимание\"", "ШС \"неисправность\"",
                                    "По запуску автоматики ПДЗ"};
  // Padding with empty names puts the last function at position FireRelayResetType. Values in the
  // gap lie within the column's range but have no name, so CheckValue refuses them, and ValueText
  // shows such a stored value as its number.
  types.resize(FireRelayResetType);
  types.push_back("Сброс дымовых извещателей");
  return types;
}

const char* const GuardLevelNames[] = {"ХОЗ", "ГЗ", "МОНТЕР", "МАСТЕР"};
// Has to equal the number of names above: KeyDefs copies that many, and the loops and range checks
// over levels use it as their limit.
constexpr int GuardLevels = 4;

TDefs<TTarvikKey> KeyDefs(TPanelVariant variant) {
  const TTableColumn index = Index("KeyIndex", "Ключ");
  const TTableColumn code = {"Digits", "Ключ / пин", vfKeyCode, 0, 0, {}};
  if (variant == TPanelVariant::Fire)
    return {index,
            {code, Listed("KeyLevel", "Уровень доступа",
                          {"Не назначен", "Уровень доступа 1", "Уровень доступа 2", "Уровень доступа 3"})}};
  // The level stands directly after the index because it is the second id column of the guard
  // keys; StoreRow skips the id columns by their count from the left. In the fire table it is an
  // ordinary setting and follows the code.
  return {index,
          {Listed("KeyLevel", "Уровень", {GuardLevelNames, GuardLevelNames + GuardLevels}), code,
           OneBased("ZoneIndex", "Зона", 256),
           {"AliceCards", "Номера для карточек АСОС Алеся", vfCards, 0, AliceNumberMax, {}}}};
}

TTarvikKey GuardBlankKey(int level, int index) {
  TTarvikKey key;
  key.Level = uint8_t(level);
  key.Index = index;
  return key;
}

// Guard keys are named by index and level: the same index exists on every level.
TKind GuardKeyKind() {
  const auto defs = KeyDefs(TPanelVariant::Guard);
  TKind kind;
  kind.Table = {"keys", "Ключ", "Ключи", Columns(defs), 2, {}};
  kind.Rows = [defs](const TTarvik& panel) {
    std::vector<TTableRow> rows;
    // The rows run level by level, with as many indices as GuardKeySlots gives for each, so a
    // row's position alone does not tell its index.
    for (int level = 0; level < GuardLevels; ++level)
      for (int index = 0; index < GuardKeySlots(level); ++index) {
        const TTarvikKey* found = nullptr;
        // Index and level must both match, and the first such key wins; a slot without a key gets
        // a blank row that carries its level and index.
        for (const auto& key : panel.Keys)
          if (key->Level == level && key->Index == index) {
            found = key.get();
            break;
          }
        rows.push_back(RowOf(found ? *found : GuardBlankKey(level, index), defs));
      }
    return rows;
  };
  kind.Apply = [defs](TTarvik& panel, const TTableRow& row) {
    // The arguments run opposite to the columns: row[1] is the level and row[0] the index.
    StoreRow(*panel.Keys.FindByLevel(NumberOr0(row[1]), NumberOr0(row[0]), true), defs, row, 2);
  };
  kind.Blank = [defs](const TTableRow& id, std::string& message) {
    int index = -1, level = -1;
    if (id.size() < 2 || !ParseNumber(id[0], index) || !ParseNumber(id[1], level)) {
      message = "ожидается номер и уровень ключа";
      return TTableRow();
    }
    // The level is checked before the index, since the number of slots the index is measured
    // against depends on it.
    if (level < 0 || level >= GuardLevels) {
      message = "уровень " + id[1] + " вне диапазона 0.." + std::to_string(GuardLevels - 1);
      return TTableRow();
    }
    if (index < 0 || index >= GuardKeySlots(level)) {
      message = RangeMessage(index, GuardKeySlots(level));
      return TTableRow();
    }
    return RowOf(GuardBlankKey(level, index), defs);
  };
  return kind;
}

std::vector<TKind> GuardKinds() {
  using Z = TTarvikGuardZone;
  using S = TTarvikGuardSiren;
  // The order of the calls below is the order in which ElementTables returns the tables, and so
  // the order of the sections in the report.
  std::vector<TKind> kinds;
  kinds.push_back(
      ListKind<TTarvikWire, TTarvik>("wires", "Шлейф", "Шлейфы", 256, WireDefs(TPanelVariant::Guard), PanelWires));
  kinds.push_back(ListKind<Z, TTarvikGuard>(
      "zones", "Зона ШС", "Зоны ШС", 256,
      {Index("ZoneIndex", "Зона"),
       {Number("AckTime", "Интервал ожидания нажатия кнопки подтверждения / снятия, сек"),
        Number("AckButtonIndex", "Номер кнопки подтверждения / снятия", 32), Number("BypassWireIndex", "Шлейф обхода")}},
      GuardZones));
  kinds.push_back(ListKind<S, TTarvikGuard>(
      "sirens", "Внутреннее СЗО", "Внутренние СЗО", 2,
      {Index("SirenIndex", "СЗО"),
       {Bits("SirenType", "Использование СЗО", 0x1F,
             {"По тревоге в любом охранном ШС", "По тревоге в любом тревожном ШС", "По вскрытию прибора или модулей",
              "По подбору ключа", "По остальным тревогам"}),
        Time("WorkTime", "Время работы")}},
      GuardSirens));
  kinds.push_back(ListKind<TTarvikRelay, TTarvik>(
      "relays", "Реле", "Реле", 64,
      RelayDefs({"Отключено", "По тревоге в ШС", "По неисправности в ШС"},
                {"По времени", "По времени или ключу ГЗ", "По времени или ключу ГЗ или ХОЗ", "По состоянию"},
                GuardRelayTroubles),
      PanelRelays));
  kinds.push_back(GuardKeyKind());
  return kinds;
}

std::vector<TKind> FireKinds() {
  using Z = TTarvikFireZone;
  using I = TTarvikFireIntSiren;
  using E = TTarvikFireExtSiren;
  // Some names, such as "wires" and "keys", also occur among the guard kinds with other columns,
  // so a table name identifies a kind only together with the variant.
  std::vector<TKind> kinds;
  kinds.push_back(
      ListKind<TTarvikWire, TTarvik>("wires", "Шлейф", "Шлейфы", 256, WireDefs(TPanelVariant::Fire), PanelWires));
  kinds.push_back(ListKind<Z, TTarvikFire>(
      "zones", "Зона оповещения", "Зоны оповещения", 64,
      {Index("ZoneIndex", "Зона"),
       {Listed("ZoneType", "Тип зоны оповещения", {"Отключена", "Пожар"}), Wires("WiresMask"),
        Time("DelayTime", "Время задержки"), Time("WorkTime", "Время работы"),
        Listed("OffMode", "Отключение", FireOffModes)}},
      FireZones));
  // The delay is stored as a count of steps, so the largest stored value is the longest delay
  // divided by the step; ValueText multiplies it back into seconds.
  kinds.push_back(ListKind<E, TTarvikFire>(
      "extsirens", "Выносное СЗО", "Выносные СЗО", 256,
      {Index("SirenIndex", "СЗО"),
       {Listed("SirenType", "Функция СЗО", {"Отключено", "По пожару в зоне СЗО"}),
        {"DelayTime", "Задержка, сек", vfDelay30, 0, ExtSirenDelayMaxSeconds / ExtSirenDelayStep, {}},
        OneBased("ZoneIndex", "Номер зоны", 16)}},
      FireExtSirens));
  kinds.push_back(ListKind<I, TTarvikFire>(
      "intsirens", "Внутреннее СЗО", "Внутренние СЗО", 2,
      {Index("SirenIndex", "СЗО"),
       {Listed("SirenType", "Функция СЗО",
               {"Отключено", "По пожару", "По пожару или вниманию", "Дублирование звуковых сигналов"}),
        Listed("WorkMode", "Режим работы", {"Пульсирующий 1 Гц", "Постоянный"}), Wires("WiresMask"),
        Time("WorkTime", "Время работы"), Listed("OffMode", "Отключение", FireOffModes)}},
      FireIntSirens));
  kinds.push_back(ListKind<TTarvikRelay, TTarvik>(
      "relays", "Реле", "Реле", 64,
      RelayDefs(FireRelayTypes(),
                {"По времени", "По времени или ключу уровня 2", "По времени или ключу уровня 1 или 2", "По состоянию"},
                AllTroubles),
      PanelRelays));
  kinds.push_back(ListKind<TTarvikRelay, TTarvikFire>(
      "qdrelays", "Реле QD", "Реле QD", 96,
      RelayDefs({"Отключено", "\"Пожар\""}, {"По времени", "По времени или ключу уровня 2"}, 0), FireQdRelays));
  kinds.push_back(ListKind<TTarvikKey, TTarvik>("keys", "Ключ", "Ключи", 16, KeyDefs(TPanelVariant::Fire), PanelKeys));
  return kinds;
}

const std::vector<TKind>& Kinds(TPanelVariant variant) {
  // Both lists are built on the first call, whichever variant it asks for, and are kept until the
  // program ends. Pointers into them that KindOf returns therefore stay valid.
  static const std::vector<TKind> guard = GuardKinds();
  static const std::vector<TKind> fire = FireKinds();
  static const std::vector<TKind> none;
  return variant == TPanelVariant::Guard ? guard : variant == TPanelVariant::Fire ? fire : none;
}

const TKind* KindOf(TPanelVariant variant, const TElementTable& table) {
  // Compared by name because callers hold copies of the tables, so an address would not match. A
  // variant without kinds gives a null pointer.
  for (const TKind& kind : Kinds(variant))
    if (kind.Table.Name == table.Name) return &kind;
  return nullptr;
}

std::string TimeText(int value) {
  const TTimePair time = DecodeTimeByte(uint8_t(value));
  // Minutes are shown when there are any; otherwise the seconds are, so a pair with neither reads
  // "0 сек.".
  return time.Minutes > 0 ? std::to_string(time.Minutes) + " мин." : std::to_string(time.Seconds) + " сек.";
}

std::string BitsText(const TTableColumn& column, int value) {
  std::string text;
  for (size_t bit = 0; bit < 8; ++bit) {
    if (!(value >> bit & 1)) continue;
    if (!text.empty()) text += "; ";
    // Bits are numbered from 1 when they have no name: a siren type of 33 (bits 0 and 5) gives the
    // first name and then "бит 6", as only five are named.
    text += bit < column.Names.size() ? column.Names[bit] : "бит " + std::to_string(bit + 1);
  }
  return text.empty() ? "нет" : text;
}

std::string CardsText(const std::string& cards) {
  std::string text;
  for (int card = 0; card < AliceCardCount; ++card)
    text += (card ? " " : "") + std::to_string(AliceCardNumber(cards, card));
  return text;
}

}  // namespace

std::vector<TElementTable> ElementTables(const TTarvik& panel) {
  std::vector<TElementTable> tables;
  for (const TKind& kind : Kinds(panel.ConfigVariant())) {
    tables.push_back(kind.Table);
    // Only the copy receives rows, so the shared description stays the same for the next panel
    // object.
    tables.back().Rows = kind.Rows(panel);
  }
  return tables;
}

std::string RowTitle(const TElementTable& table, const TTableRow& row) {
  // The stored index "0" is shown as 1. KindTable cuts the title and one space off the front, so
  // the result has to keep beginning with them.
  const std::string number = std::to_string(NumberOr0(row[0]) + 1);
  if (table.IdColumns == 2) {
    const int level = NumberOr0(row[1]);
    return table.Title + " " + (level >= 0 && level < GuardLevels ? GuardLevelNames[level] : "?") + " " + number;
  }
  return table.Title + " " + number;
}

bool RowInUse(const TElementTable& table, const TTableRow& row) {
  // A table with a key code column is decided by that column alone: a key without a code is not in
  // use, even if it has a level or a zone.
  for (size_t c = 0; c < table.Columns.size() && c < row.size(); ++c)
    if (table.Columns[c].Form == vfKeyCode) return !row[c].empty();
  // In other tables one setting that is not zero is enough. The id columns are left out, or each
  // element with an index above 0 would count as used.
  for (size_t c = size_t(table.IdColumns); c < table.Columns.size() && c < row.size(); ++c) {
    const TTableColumn& column = table.Columns[c];
    if (column.Form == vfWires ? HexToSet(row[c]) != TWireSet{} : NumberOr0(row[c]) != 0) return true;
  }
  return false;
}

std::string NormalValue(const TTableColumn& column, const std::string& stored) {
  // Brings different spellings of one value to a single form. Key codes are put in upper case and
  // padded, an empty card field becomes a row of zeros, and a wire set is parsed and written
  // again.
  switch (column.Form) {
    case vfKeyCode: return stored.empty() ? stored : PadKeyDigits(UpperCase(stored));
    case vfCards: return stored.empty() ? std::string(AliceCardCount, '0') : UpperCase(stored);
    case vfWires: return SetToHex(HexToSet(stored));
    default: return stored;
  }
}

size_t CodeDigits(const TTableColumn& column) {
  switch (column.Form) {
    case vfKeyCode: return KeyCodeDigitsMax;
    case vfCards: return size_t(AliceCardCount);
    // Two hexadecimal digits for each byte of the set.
    case vfWires: return 2 * sizeof(TWireSet);
    default: return 0;
  }
}

std::string ValueText(const TTableColumn& column, const std::string& stored) {
  // The forms that hold digit strings are dealt with first, as reading them as decimal numbers
  // would fail or give a wrong value. What remains has to parse, or a dash is shown.
  switch (column.Form) {
    case vfWires: {
      const std::string list = SetToNumberList(HexToSet(stored));
      return list.empty() ? "нет" : list;
    }
    case vfKeyCode: return stored.empty() ? "нет" : stored;
    case vfCards: return CardsText(stored);
    default: break;
  }
  int value = 0;
  if (!ParseNumber(stored, value)) return "—";
  switch (column.Form) {
    case vfOneBased: return std::to_string(value + 1);
    case vfListed:
    case vfFlag:
      // A value with no name, or with an empty one, is shown as its number, so an unexpected value
      // from a loaded file stays visible.
      return value >= 0 && value < int(column.Names.size()) && !column.Names[size_t(value)].empty()
                 ? column.Names[size_t(value)]
                 : std::to_string(value);
    case vfBits: return BitsText(column, value);
    case vfTime: return TimeText(value);
    case vfDelay30: return std::to_string(value * ExtSirenDelayStep) + " сек.";
    default: return stored;
  }
}

// Returns the complaint to show, or an empty text when the value is accepted.
std::string CheckValue(const TTableColumn& column, const std::string& text) {
  switch (column.Form) {
    case vfWires: return text.size() == CodeDigits(column) && IsHex(text) ? "" : "ожидается 64 шестнадцатеричные цифры";
    case vfKeyCode: return IsKeyCodeText(text) ? "" : "ожидается код ключа до 14 шестнадцатеричных цифр";
    case vfCards:
      return text.empty() || (text.size() == CodeDigits(column) && IsHex(text)) ? ""
                                                                                     : "ожидается 8 шестнадцатеричных цифр";
    default: break;
  }
  int value = 0;
  if (!ParseNumber(text, value)) return "ожидается целое число";
  if (column.Form == vfBits) {
    // The mask test finds bits outside the permitted ones: with a maximum of 119, the value 5
    // passes, while 8 leaves a bit over and is refused.
    if (value >= 0 && value <= 255 && (value & ~column.Max) == 0) return "";
    return "значение " + text + " содержит недопустимые биты (допустимы " + std::to_string(column.Max) + ")";
  }
  const bool named = column.Form != vfListed ||
                     (value >= 0 && value < int(column.Names.size()) && !column.Names[size_t(value)].empty());
  // A time of 0 minutes is written as 0 seconds; the frames never make the byte 128.
  const bool time = column.Form != vfTime || value != 128;
  // For a listed column the range alone is not enough, since a position within it may have an
  // empty name.
  if (value < column.Min || value > column.Max || !named || !time)
    return "значение " + text + " не допускается (" + std::to_string(column.Min) + ".." + std::to_string(column.Max) +
           ")";
  return "";
}

TTableRow BlankRow(TPanelVariant variant, const TElementTable& table, const TTableRow& id, std::string& message) {
  // No kind is found if the table's name is unknown for this variant. The message is written only
  // on failure, together with an empty row.
  const TKind* kind = KindOf(variant, table);
  if (!kind) {
    message = "неизвестная таблица";
    return {};
  }
  return kind->Blank(id, message);
}

void ApplyRow(TTarvik& panel, const TElementTable& table, const TTableRow& row) {
  // The kind is looked up by the panel's own variant, which keeps the casts in Apply matched to
  // the object. A table unknown to that variant changes nothing and gives no error. Apply reads
  // the id columns without a size test, so the row must hold at least those.
  if (const TKind* kind = KindOf(panel.ConfigVariant(), table)) kind->Apply(panel, row);
}
