// Help: one page per topic keyword, shown in the program's help window.
#include <QUrl>

#include "ui/diagnostics/diag.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/dt.h"
#include "ui/dialogs/helpform.h"
#include "ui/firmware/fwupdform.h"
#include "ui/journal/journal.h"
#include "ui/main/main.h"

// Chooses the help topic from what the user has in front of them, and actHelpExecute shows the
// page of that name. The order of the tests is the priority: an open date and time window wins
// over the journal, and both win over the tree node. The firmware and diagnostics windows count
// only while active, since they can stay open beside the main one.
QString TMainForm::HelpKeyword() const {
  if (FormDateTime && FormDateTime->isVisible()) return "ConfigTarvik_DateTime";
  if (FormFwUpd && FormFwUpd->isActiveWindow()) return "ConfigTarvik_Firmware";
  if (AboutBox && AboutBox->isVisible()) return "ConfigTarvik_Introduction";
  if (FormLog && FormLog->isVisible()) return "ConfigTarvik_Log";
  if (FormDiag && FormDiag->isActiveWindow()) return FormDiag->HelpKeyword();
  if (!pnlMain->isHidden()) {
    switch (SelectedCode()) {
      case ekObject: return "ConfigTarvik_Object";
      case ekWires: return "ConfigTarvik_Lines";
      case ekZones: return "ConfigTarvik_Zones";
      case ekIntSirens: return "ConfigTarvik_IntSZO";
      case ekRelays: return "ConfigTarvik_Relays";
      case ekKeys:
      case ekHozKeys:
      case ekGzKeys:
      case ekMonterKeys:
      case ekMasterKeys: return "ConfigTarvik_Keys";
      default: break;
    }
  }
  return "ConfigTarvik_Introduction";
}

QUrl TMainForm::HelpPage() const { return QUrl::fromLocalFile(HelpFolder + "/" + HelpKeyword() + ".htm"); }

void TMainForm::actHelpExecute() {
  // Without a help folder or a help window the request is quietly dropped.
  if (!HelpFolder.isEmpty() && FormHelp) FormHelp->ShowPage(HelpPage());
}
