#pragma once
// The one-shot device commands the main window runs from its actions: setting the
// panel's clock and applying a key to the panel in one of its key modes.
#include "model/tarvik.h"
#include "ui/main/pendingoperation.h"

class QWidget;
class TDateTimeForm;
class TEnterKeyForm;

// The status bar's feedback of a command the panel may not answer.
constexpr const char* CommandSentText = "Команда отправлена";

// Without a connected adapter: the error box "Фенра не подключен." and nothing else.
// Otherwise asks the panel for its clock, shows the dialog, and on "Синхронизировать"
// sets the panel's clock to the PC's time of that moment. Without a panel object the
// dialog still opens but nothing is sent. Returns the time sent, 0 when none was.
TDateTime RunDateTimeDialog(TDateTimeForm& form, TTarvik* panel, bool adapterConnected, QWidget* parent);

// Shows the key entry dialog with an empty field; on OK marks the key application as
// pending (TPendingOperation::ApplyKey) and applies the typed key in mode, remembered as
// the panel object's pending key. Nothing happens without a panel object. True when the
// key was sent.
bool RunApplyKey(TEnterKeyForm& form, TTarvik* panel, TKeyMode mode, TPendingOperation& pendingOperation);
