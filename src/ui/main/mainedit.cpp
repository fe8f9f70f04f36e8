// Applied edits: copying the edited element onto the selection, and the key checks.
#include "model/elementcopy.h"
#include "model/tarvikitems.h"
#include "ui/main/main.h"

namespace {

// Digits that are empty or only spaces count as no code: "    " gives false, " 12" gives true.
bool HasCode(const TTarvikKey& key) {
  return key.Digits.find_first_not_of(' ') != std::string::npos;
}

// Takes the first match in list order, or null. The pointer is borrowed from the list and must not
// outlive the key in it.
const TTarvikKey* FirstOfLevel(const TTarvikKeyList& keys, int level, bool withCode) {
  for (const auto& key : keys)
    if (key->Level == level && (!withCode || HasCode(*key))) return key.get();
  return nullptr;
}

std::string GuardKeyCheck(const TTarvikKeyList& keys) {
  const TTarvikKey* master = FirstOfLevel(keys, 3, true);
  if (!master) return "!Не назначен ключ МАСТЕР!";
  const std::string code = KeyDigitsForCompare(master->Digits);
  for (const auto& key : keys)
    if (key->Level != 3 && KeyDigitsForCompare(key->Digits) == code)
      return "!Дубликат ключа МАСТЕР!\r\n" + KeyDescription(*key, TPanelVariant::Guard);
  return {};
}

std::string FireKeyCheck(const TTarvikKeyList& keys) {
  const TTarvikKey* master = FirstOfLevel(keys, 3, false);
  if (!master) return "!Не назначен ключ уровня 3!";
  const std::string code = KeyDigitsForCompare(master->Digits);
  for (const auto& key : keys)
    if ((key->Level == 1 || key->Level == 2) && KeyDigitsForCompare(key->Digits) == code)
      return "!Дубликат ключа уровня 3!\r\n" + KeyDescription(*key, TPanelVariant::Fire);
  return {};
}

}  // namespace

void TMainForm::CopyToSelection(int code) {
  if (!Panel) return;
  CopyElementSettings(*Panel, code, CurrentItemIndex(), SelectedItems());
  MarkModified();
  RefreshItems();
  if (Panel->Variant == TPanelVariant::Guard ? code >= ekHozKeys && code <= ekMasterKeys : code == ekKeys) CheckKeys();
}

void TMainForm::CheckKeys() {
  if (!Panel) return;
  const std::string result =
      Panel->Variant == TPanelVariant::Guard ? GuardKeyCheck(Panel->Keys) : FireKeyCheck(Panel->Keys);
  if (!result.empty()) Panel->ResultText = result;
}
