#pragma once
// The guard object editor: what and where the object is, the clock correction, the
// centralised monitoring with its Alesya line, and the module addresses.
#include "ui/frames/editorframe.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TFormModuleSelection;
class TModuleFields;
class TTarvikGuard;

class TFrameGuardObject : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameGuardObject(QWidget* parent = nullptr);

  void SetPanel(TTarvikGuard* panel);
  void SetPanelObject(TTarvik* panel) override;
  void SetModuleDialog(TFormModuleSelection* dialog);
  TTarvikGuard* PanelObject() const { return Panel; }

  QDateEdit* dtpObjectDate;
  QLineEdit* leObjectName;
  QLineEdit* leObjectAddress;
  QDoubleSpinBox* seTimeCorrection;
  QComboBox* cbTypePCN;
  QSpinBox* seAliceLineNo;
  QSpinBox* seAliceCardNo;
  TModuleFields* Modules;

protected:
  void StoreControls() override;

private:
  QWidget* CreateObjectGroup();
  QWidget* CreateGeneralGroup();
  void EnableAliceFields();
  void cbTypePCNChange();

  TTarvikGuard* Panel = nullptr;
  QLabel* lblAliceLineNo = nullptr;
  QLabel* lblAliceCardNo = nullptr;
};

// Centralised monitoring through АСОС "Алеся".
constexpr int TypePCNAlice = 3;
