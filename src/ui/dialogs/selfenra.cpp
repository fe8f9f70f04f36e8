/*
 * Lets the user choose a Fenra adapter by serial number and watch or switch the one in use.
 * ChooseAdapter fills the list, runs the dialog through the dialog service and turns the selected
 * row back into a serial number. While the dialog is visible, a one-second timer copies the
 * driver's state into the labels and the channel box. The channel box works in both directions: a
 * user's choice goes to the driver at once, and the driver's setting is written back on the next
 * refresh.
 */
#include "ui/dialogs/selfenra.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "adapters/fenra.h"
#include "adapters/ftdilist.h"
#include "support/fenrapacket.h"
#include "ui/services/accessibility.h"
#include "ui/services/dialogservice.h"
#include "ui/services/windowplace.h"

namespace {

const char* const NoValue = "----";
// The serial number after the dialog was cancelled: no adapter chosen.
const std::string NoChoice = "-";

// The item of the channel list that the adapter's state bits stand for.
int ChannelModeOfBits(const TFenraStateBits& bits) {
  // Automatic selection takes the first and the fourth item, by its period; a fixed channel takes
  // its number plus one. So PreferredChannel 1 without AutoSelect gives item 2.
  if (bits.AutoSelect) return bits.LongAutoPeriod ? 3 : 0;
  return bits.PreferredChannel + 1;
}

// Writes a label only when its text changes, so the refresh does not flicker.
void SetLabel(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

// The route is added in brackets when there is one: "A", "123" and "hub" give "A: 123 (hub)", and
// without a route "A: 123".
QString DeviceLine(const std::string& description, const std::string& serial, const std::string& route = "") {
  return QString::fromStdString(description + ": " + serial + (route.empty() ? "" : " (" + route + ")"));
}

}  // namespace

QString FenraSpeedCaption(uint8_t code) {
  if (code == FenraSpeedUnknown) return {};
  const std::string text = SpeedText(code);
  // An empty text from SpeedText means it has no name for the code, which is then shown in hex: 42
  // becomes "$2A".
  if (!text.empty()) return QString::fromStdString(text);
  return QString("$%1").arg(code, 2, 16, QChar('0')).toUpper();
}

TFenraForm::TFenraForm(TFenra* adapter, QWidget* parent) : QDialog(parent), Adapter(adapter) {
  setWindowTitle("Выберите Фенра");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  resize(449, 328);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildList(), 1);
  layout->addWidget(BuildState());
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  Button1 = new QPushButton("ОК", this);
  Button2 = new QPushButton("Отмена", this);
  Button1->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  tmr1s = new QTimer(this);
  tmr1s->setInterval(1000);
  connect(tmr1s, &QTimer::timeout, this, &TFenraForm::tmr1sTimer);
  // Runs for the whole life of the form; tmr1sTimer returns at once while the form is hidden.
  tmr1s->start();
}

QGroupBox* TFenraForm::BuildList() {
  gbFenraList = new QGroupBox("Подключение к прибору через Фенра:", this);
  lstFenra = new QListWidget(gbFenraList);
  lstFenra->setSelectionMode(QAbstractItemView::SingleSelection);
  lstFenra->setAccessibleName("Подключение к прибору через Фенра");
  (new QVBoxLayout(gbFenraList))->addWidget(lstFenra);
  return gbFenraList;
}

QGroupBox* TFenraForm::BuildState() {
  gbFenraState = new QGroupBox("Состояние используемого Фенра", this);
  auto* grid = new QGridLayout(gbFenraState);
  // Puts a caption in the given column and its value label in the next one, and returns the value
  // label. The calls therefore use columns 0 and 2, which fills a grid four columns wide.
  const auto pair = [&](const char* caption, int row, int column) {
    auto* value = new QLabel(NoValue, gbFenraState);
    grid->addWidget(new QLabel(caption, gbFenraState), row, column);
    grid->addWidget(value, row, column + 1);
    return value;
  };
  lbSerial = pair("Серийный номер:", 0, 0);
  lbVersion = pair("Версия прошивки:", 1, 0);
  lbSpeed = pair("Скорость обмена:", 2, 0);
  lbCurChan = pair("Текущий канал:", 3, 0);
  lbCAN1 = pair("CAN 1:", 0, 2);
  lbCAN2 = pair("CAN 2:", 1, 2);
  lbTxPkt = pair("Пакетов Tx:", 2, 2);
  lbRxPkt = pair("Пакетов Rx:", 3, 2);

  cbFenraChan = new QComboBox(gbFenraState);
  // Items are added in mode order because an item's index is itself the mode number handed to
  // SetChannelSetting.
  for (int mode = 0; mode < FenraChannelModes; ++mode)
    cbFenraChan->addItem(QString::fromStdString(ChannelModeText(mode)));
  cbFenraChan->setCurrentIndex(0);
  grid->addWidget(new QLabel("Канал Фенра:", gbFenraState), 4, 0);
  grid->addWidget(cbFenraChan, 4, 1, 1, 3);
  // Only the user's choice changes the adapter, not the refresh that follows its state.
  connect(cbFenraChan, &QComboBox::activated, this, &TFenraForm::cbFenraChanChange);
  return gbFenraState;
}

