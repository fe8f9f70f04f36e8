#pragma once
// The one-shot device commands the main window runs from its actions: setting the
// panel's clock and applying a key to the panel in one of its key modes.
#include <cstdint>

class QWidget;
class TDateTimeForm;
class TEnterKeyForm;
class TTarvik;

// PendingOperation value while the panel's answer to an applied key is awaited.
constexpr int PendingApplyKey = 6;
// The status bar's feedback of a command the panel may not answer.
constexpr const char* CommandSentText = "Команда отправлена";

// Without a connected adapter: the error box "Фенра не подключен." and nothing else.
// Otherwise asks the panel for its clock, shows the dialog, and on "Синхронизировать"
// sets the panel's clock to the PC's time of that moment. Without a panel object the
// dialog still opens but nothing is sent.
void RunDateTimeDialog(TDateTimeForm& form, TTarvik* panel, bool adapterConnected, QWidget* parent);

// Shows the key entry dialog with an empty field; on OK marks the key application as
// pending and applies the typed key in mode (2 present, 8 test, 9 automatic start off,
// 10 on), remembered as the panel object's pending key. Nothing happens without a panel
// object. True when the key was sent.
bool RunApplyKey(TEnterKeyForm& form, TTarvik* panel, uint8_t mode, int& pendingOperation);
