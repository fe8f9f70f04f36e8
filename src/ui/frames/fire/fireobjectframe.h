#pragma once
// The fire object editor: object information, verification time, the module addresses
// and the link to the monitoring unit (УОО) with the panel's serial number for it.
#include "ui/frames/editorframe.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class TFormModuleSelection;
class TModuleFields;
class TTarvikFire;

class TFrameFireObject : public TEditorFrame {
  Q_OBJECT
public:
  explicit TFrameFireObject(QWidget* parent = nullptr);

  void SetPanelObject(TTarvik* panel) override;
  void SetPanel(TTarvikFire* panel);
  // The module address dialog the module buttons open.
  void SetModuleDialog(TFormModuleSelection* dialog);

  QDateEdit* dtpObjectDate;
  QLineEdit* edObjectName;
  QLineEdit* edObjectAddress;
  QSpinBox* seVerification;
  TModuleFields* gbModules;
  QCheckBox* chkBpsLinkCheck;
  QLineEdit* edBspSerialNum;

protected:
  void StoreControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* CreateObjectGroup();
  QWidget* CreateSystemGroup();
  QWidget* CreateLinkGroup();
  void edBspSerialNumChange();
  // Whether a typed key may go into the serial number field.
  bool SerialKeyAccepted(const class QKeyEvent& key) const;

  TTarvikFire* Panel = nullptr;
};
