// Comparing the edited configuration with the panel's or with a file's: the panel's
// configuration is read into a panel object of its own, through the same
// synchronisation, key check and progress as a read, and the edited one is never
// touched; the differences are shown element by element.
#include <QAction>
#include <QFileInfo>

#include "files/configload.h"
#include "model/tarvikpanels.h"
#include "ui/dialogs/compareform.h"
#include "ui/main/filedialogs.h"
#include "ui/main/main.h"
#include "ui/services/dialogservice.h"

namespace {

const char* const EditedTitle = "Конфигурация";
const char* const PanelTitle = "Прибор";
const char* const NothingToCompare = "Нечего сравнивать: сначала создайте конфигурацию.";

// The connection's side of a panel object: what the panel on the bus told it.
void TakeConnectionState(TTarvik& to, const TTarvik& from) {
  to.Variant = from.Variant;
  to.SystemUid = from.SystemUid;
  to.MasterAccess = from.MasterAccess;
  to.Status = from.Status;
}

}  // namespace

void TMainForm::ShowDifferences(const TTarvik& other, const QString& otherTitle, TDiffScope scope) {
  if (!FormCompare || !Panel) return;
  FormCompare->ShowDifferences(EditedTitle, otherTitle, CompareConfigurations(*Panel, other, scope));
  Dialogs().Exec(*FormCompare);
}

void TMainForm::actCompareDeviceExecute() {
  if (!Panel || !Panel->HasConfig) {
    ShowBox(TMessageKind::Warning, NothingToCompare);
    return;
  }
  ReadConfiguration(TPendingOperation::CompareConfig);
}

void TMainForm::actCompareFileExecute() {
  if (!Panel || !Panel->HasConfig) {
    ShowBox(TMessageKind::Warning, NothingToCompare);
    return;
  }
  TFileDialogRequest request;
  request.Title = "Сравнить с файлом";
  request.Folder = StartFolder(DocumentsFolder);
  request.Filters = {ConfigFilter, KeysFilter, DumpFilter};
  const QString path = Dialogs().OpenFileName(this, request);
  if (path.isEmpty()) return;
  RememberFolder(path);
  // Any file that does not load whole is refused: there would be nothing sound to compare.
  const std::string source = path.toStdString();
  const TConfigFileKind kind = ConfigFileKindOf(source);
  const TLoadedConfiguration file = ::LoadConfigurationFile(source, Panel->ConfigVariant(), kind);
  if (!file.Result.Ok()) {
    ShowBox(TMessageKind::Error, LoadErrorMessage);
    return;
  }
  ShowDifferences(*file.Panel, QFileInfo(path).fileName(),
                  kind == TConfigFileKind::Keys ? TDiffScope::KeyFile : TDiffScope::Whole);
}

void TMainForm::StartCompareRead() {
  ComparePanel = MakePanel(Panel->Variant);
  if (!ComparePanel) return;
  TakeConnectionState(*ComparePanel, *Panel);
  ComparePanel->Adapter = Adapter.get();
  CompareRead = false;
  CompareReadListener = ComparePanel->OnConfigRead.Subscribe([this](TTarvik& read) {
    // The differences window answers the comparison; no success box before it.
    read.ResultText.clear();
    CompareRead = true;
  });
  ComparePanel->NewConfiguration();
  ComparePanel->StartConfigRead();
  // The windows bound to the edited object (journal, diagnostics) ask it whether the
  // panel is free: it stands for the read meanwhile. No reply reaches it to clear this.
  Panel->Reading = true;
}

// Called by the update timer once the compared object is free: after its read, a
// failed CRC or a passed deadline.
void TMainForm::FinishCompare() {
  std::unique_ptr<TTarvik> read = std::move(ComparePanel);
  TakeConnectionState(*Panel, *read);
  Panel->Reading = false;
  UpdateDeviceInterlock();
  if (!std::exchange(CompareRead, false)) return;
  read->Adapter = nullptr;
  CompareReadListener.Reset();
  RememberPanelConfiguration(*read);
  ShowDifferences(*read, PanelTitle);
}

void TMainForm::RememberPanelConfiguration(const TTarvik& read) {
  PanelCopy = MakePanel(read.ConfigVariant());
  if (!PanelCopy) return;
  PanelCopy->Variant = read.Variant;
  PanelCopy->Image = read.Image;
  PanelCopy->DecodeImage();
}
