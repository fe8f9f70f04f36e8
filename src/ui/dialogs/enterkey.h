#pragma once
// The key entry dialog: the user types a key code or PIN for the panel, up to 14
// hexadecimal digits shown in upper case. While it is open, a key the panel reports
// can be written into the field with SetKeyText.
#include <QDialog>
#include <QString>
#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TEnterKeyForm : public QDialog {
  Q_OBJECT
public:
  static constexpr int KeyLength = 14;

  explicit TEnterKeyForm(QWidget* parent = nullptr);

  // Puts the text, trimmed and in upper case, into the field.
  void SetKeyText(const QString& text);
  QString KeyText() const;
  // Where the hint under the field comes from, asked each time the dialog shows; no
  // hint line when it is unset or gives an empty text.
  std::function<QString()> HintSource;
  // Asks the hint source again and shows or hides the hint line.
  void RefreshHint();

  QLabel* iAccess;
  QLabel* lblKeyPIN;
  QLineEdit* ceKeyPIN;
  QLabel* lblHint;
  // The field's ellipsis button. It only carries its hint: reading a key through the
  // adapter is not offered, so pressing it does nothing.
  QToolButton* btnReadKey;
  QPushButton* btnOK;
  QPushButton* btnCancel;

public slots:
  void FormShow();
  void btnOKClick();
  void btnCancelClick();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* BuildKeyRow();
  QWidget* BuildButtons();
  // The field's key filter: true when the key was dealt with here and must not reach it.
  bool ceKeyPINKeyPress(QKeyEvent& event);
};
