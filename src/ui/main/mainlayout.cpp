// The main window's layout kept between runs: size and position, the two splitters and
// whether the elements show as a grid or a list. Whether the window is maximised is
// the "MainFormMaximize" setting's, read at every activation.
#include <QSplitter>
#include <QStackedWidget>

#include "ui/main/main.h"
#include "ui/services/settings.h"

namespace {

constexpr const char* SettingGeometry = "MainFormGeometry";
constexpr const char* SettingMiddleSplitter = "MiddleSplitter";
constexpr const char* SettingLeftSplitter = "LeftSplitter";
constexpr const char* SettingItemsView = "ItemsView";

QByteArray ReadBytes(const char* name) { return QByteArray::fromBase64(ReadSetting(name).toLatin1()); }

void WriteBytes(const char* name, const QByteArray& bytes) { WriteSetting(name, QString::fromLatin1(bytes.toBase64())); }

// A splitter with a part hidden (the items area of a node without elements) would
// store that part as empty; the sizes stored before are kept then.
void SaveSplitter(const char* name, const QSplitter& splitter) {
  for (int i = 0; i < splitter.count(); ++i)
    if (splitter.widget(i)->isHidden()) return;
  WriteBytes(name, splitter.saveState());
}

}  // namespace

void TMainForm::RestoreLayout() {
  const QByteArray geometry = ReadBytes(SettingGeometry);
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  // A damaged value leaves the splitter as it was built.
  splMiddle->restoreState(ReadBytes(SettingMiddleSplitter));
  splLeft->restoreState(ReadBytes(SettingLeftSplitter));
  if (ReadSetting(SettingItemsView) == "list") actItemsList->trigger();
}

void TMainForm::SaveLayout() {
  WriteBytes(SettingGeometry, saveGeometry());
  SaveSplitter(SettingMiddleSplitter, *splMiddle);
  SaveSplitter(SettingLeftSplitter, *splLeft);
  WriteSetting(SettingItemsView, pgcItems->currentIndex() == 0 ? "grid" : "list");
}
