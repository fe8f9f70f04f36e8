// The journal window: its controls, the filters and the search.
#include "ui/journal/journal.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/journal/journalmodel.h"
#include "ui/services/icons.h"
#include "ui/widgets/reportlist.h"

namespace {

constexpr int MinWidth = 880;
constexpr int MinHeight = 500;
// How often the open window brings its row count and device buttons up to date.
constexpr int SyncIntervalMs = 100;
const QColor NotFoundColour(255, 192, 192);

// An "all" box: a click never leaves it grayed; from cleared it becomes checked, from
// checked or grayed cleared. Code may still gray it.
class TAllCheckBox : public QCheckBox {
public:
  using QCheckBox::QCheckBox;

protected:
  void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }
};

// The name a module box without a caption (no panel bound, or a type the panel's
// variant has not) is known by.
QString ModuleBoxName(int type) { return QString("Модуль типа %1").arg(type); }

// Boxes start checked, before their signals are connected, so setting them up triggers no rebuild.
QCheckBox* NewBox(QCheckBox* box, const QString& name) {
  box->setObjectName(name);
  box->setChecked(true);
  return box;
}

QPushButton* NewButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Otherwise Enter in a text field of the dialog could press one of these buttons.
  button->setAutoDefault(false);
  return button;
}

QLineEdit* NewEdit(const char* name, const QString& label, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(label);
  return edit;
}

}  // namespace