void TFenraForm::FillDevices(const std::vector<TFtDeviceDetail>& devices, const std::string& serial) {
  lstFenra->clear();
  Serials.clear();
  // Serials runs parallel to the device rows. The adapter's own row has no entry there and is
  // known by InUseRow alone, so both are reset together with the list.
  InUseRow = -1;
  int selected = 0;
  for (const TFtDeviceDetail& device : devices) {
    if (device.SerialNumber == serial) selected = int(Serials.size());
    lstFenra->addItem(DeviceLine(device.Description, device.SerialNumber, device.Route));
    Serials.push_back(device.SerialNumber);
  }
  if (Adapter && !Adapter->SerialNumber().empty()) {
    // The count before the insertion is the index the new row gets: after three devices it is row
    // 3.
    InUseRow = lstFenra->count();
    lstFenra->addItem(DeviceLine(Adapter->Description(), Adapter->SerialNumber()) + InUseSuffix);
    selected = InUseRow;
    // Gives the box a first value from the state bits; FormShow replaces it when the driver has a
    // channel setting within range.
    cbFenraChan->setCurrentIndex(ChannelModeOfBits(Adapter->StateBits()));
  }
  if (lstFenra->count() > 0) lstFenra->setCurrentRow(selected);
}

std::string TFenraForm::TakeChoice() {
  const QList<QListWidgetItem*> chosen = lstFenra->selectedItems();
  if (chosen.isEmpty()) return {};
  const int row = lstFenra->row(chosen.first());
  // InUseRow is -1 unless FillDevices added the adapter's row, and a selected row is never
  // negative. A match therefore means that Adapter is set.
  if (row == InUseRow) {
    Adapter->SetChannelSetting(cbFenraChan->currentIndex());
    return Adapter->SerialNumber();
  }
  return row < int(Serials.size()) ? Serials[size_t(row)] : std::string();
}

void TFenraForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CentreOnScreen(*this);
  FormShow();
}

void TFenraForm::FormShow() {
  // A setting outside the list, such as a negative one, leaves the box as FillDevices set it.
  if (Adapter && Adapter->ChannelSetting() >= 0 && Adapter->ChannelSetting() < FenraChannelModes)
    cbFenraChan->setCurrentIndex(Adapter->ChannelSetting());
  // Fills the labels at once instead of leaving dashes until the next tick.
  tmr1sTimer();
}

void TFenraForm::tmr1sTimer() {
  if (!isVisible()) return;
  // An adapter object with no device open has no state to show, channels included.
  if (Adapter && Adapter->IsConnected()) {
    ShowAdapterState();
    return;
  }
  for (QLabel* label : {lbSerial, lbVersion, lbSpeed, lbCurChan, lbCAN1, lbCAN2, lbTxPkt, lbRxPkt})
    SetLabel(label, NoValue);
}

// Needs a connected Adapter; tmr1sTimer checks this before the call.
void TFenraForm::ShowAdapterState() {
  SetLabel(lbSerial, QString::fromStdString(Adapter->SerialNumber()));
  SetLabel(lbVersion, QString::fromStdString(Adapter->AdapterVersion()));
  SetLabel(lbSpeed, FenraSpeedCaption(Adapter->ReportedSpeed()));
  const TFenraStateBits bits = Adapter->StateBits();
  // Channels count from 0 in the driver and from 1 on screen: ActiveChannel 0 shows as "CAN 1".
  SetLabel(lbCurChan, QString("CAN %1").arg(bits.ActiveChannel + 1));
  const int setting = Adapter->ChannelSetting();
  // The box follows the driver's setting and is written only when it differs.
  if (setting >= 0 && setting < FenraChannelModes && setting != cbFenraChan->currentIndex())
    cbFenraChan->setCurrentIndex(setting);
  // Bit 0 reports a fault on CAN 1 and bit 1 on CAN 2: the value 2 shows "OK" for the first and
  // "нет обмена" for the second.
  SetLabel(lbCAN1, (bits.ChannelFault & 1) ? "нет обмена" : "OK");
  SetLabel(lbCAN2, (bits.ChannelFault & 2) ? "нет обмена" : "OK");
  const TFenraStatistics stats = Adapter->GetStatistics();
  SetLabel(lbTxPkt, QString::number(stats.PacketsSent));
  SetLabel(lbRxPkt, QString::number(stats.PacketsReceived));
}

void TFenraForm::cbFenraChanChange(int index) {
  // Takes effect immediately, so cancelling the dialog afterwards does not bring the earlier
  // channel mode back.
  if (Adapter) Adapter->SetChannelSetting(index);
}

bool ChooseAdapter(std::string& serial, TFenra* adapter, TFtBackend& devices, QWidget* owner) {
  TFenraForm form(adapter, owner);
  // serial is still the previous choice here and preselects its row; it is overwritten only after
  // the dialog has closed.
  form.FillDevices(ListFtdiDevices(devices), serial);
  MakeAccessible(form);
  if (Dialogs().Exec(form) != QDialog::Accepted) {
    // "-" marks a cancelled dialog and differs from the empty string, which stands for OK without
    // a selected row.
    serial = NoChoice;
    return false;
  }
  serial = form.TakeChoice();
  return true;
}
