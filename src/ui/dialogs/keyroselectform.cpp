// The reader's headers come before Qt's, which defines "signals" as a keyword.
#include "adapters/keyro.h"
#include "ui/dialogs/keyroselectform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/services/accessibility.h"
#include "ui/services/windowplace.h"

namespace {

// Kept in the reader line when no adapter is chosen; being one character long, it makes
// OpenReaderLine do nothing.
const std::string NoReader = "-";

// Lines of 3 characters or fewer ("-" among them) name no reader.
void OpenReaderLine(TKeyro& reader, const std::string& readerLine) {
  if (readerLine.size() > 3) reader.Open(readerLine);
}

std::vector<std::string> KeyroLines(std::vector<std::string> lines) {
  // Works on its own copy and keeps the order; the match is case-sensitive.
  std::erase_if(lines, [](const std::string& line) { return line.find("KEYRO") == std::string::npos; });
  return lines;
}

// Shows the dialog, created on first use, for the user to pick one of the lines.
void ShowKeyroSelection(TKeyro& reader, std::string& readerLine, QWidget& owner,
                        const std::vector<std::string>& lines) {
  // Looks only among the owner's direct children, so a dialog belonging to another window is not
  // reused.
  auto* form = owner.findChild<TFormKeyroSelect*>(QString(), Qt::FindDirectChildrenOnly);
  if (!form) form = new TFormKeyroSelect(&owner);
  reader.Close();
  // Holds while the dialog is open, since the choice arrives only after this function has
  // returned.
  readerLine = NoReader;
  form->SetReaders(lines);
  QObject::connect(
      form, &QDialog::finished, &owner,
      [form, &reader, &readerLine] {
        readerLine = form->Choice.empty() ? NoReader : form->Choice;
        OpenReaderLine(reader, readerLine);
      },
      Qt::SingleShotConnection);
  // Does not wait for the user. The connection above is single-shot because the form is reused:
  // otherwise a second use would open the reader twice.
  form->show();
}

}  // namespace

TFormKeyroSelect::TFormKeyroSelect(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Выбор Кейро");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFixedSize(320, 240);
  auto* layout = new QVBoxLayout(this);
  gbKeyro = new QGroupBox(" Адаптеры Кейро ", this);
  gbKeyro->setFixedHeight(164);
  ListBoxKeyro = new QListWidget(gbKeyro);
  ListBoxKeyro->setAccessibleName("Адаптеры Кейро");
  (new QVBoxLayout(gbKeyro))->addWidget(ListBoxKeyro);
  layout->addWidget(gbKeyro);
  layout->addStretch(1);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  btnOK = new QPushButton("OK", this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Отмена", this);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  connect(btnOK, &QPushButton::clicked, this, &TFormKeyroSelect::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TFormKeyroSelect::btnCancelClick);
  MakeAccessible(*this);
}

void TFormKeyroSelect::SetReaders(const std::vector<std::string>& lines) {
  ListBoxKeyro->clear();
  for (const std::string& line : lines) ListBoxKeyro->addItem(QString::fromStdString(line));
  // Making the row current also selects it, so OK works at once with the first adapter.
  if (ListBoxKeyro->count() > 0) ListBoxKeyro->setCurrentRow(0);
}

void TFormKeyroSelect::btnOKClick() {
  const QList<QListWidgetItem*> chosen = ListBoxKeyro->selectedItems();
  // Choice must be set before accept(), which emits finished and so runs the handler that reads
  // it.
  if (!chosen.isEmpty()) Choice = chosen.first()->text().toStdString();
  accept();
}

void TFormKeyroSelect::btnCancelClick() {
  // Cleared before reject() for the same reason; an empty choice becomes NoReader.
  Choice.clear();
  reject();
}

void TFormKeyroSelect::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous() && parentWidget()) CentreOn(*this, *parentWidget()->window());
}

void SelectKeyro(TKeyro& reader, std::string& readerLine, QWidget& owner) {
  const auto* form = owner.findChild<TFormKeyroSelect*>(QString(), Qt::FindDirectChildrenOnly);
  // A choice is still pending, so the reader and its line are left to the open dialog.
  if (form && form->isVisible()) return;
  reader.Close();
  const std::vector<std::string> lines = KeyroLines(reader.ListReaders());
  // With no adapter found, the line keeps its value and that reader is tried again below; with
  // exactly one, it is taken without asking.
  if (lines.size() == 1) readerLine = lines.front();
  else if (lines.size() > 1) ShowKeyroSelection(reader, readerLine, owner, lines);
  // After ShowKeyroSelection the line is "-", so this opens nothing and the dialog's handler does
  // it later.
  OpenReaderLine(reader, readerLine);
}