TLogForm::TLogForm(QWidget* parent) : QDialog(parent) {
  setObjectName("LogForm");
  setWindowTitle("Журнал событий");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(CreateFind());
  left->addWidget(CreateFilter());
  left->addWidget(CreateCommands());
  left->addStretch(1);
  top->addLayout(left, 1);
  top->addWidget(CreateModuleFilter());
  top->addWidget(CreateTypeFilter());
  layout->addLayout(top);
  CreateList();
  layout->addWidget(lvJournal, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  lblStatus = new QLabel(StatusBar);
  lblStatus->setObjectName("lblStatus");
  StatusBar->addWidget(lblStatus, 1);
  layout->addWidget(StatusBar);
  SetStatus("Всего событий: 0");
  CreatePopup();
  FitToControls();
  tmrActive = new QTimer(this);
  tmrActive->setObjectName("tmrActive");
  tmrActive->setInterval(SyncIntervalMs);
  connect(tmrActive, &QTimer::timeout, this, &TLogForm::SyncRowCount);
}

TLogForm::~TLogForm() = default;

QGroupBox* TLogForm::CreateFind() {
  gbFind = new QGroupBox(" Поиск событий ", this);
  gbFind->setObjectName("gbFind");
  auto* layout = new QHBoxLayout(gbFind);
  FindImage = new QLabel(gbFind);
  FindImage->setObjectName("FindImage");
  FindImage->setPixmap(LargeIcon(liFind).pixmap(48, 48));
  eFindString = NewEdit("eFindString", "Поиск событий", gbFind);
  btnFindPerv = NewButton("btnFindPerv", "<< Найти пред.", gbFind);
  btnFindNext = NewButton("btnFindNext", "Найти далее >>", gbFind);
  layout->addWidget(FindImage);
  layout->addWidget(eFindString, 1);
  layout->addWidget(btnFindPerv);
  layout->addWidget(btnFindNext);
  connect(eFindString, &QLineEdit::textChanged, this, &TLogForm::eFindStringChange);
  connect(btnFindNext, &QPushButton::clicked, this, &TLogForm::btnFindNextClick);
  connect(btnFindPerv, &QPushButton::clicked, this, &TLogForm::btnFindPervClick);
  return gbFind;
}

QGroupBox* TLogForm::CreateFilter() {
  gbFilter = new QGroupBox("Фильтрация событий", this);
  gbFilter->setObjectName("gbFilter");
  auto* layout = new QHBoxLayout(gbFilter);
  edFilterStr = NewEdit("edFilterStr", "Фильтрация событий", gbFilter);
  btnClearFilterStr = NewButton("btnClearFilterStr", "Очистить строку фильра", gbFilter);
  layout->addWidget(edFilterStr, 1);
  layout->addWidget(btnClearFilterStr);
  connect(edFilterStr, &QLineEdit::textChanged, this, &TLogForm::Rebuild);
  // Clearing a nonempty field emits textChanged, so the list is rebuilt by the connection above.
  connect(btnClearFilterStr, &QPushButton::clicked, edFilterStr, &QLineEdit::clear);
  return gbFilter;
}

// Fills the caller's pointers through all and boxes, and the click handlers keep referring to that
// same storage. Both must therefore be members of the form, not locals. The group is captured by
// value because callers pass a temporary.
QGroupBox* TLogForm::CreateBoxGroup(const TBoxGroup& group, QCheckBox*& all, QCheckBox** boxes) {
  auto* box = new QGroupBox(group.Title, this);
  box->setObjectName(group.Name);
  auto* layout = new QGridLayout(box);
  all = NewBox(new TAllCheckBox(group.AllCaption, box), group.AllName);
  all->setTristate(true);
  layout->addWidget(all, 0, 0, 1, 2);
  for (int i = 0; i < group.Count; ++i) {
    boxes[i] = NewBox(new QCheckBox(box), group.BoxPrefix + QString::number(i));
    // Row 0 belongs to the "all" box, and the rest run down each column. With 5 a column, box 7
    // goes to row 3, column 1.
    layout->addWidget(boxes[i], 1 + i % group.PerColumn, i / group.PerColumn);
    // The handlers use clicked, which setChecked and setCheckState do not emit. The "all" box and
    // its boxes can thus set each other without calling back in a loop.
    connect(boxes[i], &QCheckBox::clicked, this, [this, &all, boxes, group] { BoxClick(all, boxes, group.Count); });
  }
  connect(all, &QCheckBox::clicked, this, [this, &all, boxes, group] { AllBoxClick(all, boxes, group.Count); });
  return box;
}

QGroupBox* TLogForm::CreateModuleFilter() {
  // The 13 boxes fall into columns of 7 and 6.
  gbModuleFiltre = CreateBoxGroup({"gbModuleFiltre", " Модули ", "Все модули", "chkAllModules", "chkModule",
                                   JournalModuleBoxes, 7},
                                  chkAllModules, chkModule.data());
  // Captions come from the store's panel in AttachLog, so until then the boxes are known by
  // number.
  for (int i = 0; i < JournalModuleBoxes; ++i) chkModule[size_t(i)]->setAccessibleName(ModuleBoxName(i));
  return gbModuleFiltre;
}

QGroupBox* TLogForm::CreateTypeFilter() {
  gbSeverity = CreateBoxGroup({"gbSeverity", " Типы  ", "Все типы", "chkAllTypes", "chkEventType", EventTypeCount, 5},
                              chkAllTypes, chkEventType.data());
  for (int j = 0; j < EventTypeCount; ++j) chkEventType[size_t(j)]->setText(QString::fromStdString(EventTypeName(j)));
  return gbSeverity;
}

QGroupBox* TLogForm::CreateCommands() {
  gbLogCommands = new QGroupBox(" Операции с журналом событий ", this);
  gbLogCommands->setObjectName("gbLogCommands");
  // Two by two: in one row the four captions need more than the column beside the
  // filter groups has at the window's smallest width.
  auto* layout = new QGridLayout(gbLogCommands);
  btnLoadLog = NewButton("btnLoadLog", "Загрузить журнал", gbLogCommands);
  btnCleanLog = NewButton("btnCleanLog", "Очистить журнал", gbLogCommands);
  btnExport = NewButton("btnExport", "Экспортировать журнал", gbLogCommands);
  btnSaveLog = NewButton("btnSaveLog", "Сохранить в файл…", gbLogCommands);
  layout->addWidget(btnLoadLog, 0, 0);
  layout->addWidget(btnCleanLog, 0, 1);
  layout->addWidget(btnExport, 1, 0);
  layout->addWidget(btnSaveLog, 1, 1);
  connect(btnLoadLog, &QPushButton::clicked, this, &TLogForm::btnLoadLogClick);
  connect(btnCleanLog, &QPushButton::clicked, this, &TLogForm::btnCleanLogClick);
  connect(btnExport, &QPushButton::clicked, this, &TLogForm::btnExportClick);
  connect(btnSaveLog, &QPushButton::clicked, this, &TLogForm::btnSaveLogClick);
  return gbLogCommands;
}

void TLogForm::CreateList() {
  // The model works on Rows, so Rebuild must follow a change of that list with SyncRowCount to
  // keep the view in step.
  Model = new TJournalModel(Rows, this);
  lvJournal = new QTableView(this);
  lvJournal->setObjectName("lvJournal");
  lvJournal->setAccessibleName("Журнал событий");
  lvJournal->setModel(Model);
  SetUpReportList(*lvJournal, {80, 70, 100, 110});
  lvJournal->setSelectionMode(QAbstractItemView::SingleSelection);
  lvJournal->setShowGrid(false);
  // The selection stays visible when the list has no focus.
  QPalette colours = lvJournal->palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  lvJournal->setPalette(colours);
}

void TLogForm::CreatePopup() {
  actLoadLog = new QAction("Загрузить журнал", this);
  actCleanLog = new QAction("Очистить журнал", this);
  actExport = new QAction("В буфер обмена ", this);
  actSaveLog = new QAction("Сохранить в файл…", this);
  connect(actLoadLog, &QAction::triggered, this, &TLogForm::btnLoadLogClick);
  connect(actCleanLog, &QAction::triggered, this, &TLogForm::btnCleanLogClick);
  connect(actExport, &QAction::triggered, this, &TLogForm::btnExportClick);
  connect(actSaveLog, &QAction::triggered, this, &TLogForm::btnSaveLogClick);
  pmLog = new QMenu(this);
  pmLog->setObjectName("pmLog");
  pmLog->addActions({actLoadLog, actCleanLog, actExport, actSaveLog});
  pmLog->addSeparator();
  pmLog->addAction("Отмена");  // closes the menu, as any choice does
  lvJournal->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a table view the position arrives in viewport coordinates, so the viewport does the
  // mapping, not the view itself.
  connect(lvJournal, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmLog->popup(lvJournal->viewport()->mapToGlobal(at)); });
}

