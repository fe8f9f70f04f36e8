#pragma once
// Choosing the Keyro key reader: the small dialog that lists the readers attached,
// and the main window's "Выбрать Кейро", which opens the only reader at once or lets
// the user pick one of several.
#include <QDialog>
#include <string>
#include <vector>

class QGroupBox;
class QListWidget;
class QPushButton;
class TKeyro;

class TFormKeyroSelect : public QDialog {
  Q_OBJECT
public:
  // owner: the main window, which the dialog opens centred on.
  explicit TFormKeyroSelect(QWidget* owner);

  // Lists the reader lines with the first one selected.
  void SetReaders(const std::vector<std::string>& lines);

  QGroupBox* gbKeyro;
  QListWidget* ListBoxKeyro;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  // The line chosen with OK; emptied by "Отмена".
  std::string Choice;

public slots:
  void btnOKClick();
  void btnCancelClick();

protected:
  void showEvent(QShowEvent* event) override;
};

// "Выбрать Кейро": closes the reader and lists the readers attached (the FTDI devices
// whose line contains "KEYRO"). One reader becomes readerLine; with several the
// selection dialog is shown without waiting, and readerLine becomes "-" until it
// closes with the choice. A readerLine of more than 3 characters is then opened: at
// once, or when the dialog closes with a choice. Nothing happens while the selection
// dialog is open.
void SelectKeyro(TKeyro& reader, std::string& readerLine, QWidget& owner);
