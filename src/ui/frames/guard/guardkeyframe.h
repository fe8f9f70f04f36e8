#pragma once
// The guard key editor, for the keys of all four levels: the code in the Dallas or the
// Wiegand form, checked against the other ХОЗ keys, and for ХОЗ keys the zone and the
// Alesya card numbers of the key translator with their automatic sorting.
#include <array>

#include "model/tarvikeditvalues.h"
#include "ui/frames/editorframe.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TErrorMark;
class TKeyCodeValidator;
class TTarvikGuard;
struct TTarvikKey;

class TFrameGuardKey : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameGuardKey(QWidget* parent = nullptr);

  void SetPanel(TTarvikGuard* panel);
  void SetPanelObject(TTarvik* panel) override;
  void SetElement(TTarvikKey* key);
  void ShowElement(TTarvik* panel, int code, int index) override;
  bool ShowReportedKey(const std::string& digits) override;
  void RefreshReaderState() override;
  TTarvikKey* Element() const { return Key; }
  // The form the code field is written in.
  TKeyFormat FieldFormat() const { return Format; }

  QComboBox* cbKeyFormat;
  QLineEdit* ceKeyPIN;
  QToolButton* ceKeyPINButton;  // reads the code through the key reader
  TErrorMark* KeyPINMark;
  QLabel* lblKeyZone;
  QSpinBox* seKeyZone;
  QGroupBox* gbTranslator;
  std::array<QSpinBox*, AliceCardCount> seCards{};
  std::array<TErrorMark*, AliceCardCount> CardMarks{};
  QPushButton* btnAutoSort;
  QPushButton* btnDeleteKey;

protected:
  void StoreControls() override;

private:
  QWidget* CreateFormatStrip();
  QWidget* CreateTranslator();
  void cbKeyFormatChange();
  void ceKeyPINChange();
  void CardChanged(int card);
  void CheckDuplicate();
  void CheckCard(int card);
  void btnDeleteKeyClick();
  void btnAutoSortClick();
  void ReadFromReader();
  // Writes a code in the Dallas form into the field in the field's form; outside the
  // filling of the controls this is an edit, as typing the code would be.
  void WriteField(const std::string& digits);
  // The field's code in the Dallas form: the code last written while the field still
  // shows what was written for it, else the field's text converted.
  std::string FieldCode() const;
  // The number (Index + 1) of the ХОЗ key shown, which the checks leave out; 0 for others.
  int ShownHozNumber() const;

  TTarvikGuard* Panel = nullptr;
  TTarvikKey* Key = nullptr;
  TKeyFormat Format = kfDallas;
  // The code last written into the field and the text written for it. Both forms
  // cannot tell every code apart, so an untouched field keeps the code itself rather
  // than converting the text back: showing a key, switching the form and applying
  // another of its fields never changes the code.
  std::string WrittenCode;
  QString WrittenText;
  TKeyCodeValidator* CodeValidator;
};

extern const char* const KeyReadHint;