void TLogForm::AttachLog(TTarvikEventsLog* log) {
  // A null store leaves the earlier binding and captions in place.
  if (!log) return;
  EventsLog = log;
  for (int i = 0; i < JournalModuleBoxes; ++i) {
    const QString caption = QString::fromStdString(ModuleText(*log, i));
    chkModule[size_t(i)]->setText(caption);
    chkModule[size_t(i)]->setAccessibleName(caption.isEmpty() ? ModuleBoxName(i) : caption);
    // An empty caption hides the box but leaves its check state alone. The list is not rebuilt
    // here, as showEvent does that.
    chkModule[size_t(i)]->setVisible(!caption.isEmpty());
  }
}

TEventFilter TLogForm::CurrentFilter() const {
  TEventFilter filter;
  // With the "all" box checked, the filter keeps its default module settings. Cleared or grayed,
  // it takes the state of each box. The types below follow the same rule.
  if (chkAllModules->checkState() != Qt::Checked) {
    for (int i = 0; i < JournalModuleBoxes; ++i) filter.Modules[size_t(i)] = chkModule[size_t(i)]->isChecked();
    filter.Modules[JournalModuleBoxes] = false;  // type 13 has no box of its own
  }
  if (chkAllTypes->checkState() != Qt::Checked)
    for (int j = 0; j < EventTypeCount; ++j) filter.Types[size_t(j)] = chkEventType[size_t(j)]->isChecked();
  filter.Text = edFilterStr->text().toStdString();
  return filter;
}

// Filters the store into a new Rows, then updates the status line and the view. It runs after each
// filter change and on showing, and does nothing before a store is bound.
void TLogForm::Rebuild() {
  if (!EventsLog) return;
  Rows = BuildEventItems(*EventsLog, CurrentFilter());
  // The first number is what passed the filter and the second is the store's total, such as 12 из
  // 340.
  SetStatus(QString("Показано событий: %1 из %2").arg(Rows.size()).arg(EventsLog->Count));
  SyncRowCount();
}

// Called by the timer and by Rebuild. Polling DeviceBusy here is what enables the load and clean
// commands again after another exchange ends.
void TLogForm::SyncRowCount() {
  Model->SyncRowCount();
  lvJournal->viewport()->update();
  // Without a DeviceBusy callback the device counts as free.
  const bool ready = !DeviceBusy || DeviceBusy().isEmpty();
  // The buttons and their menu actions change together, so the popup cannot offer a command the
  // buttons refuse.
  for (QWidget* control : {static_cast<QWidget*>(btnLoadLog), static_cast<QWidget*>(btnCleanLog)})
    control->setEnabled(ready);
  actLoadLog->setEnabled(ready);
  actCleanLog->setEnabled(ready);
}

