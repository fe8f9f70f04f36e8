// The main window's actions, menus and tool bar, and the keys it previews.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

#include "logger/logger.h"
#include "ui/dialogs/about.h"
#include "ui/services/dialogservice.h"
#include "ui/services/icons.h"
#include "ui/dialogs/keyroselectform.h"
#include "ui/main/main.h"

// Builds the window's commands as shared action objects, puts the same objects into the menu bar,
// the tool bar and a pop-up menu, and links many of them to the window's methods. Creation comes
// first, because the menus, the tool buttons and the connections all use the action pointers
// stored in the window. A command runs the same way from a menu, a shortcut or a button, since
// each route ends in the action's trigger. Menus follow an action's enabled state by themselves,
// while the tool buttons need it copied to them. One key combination is handled by an event filter
// instead of a shortcut.
QAction* TMainForm::NewAction(const char* name, const QString& caption, const char* category, const QString& hint,
                              int image) {
  // The window must be the direct parent: CreateActions later finds the actions to register among
  // its direct children, and the window also deletes them.
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  action->setProperty("Category", category);
  if (!hint.isEmpty()) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  // Image indexes start at 0, so the default of -1 is what means no icon.
  if (image >= 0) action->setIcon(SmallIcon(image));
  return action;
}

void TMainForm::CreateActions() {
  actNewConfGuard =
      NewAction("actNewConfGuard", "Создать Тарвик", "File", "Создать новую конфигурацию Тарвик (охранный)");
  actNewConfFire =
      NewAction("actNewConfFire", "Создать Тарвик-Ф", "File", "Создать новую конфигурацию Тарвик-Ф (пожарный)");
  actFwUpdate = NewAction("actFwUpdate", "Обновление микропрограммы", "File");
  actLoadFromFile = NewAction("actLoadFromFile", "Открыть", "File", {}, siOpen);
  actLoadFromFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actSave = NewAction("actSave", "Сохранить", "File", {}, siSave);
  actSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actSaveToFile = NewAction("actSaveToFile", "Сохранить как…", "File");
  actSaveToFile->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  actExit = NewAction("actExit", "Выход", "File");
  actUndo = NewAction("actUndo", "Отменить", "Edit");
  actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  actRedo = NewAction("actRedo", "Повторить", "Edit");
  actRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  actLoadFromDevice = NewAction("actLoadFromDevice", "Прочитать конфигурацию", "Device");
  actSaveToDevice = NewAction("actSaveToDevice", "Записать конфигурацию", "Device");
  actDevEventsLog = NewAction("actDevEventsLog", "Журнал событий", "Device");
  actDevDiag = NewAction("actDevDiag", "Диагностика", "Device", "Состояние прибора и его модулей");
  actDevDateTime = NewAction("actDevDateTime", "Установка даты / времени", "Device");
  actDevRestart = NewAction("actDevRestart", "Перезапуск прибора", "Device");
  actDevApplyKey = NewAction("actDevApplyKey", "Приложить ключ", "Device");
  actDevApplyKeyTest = NewAction("actDevApplyKeyTest", "Тест", "Device");
  actDevApplyKeyAutostartOff = NewAction("actDevApplyKeyAutostartOff", "Отключение авт. пуска", "Device");
  actDevApplyKeyAutostartOn = NewAction("actDevApplyKeyAutostartOn", "Включение авт. пуска", "Device");
  actDevReadKeys = NewAction("actDevReadKeys", "Прочитать ключи ГЗ / МОНТЕР", "Device");
  actDevSaveKeys = NewAction("actDevSaveKeys", "Записать ключи ГЗ / МОНТЕР", "Device");
  actHelp = NewAction("actHelp", "Справка", "Help", "Справка", siHelp);
  actHelp->setShortcut(Qt::Key_F1);
  actAbout = NewAction("actAbout", "О программе", "Help", {}, siAbout);
  actItemsGrid = NewAction("actItemsGrid", "Таблица", "Items", "Элементы в виде таблицы", siItemsGrid);
  actItemsList = NewAction("actItemsList", "Список", "Items", "Элементы в виде списка", siItemsList);
  actFenraSelect = NewAction("actFenraSelect", "Выбрать Фенра", "File");
  actFenraReset = NewAction("actFenraReset", "Сброс Фенра", "File");
  actFenraLogEnabled = NewAction("actFenraLogEnabled", "Журнал Фенра", "File");
  actFenraPingEnabled = NewAction("actFenraPingEnabled", "Пингование Фенра", "File");
  actLogging = NewAction("actLogging", "Запись журнала", "File");
  actKeyroSelect = NewAction("actKeyroSelect", "Выбрать Кейро", "File");
  actDevKeypad = NewAction("actDevKeypad", "Панель управления", "Device");
  actCompareDevice = NewAction("actCompareDevice", "Сравнить с прибором", "Device",
                               "Показать отличия редактируемой конфигурации от конфигурации прибора");
  actCompareFile = NewAction("actCompareFile", "Сравнить с файлом…", "File",
                             "Показать отличия редактируемой конфигурации от конфигурации в файле");
  actReport = NewAction("actReport", "Отчет о конфигурации…", "File", "Отчет для передачи объекта в формате PDF");
  actExportTables = NewAction("actExportTables", "Экспорт таблиц…", "File",
                              "Сохранить элементы в таблицы CSV для электронных таблиц");
  actImportTables = NewAction("actImportTables", "Импорт таблиц…", "File", "Загрузить элементы из таблиц CSV");
  for (QAction* action : {actFenraLogEnabled, actFenraPingEnabled, actLogging}) action->setCheckable(true);
  actFenraLogEnabled->setChecked(Adapter->LogEnabled());
  // Every action works in the whole window, also where the menu bar has no focus.
  for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) addAction(action);
}

