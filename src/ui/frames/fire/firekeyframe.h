#pragma once
// The fire key editor: the code (hex digits as typed, or read through the key reader)
// and the access level.
#include <string>

#include "model/tarvikelements.h"
#include "ui/frames/editorframe.h"

class QComboBox;
class QLineEdit;

class TFrameFireKey : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameFireKey(QWidget* parent = nullptr);

  void ShowElement(TTarvik* panel, int code, int index) override;
  // A key shows its code and, while it has one, its level; none leaves the controls
  // as they are.
  void SetElement(TTarvikKey* key);
  TTarvikKey* Element() const { return Key; }
  // A key reported by the panel goes into the code field while the field is shown,
  // as if it had been typed.
  bool ShowReportedKey(const std::string& digits) override;
  void RefreshReaderState() override;

  QLineEdit* edKeyPIN;
  QPushButton* btnKey;
  QComboBox* cbKeyAccessLevel;
  QPushButton* btnDeleteKey;

protected:
  void StoreControls() override;
  void showEvent(QShowEvent* event) override;

private:
  void btnKeyClick();
  void btnDeleteKeyClick();

  TTarvikKey* Key = nullptr;
};
