#pragma once
// The adapter dialog: picks the Fenra adapter to use among the attached FTDI devices
// and, with an adapter in use, shows its live state and changes its CAN channel mode
// at once.
#include <QDialog>
#include <string>
#include <vector>

#include "adapters/d2xx.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TFenra;

class TFenraForm : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* InUseSuffix = " (используется)";

  // adapter: the driver whose state is shown, nullptr for none.
  explicit TFenraForm(TFenra* adapter, QWidget* parent = nullptr);

  // One line "description: serial" per device, the one with this serial number selected
  // (the last of several, else the first line); then the adapter's own line, marked as
  // in use and selected, when it has a serial number.
  void FillDevices(const std::vector<TFtDeviceDetail>& devices, const std::string& serial);
  // The serial number of the selected line, empty with none. Choosing the adapter's own
  // line also hands it the selected channel mode.
  std::string TakeChoice();

  QGroupBox* gbFenraList;
  QListWidget* lstFenra;
  QGroupBox* gbFenraState;
  QLabel* lbSerial;
  QLabel* lbVersion;
  QLabel* lbSpeed;
  QLabel* lbCurChan;
  QLabel* lbCAN1;
  QLabel* lbCAN2;
  QLabel* lbTxPkt;
  QLabel* lbRxPkt;
  QComboBox* cbFenraChan;
  QPushButton* Button1;
  QPushButton* Button2;
  QTimer* tmr1s;

public slots:
  void FormShow();
  void tmr1sTimer();
  void cbFenraChanChange(int index);

protected:
  void showEvent(QShowEvent* event) override;

private:
  QGroupBox* BuildList();
  QGroupBox* BuildState();
  void ShowAdapterState();

  TFenra* const Adapter;
  std::vector<std::string> Serials;  // of the device lines, in list order
  int InUseRow = -1;
};

// "10 кбит/с" ... "1 мбит/с" for the speed codes 0-7, empty for an unknown speed (255),
// "$" and two hex digits for any other code.
QString FenraSpeedCaption(uint8_t code);

// Lets the user pick an adapter among the devices attached. serial is the one in use
// before and the choice after: on OK the chosen serial number (empty when no line was
// selected) and true; otherwise "-" and false.
bool ChooseAdapter(std::string& serial, TFenra* adapter, TFtBackend& devices, QWidget* owner = nullptr);