void TMainForm::CreateMenus() {
  QMenu* file = menuBar()->addMenu("Файл");
  file->addActions({actNewConfGuard, actNewConfFire});
  file->addSeparator();
  file->addAction(actFwUpdate);
  file->addSeparator();
  file->addActions({actLoadFromFile, actSave, actSaveToFile});
  CreateRecentMenu(file);
  file->addSeparator();
  file->addActions({actCompareFile, actReport});
  file->addSeparator();
  file->addActions({actExportTables, actImportTables});
  file->addSeparator();
  file->addAction(actExit);
  QMenu* edit = menuBar()->addMenu("Правка");
  edit->addActions({actUndo, actRedo});
  QMenu* device = menuBar()->addMenu("Прибор");
  device->addActions({actLoadFromDevice, actSaveToDevice, actCompareDevice});
  device->addSeparator();
  device->addActions({actDevEventsLog, actDevDiag, actDevDateTime, actDevRestart});
  device->addSeparator();
  device->addActions({actDevApplyKey, actDevApplyKeyTest, actDevApplyKeyAutostartOff, actDevApplyKeyAutostartOn});
  device->addSeparator();
  device->addActions({actDevReadKeys, actDevSaveKeys});
  // The adapter menu of the tool bar's buttons, also here where the keyboard reaches it.
  device->addSeparator();
  device->addActions({actFenraSelect, actFenraReset, actFenraLogEnabled, actFenraPingEnabled, actLogging,
                      actKeyroSelect});
  QMenu* help = menuBar()->addMenu("Справка");
  help->addActions({actHelp, actAbout});
  // The hint of a disabled command says why it is disabled.
  for (QMenu* menu : {file, edit, device, help}) menu->setToolTipsVisible(true);
  pmFenra = new QMenu(this);
  pmFenra->setObjectName("pmFenra");
  pmFenra->addActions({actFenraSelect, actFenraReset, actFenraLogEnabled, actFenraPingEnabled});
  pmFenra->addSeparator();
  pmFenra->addAction(actLogging);
  pmFenra->addSeparator();
  pmFenra->addAction(actKeyroSelect);
}

// The button is not bound to the action through setDefaultAction; it only triggers it when
// clicked. This lets it have its own large icon and hint, but later changes of the action's
// enabled state do not reach it, which is why CopyActionStates exists. tbMain must be created
// first, as it is the parent.
QToolButton* TMainForm::NewToolButton(const char* name, QAction* action, int image, const QString& hint) {
  auto* button = new QToolButton(tbMain);
  button->setObjectName(name);
  button->setIcon(LargeIcon(image));
  button->setIconSize(QSize(48, 48));
  button->setAutoRaise(true);
  button->setAccessibleName(action->text());
  if (!hint.isEmpty()) {
    button->setToolTip(hint);
    button->setStatusTip(hint);
  }
  connect(button, &QToolButton::clicked, action, &QAction::trigger);
  tbMain->addWidget(button);
  return button;
}

void TMainForm::CreateToolBar() {
  tbMain = addToolBar("Панель инструментов");
  tbMain->setObjectName("tbMain");
  tbMain->setMovable(false);
  tbMain->setIconSize(QSize(48, 48));
  btnOpen = NewToolButton("btnOpen", actLoadFromFile, liOpen, "Прочитать конфигурацию из файла");
  btnSave = NewToolButton("btnSave", actSave, liSave, "Записать конфигурацию в файл");
  tbMain->addSeparator();
  // The empty hint makes NewToolButton set no tool tip or status tip; this button shows its
  // caption under the icon instead.
  btnFenra = NewToolButton("btnFenra", actFenraSelect, liAdapter, {});
  btnFenra->setText("Выбрать Фенра");
  btnFenra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnReadDevice =
      NewToolButton("btnReadDevice", actLoadFromDevice, liReadDevice, "Прочитать конфигурацию из устройства");
  btnWriteDevice =
      NewToolButton("btnWriteDevice", actSaveToDevice, liWriteDevice, "Записать конфигурацию в устройство");
  tbMain->addSeparator();
  btnJournal = NewToolButton("btnJournal", actDevEventsLog, liJournal, "Журнал событий");
  btnDateTime = NewToolButton("btnDateTime", actDevDateTime, liDateTime, "Синхронизация даты и времени");
  btnDiag = NewToolButton("btnDiag", actDevDiag, liDiagnostics, "Диагностика состояния системы");
  btnKeypad = NewToolButton("btnKeypad", actDevKeypad, liKeypad, "Панель управления");
  btnKeypad->setText("QT-1");
  // The keypad button is kept but never shown.
  for (QAction* item : tbMain->actions())
    if (tbMain->widgetForAction(item) == btnKeypad) item->setVisible(false);
  tbMain->addSeparator();
  btnAbout = NewToolButton("btnAbout", actAbout, liAbout, "О программе");
  // Right-clicking either of these buttons opens pmFenra. The requested position is in the
  // button's own coordinates and popup expects screen coordinates, hence mapToGlobal. The menu
  // pointer is read at the click, not when the connection is made.
  for (QToolButton* button : {btnFenra, btnAbout}) {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](const QPoint& at) { pmFenra->popup(button->mapToGlobal(at)); });
  }
}