void TLogForm::AllBoxClick(QCheckBox* all, QCheckBox* const* boxes, int count) {
  // By the time clicked arrives the box has already moved to its new state, which TAllCheckBox
  // limits to checked or cleared.
  const bool checked = all->checkState() == Qt::Checked;
  // Setting the boxes from code runs no BoxClick, so the list is rebuilt once, not once per box.
  for (int i = 0; i < count; ++i) boxes[i]->setChecked(checked);
  Rebuild();
}

void TLogForm::BoxClick(QCheckBox* all, QCheckBox* const* boxes, int count) {
  int checked = 0;
  for (int i = 0; i < count; ++i) checked += boxes[i]->isChecked();
  // With 13 boxes, 0 checked clears the "all" box, 13 check it and 5 gray it. The count includes
  // hidden boxes.
  all->setCheckState(checked == 0 ? Qt::Unchecked : checked == count ? Qt::Checked : Qt::PartiallyChecked);
  Rebuild();
}

void TLogForm::SetStatus(const QString& text) { lblStatus->setText(text); }

QString TLogForm::StatusText() const { return lblStatus->text(); }

int TLogForm::FindItem(const QString& text, int start, bool forward) const {
  // Searches the filtered rows, so an event hidden by the filter is not found.
  return FindEventItem(Rows, text.toStdString(), start, forward);
}

void TLogForm::ShowFound(int row) {
  // Besides -1 for no match, this catches a FoundIndex kept from before a rebuild that shortened
  // the list.
  if (row < 0 || row >= Model->rowCount()) {
    lvJournal->clearSelection();
    return;
  }
  const QModelIndex found = Model->index(row, 0);
  // The index names column 0, and the Rows flag widens the selection to the whole row.
  lvJournal->selectionModel()->setCurrentIndex(found,
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvJournal->scrollTo(found);
}

void TLogForm::SetFindColour(bool notFound) {
  QPalette colours = eFindString->palette();
  // The normal colour is read from the dialog's palette, since the field's own may still hold the
  // "not found" one.
  colours.setColor(QPalette::Base, notFound ? NotFoundColour : palette().color(QPalette::Base));
  eFindString->setPalette(colours);
}

void TLogForm::eFindStringChange() {
  const QString text = eFindString->text().trimmed();
  // Emptying the field removes the warning colour but keeps FoundIndex and the selection.
  if (text.isEmpty()) {
    SetFindColour(false);
    return;
  }
  // Each edit searches afresh from the top: starting after -1 makes row 0 the first candidate. A
  // miss stores -1, which clears the selection and colours the field.
  FoundIndex = FindItem(text, -1, true);
  ShowFound(FoundIndex);
  SetFindColour(FoundIndex < 0);
}

void TLogForm::btnFindNextClick() {
  const int found = FindItem(eFindString->text().trimmed(), FoundIndex, true);
  // A miss keeps the last match, and the next line selects and scrolls to it again. With rows 3
  // and 8 matching, a further search from 8 stays on 8.
  if (found >= 0) FoundIndex = found;
  if (FoundIndex >= 0) ShowFound(FoundIndex);
}

void TLogForm::btnFindPervClick() {
  // The same search towards the top, sharing FoundIndex with the forward button, so the two can be
  // mixed freely.
  const int found = FindItem(eFindString->text().trimmed(), FoundIndex, false);
  if (found >= 0) FoundIndex = found;
  if (FoundIndex >= 0) ShowFound(FoundIndex);
}

// Never smaller than the controls need in the font at hand, so that no caption is cut;
// the module boxes' captions change with the panel the window is bound to.
void TLogForm::FitToControls() {
  const QSize smallest = QSize(MinWidth, MinHeight).expandedTo(layout()->minimumSize());
  setMinimumSize(smallest);
  resize(size().expandedTo(smallest));
}

void TLogForm::showEvent(QShowEvent* event) {
  FitToControls();
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  SetStatus(QString("Показано событий: %1 из %2").arg(Model->rowCount()).arg(EventsLog ? EventsLog->Count : 0));
  Rebuild();
  tmrActive->start();
}

void TLogForm::hideEvent(QHideEvent* event) {
  tmrActive->stop();
  QDialog::hideEvent(event);
}

void TLogForm::keyPressEvent(QKeyEvent* event) {
  // F1 is consumed only when a help callback is set. Other keys go on to QDialog, which closes the
  // window on Escape.
  if (event->key() == Qt::Key_F1 && OnHelp) {
    OnHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}
