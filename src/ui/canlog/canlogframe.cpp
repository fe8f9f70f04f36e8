#include "ui/canlog/canlogframe.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "ui/canlog/canlogmodel.h"
#include "ui/services/listclipboard.h"
#include "ui/widgets/reportlist.h"

namespace {

constexpr int FontPixels = 13;
constexpr int DataColumn = 2, DataColumnWidth = 170;

// The width of eight data bytes in the view's font, "[" and "]" and the cell's margins
// included, whichever hexadecimal digits they have.
int FullDataWidth(const QTableView& view) {
  // Eight bytes take 16 digits and 7 spaces between them. The widest digit stands for all 16, so a
  // proportional font cannot cut off the data.
  const QFontMetrics metrics = view.fontMetrics();
  int digit = 0;
  for (const QChar c : QString("0123456789ABCDEF")) digit = std::max(digit, metrics.horizontalAdvance(c));
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return 16 * digit + 7 * metrics.horizontalAdvance(' ') + metrics.horizontalAdvance("[]") + 2 * margin + 2;
}

}  // namespace

TFrameCANLog::TFrameCANLog(QWidget* parent) : QWidget(parent) {
  setObjectName("FrameCANLog");
  QFont tahoma("Tahoma");
  tahoma.setPixelSize(FontPixels);
  setFont(tahoma);
  // The actions come first because the buttons and the menu are built from them; actPause gets its
  // caption and icon last, from ShowPauseState.
  CreateActions();
  CreateControls();
  ShowPauseState();
}

void TFrameCANLog::CreateActions() {
  actAutoScroll = new QAction("Автопрокрутка", this);
  actAutoScroll->setObjectName("actAutoScroll");
  actPause = new QAction(this);
  actPause->setObjectName("actPause");
  actClear = new QAction("Очистить журнал", this);
  actClear->setObjectName("actClear");
  actExport = new QAction("В буфер обмена", this);
  actExport->setObjectName("actExport");
  actSave = new QAction("Сохранить в файл…", this);
  actSave->setObjectName("actSave");
  for (QAction* action : {actAutoScroll, actPause}) action->setCheckable(true);
  connect(actAutoScroll, &QAction::triggered, this, [this] {
    Following = !Following;
    actAutoScroll->setChecked(Following);
  });
  connect(actPause, &QAction::triggered, this, &TFrameCANLog::actPauseExecute);
  connect(actClear, &QAction::triggered, this, &TFrameCANLog::ClearLog);
  connect(actExport, &QAction::triggered, this, [this] { CopyListViewToClipboard(*Rows); });
  connect(actSave, &QAction::triggered, this, &TFrameCANLog::actSaveExecute);
}

QToolButton* TFrameCANLog::NewButton(const char* name, QAction* action) {
  auto* button = new QToolButton(panTop);
  button->setObjectName(name);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

void TFrameCANLog::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  panTop = new QWidget(this);
  panTop->setObjectName("panTop");
  auto* strip = new QHBoxLayout(panTop);
  strip->setContentsMargins(2, 2, 2, 2);
  btnCanLogPause = NewButton("btnCanLogPause", actPause);
  btnCanLogExport = NewButton("btnCanLogExport", actExport);
  btnClear = NewButton("btnClear", actClear);
  btnCanLogSave = NewButton("btnCanLogSave", actSave);
  btnCanLogSave->setAccessibleName(actSave->text());
  for (QToolButton* button : {btnCanLogPause, btnCanLogExport, btnClear, btnCanLogSave}) strip->addWidget(button);
  strip->addStretch(1);
  layout->addWidget(panTop);

  lvCanLog = new QTableView(this);
  lvCanLog->setObjectName("lvCanLog");
  lvCanLog->setAccessibleName("Журнал CAN");
  Rows = new TCanLogModel(Shown, this);
  lvCanLog->setModel(Rows);
  SetUpReportList(*lvCanLog, {40, 80, DataColumnWidth});
  // Eight data bytes are shown whole also where the font is wider than the one the
  // column's width was chosen for.
  lvCanLog->setColumnWidth(DataColumn, std::max(DataColumnWidth, FullDataWidth(*lvCanLog)));
  lvCanLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvCanLog->setShowGrid(true);
  layout->addWidget(lvCanLog, 1);

  pmCanLog = new QMenu(this);
  pmCanLog->setObjectName("pmCanLog");
  pmCanLog->addActions({actAutoScroll, actPause, actClear, actExport});
  lvCanLog->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvCanLog, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmCanLog->popup(lvCanLog->viewport()->mapToGlobal(at)); });
}

void TFrameCANLog::AddFrame(uint32_t identifier, const uint8_t* data) {
  Log(TCanLogItem::Of(identifier, data ? data + 1 : nullptr, data ? data[0] : 0), TCanDirection::Received);
}

void TFrameCANLog::AddFrame(const TCanFrame& frame, TCanDirection direction) {
  Log(TCanLogItem::Of(frame.Id, frame.Data.data(), frame.Len), direction);
}

void TFrameCANLog::Log(TCanLogItem item, TCanDirection direction) {
  item.Direction = direction;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  item.TimeUs = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
  (IsPaused ? Held : Shown).Add(item);
}

void TFrameCANLog::RefreshView() {
  Rows->Sync();
  // Sync has run by now, so the last row is the newest frame. NoUpdate moves the current cell
  // without touching what the user has selected.
  if (!IsPaused && Shown.Count() > 0 && Following) {
    const QModelIndex last = Rows->index(Rows->rowCount() - 1, 0);
    lvCanLog->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    lvCanLog->scrollTo(last);
  }
  lvCanLog->viewport()->update();
}

void TFrameCANLog::ClearLog() {
  // Held is emptied too, or frames from before the clearing would come back when the pause ends.
  // The pause itself stays on.
  Shown.Clear();
  Held.Clear();
  RefreshView();
}

void TFrameCANLog::actPauseExecute() {
  IsPaused = !IsPaused;
  if (!IsPaused) {
    for (size_t i = 0; i < Held.Count(); ++i) Shown.Add(Held[i]);
    // Left in place, these frames would be added a second time after the next pause.
    Held.Clear();
    // Whatever the pause held, no more than the newest 10000 frames remain.
    Shown.TrimToLimit();
  }
  ShowPauseState();
}

void TFrameCANLog::ShowPauseState() {
  // The caption and icon tell what the next click does. setChecked emits no triggered signal, so
  // actPauseExecute is not entered again.
  actPause->setText(IsPaused ? "Далее" : "Пауза");
  actPause->setIcon(style()->standardIcon(IsPaused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
  actPause->setChecked(IsPaused);
}