// Copies the states once, without linking them, so it has to run again after actions are enabled
// or disabled. The adapter, keypad and about buttons are left out and keep their own state. A new
// button whose command can be disabled needs a pair here.
void TMainForm::CopyActionStates() {
  const std::pair<QToolButton*, QAction*> pairs[] = {
      {btnOpen, actLoadFromFile},      {btnSave, actSave},      {btnReadDevice, actLoadFromDevice},
      {btnWriteDevice, actSaveToDevice}, {btnJournal, actDevEventsLog}, {btnDateTime, actDevDateTime},
      {btnDiag, actDevDiag},
  };
  for (const auto& [button, action] : pairs) button->setEnabled(action->isEnabled());
}

void TMainForm::ConnectActions() {
  connect(actNewConfGuard, &QAction::triggered, this, [this] { NewConfiguration(TPanelVariant::Guard); });
  connect(actNewConfFire, &QAction::triggered, this, [this] { NewConfiguration(TPanelVariant::Fire); });
  connect(actLoadFromFile, &QAction::triggered, this, [this] { LoadConfigurationFile(true); });
  connect(actSave, &QAction::triggered, this, &TMainForm::SaveConfiguration);
  connect(actSaveToFile, &QAction::triggered, this, [this] { SaveConfigurationFile(true); });
  connect(actExit, &QAction::triggered, this, &QWidget::close);
  connect(actFwUpdate, &QAction::triggered, this, &TMainForm::actFwUpdateExecute);
  connect(actDevReadKeys, &QAction::triggered, this, &TMainForm::ReadKeysFile);
  connect(actCompareDevice, &QAction::triggered, this, &TMainForm::actCompareDeviceExecute);
  connect(actCompareFile, &QAction::triggered, this, &TMainForm::actCompareFileExecute);
  connect(actReport, &QAction::triggered, this, &TMainForm::actReportExecute);
  connect(actExportTables, &QAction::triggered, this, &TMainForm::actExportTablesExecute);
  connect(actImportTables, &QAction::triggered, this, &TMainForm::actImportTablesExecute);
  connect(actDevSaveKeys, &QAction::triggered, this, [this] { SaveConfigurationFile(false); });
  connect(actHelp, &QAction::triggered, this, &TMainForm::actHelpExecute);
  connect(actAbout, &QAction::triggered, this, [this] {
    if (AboutBox) Dialogs().Exec(*AboutBox);
  });
  connect(actItemsGrid, &QAction::triggered, this, [this] { pgcItems->setCurrentIndex(0); });
  connect(actItemsList, &QAction::triggered, this, &TMainForm::actItemsListExecute);
  connect(actFenraSelect, &QAction::triggered, this, &TMainForm::actFenraSelectExecute);
  connect(actKeyroSelect, &QAction::triggered, this, [this] { SelectKeyro(*KeyReader, ReaderLine, *this); });
  connect(actFenraReset, &QAction::triggered, this, [this] { Adapter->RequestReset(); });
  connect(actFenraLogEnabled, &QAction::triggered, this, [this] {
    Adapter->SetLogEnabled(!Adapter->LogEnabled());
    actFenraLogEnabled->setChecked(Adapter->LogEnabled());
  });
  connect(actFenraPingEnabled, &QAction::triggered, this, [this](bool checked) { PingEnabled = checked; });
  connect(actLogging, &QAction::triggered, this,
          [](bool checked) { AppLogger().SetLogLevel(checked ? MaxLogLevel : 0); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+K does not match, nor does K released
    // after Ctrl. Skipping auto-repeat means that holding the keys down applies the key once, on
    // the real release. The window test leaves out dialogs, which are windows of their own, and
    // the cast leaves out watched objects that are not widgets.
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Ctrl+K on release, with Ctrl alone held: "Приложить ключ" from anywhere in the window.
    if (key->key() == Qt::Key_K && key->modifiers() == Qt::ControlModifier && !key->isAutoRepeat() && widget &&
        widget->window() == this) {
      actDevApplyKey->trigger();
      // Returning true stops the event here, so the focused widget does not receive this release
      // as well.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
