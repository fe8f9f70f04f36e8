#pragma once
// The fire wire editor: type, reaction (set by the type), mode and verification.
#include "model/tarvikelements.h"
#include "ui/frames/editorframe.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TFrameFireWire : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameFireWire(QWidget* parent = nullptr);

  void ShowElement(TTarvik* panel, int code, int index) override;

  void SetElement(TTarvikWire* wire);
  TTarvikWire* Element() const { return Wire; }

  QComboBox* cbWireType;
  QLabel* lblWireReaction;
  QComboBox* cbWireReaction;
  QComboBox* cbWireMode;
  QCheckBox* chkWireVerification;

protected:
  void StoreControls() override;

private:
  void cbWireTypeChange();
  void cbWireModeChange();
  // Verification is offered for a smoke wire in four states only.
  bool VerificationOffered() const;

  TTarvikWire* Wire = nullptr;
};
