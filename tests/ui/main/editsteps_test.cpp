// Undo and redo of the configuration's edits in the main window: every kind of step of
// both variants comes back byte for byte in the encoded image, the "Правка" menu names
// the step, undo counts as unsaved work, only the fields a step changed are written
// back, and a new, loaded or read configuration starts without steps.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include "model/configchange.h"
#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "session/siminstallation.h"
#include "ui/dialogs/enterkey.h"
#include "ui/dialogs/lineselection.h"
#include "ui/dialogs/selection.h"
#include "ui/frames/fire/fireframes.h"
#include "ui/frames/frametest.h"
#include "ui/frames/guard/guardframes.h"
#include "ui/frames/modulefields.h"
#include "ui/main/editsteps.h"
#include "ui/waitfor.h"
#include "ui/widgets/checklistbox.h"

namespace {

// The configuration as the panel's memory holds it after a write.
TImage Encoded(TTarvik& panel) {
  // EncodeForWrite refreshes Image from the model, so Image is read only after it. The return is
  // by value: a snapshot taken before an edit stays as it was while the panel goes on changing.
  panel.EncodeForWrite();
  return panel.Image;
}

template <class T>
T& Shown(TMainForm& form) {
  // The caller must first have selected a node whose frame is a T; the cast gives null for another
  // frame, which the check reports.
  auto* frame = qobject_cast<T*>(form.CurrentFrame());
  EXPECT_NE(frame, nullptr);
  return *frame;
}

// Goes through the common base TEditorFrame, so one call serves the frames of both variants.
QPushButton& ApplyButton(TMainForm& form) { return *Shown<TEditorFrame>(form).btnApply; }

class EditSteps : public FrameWindow {
protected:
  // Form.Panel is looked up on every call, so the result follows a NewConfiguration. The reference
  // cast throws std::bad_cast when the configuration is of the other variant.
  TTarvikGuard& Guard() { return dynamic_cast<TTarvikGuard&>(*Form.Panel); }
  TTarvikFire& Fire() { return dynamic_cast<TTarvikFire&>(*Form.Panel); }
  TImage Image() { return Encoded(*Form.Panel); }
  void Undo() { Form.actUndo->trigger(); }
  void Redo() { Form.actRedo->trigger(); }
  // The wire dialog ticks rows and is confirmed, or is cancelled with no rows.
  void AnswerWires(std::vector<int> rows) {
    // The rows are captured by value because the handler runs later, when the dialog opens. It
    // stays in place until a test sets another one.
    Script.OnExec = [rows](QDialog& dialog) {
      auto& wires = dynamic_cast<TWireSelectionForm&>(dialog);
      for (int row : rows) wires.clbItems->SetChecked(row, true);
      return int(rows.empty() ? QDialog::Rejected : QDialog::Accepted);
    };
  }
  // An edit's step: the image before it and after it, the step's name in the menu, and
  // undo and redo giving each image back.
  void ExpectStep(const std::function<void()>& edit, const QString& name) {
    // On return the edit stands applied again, since the last action is a redo. Tests that want
    // the state before the edit call Undo once more.
    const TImage before = Image();
    TConfigChange since(*Form.Panel);
    edit();
    const TImage after = Image();
    // An edit without effect would let the comparisons after undo and redo pass with nothing
    // tested.
    EXPECT_NE(after, before);
    EXPECT_EQ(Form.actUndo->text(), "Отменить: " + name);
    EXPECT_TRUE(Form.IsModified());
    Undo();
    EXPECT_EQ(Image(), before);
    // Finish comes after Undo, so the recorded change spans the edit and its undo together and
    // must come out empty. This checks the model's change record beside the encoded bytes.
    since.Finish(*Form.Panel);
    EXPECT_TRUE(since.Empty());
    EXPECT_EQ(Form.actRedo->text(), "Повторить: " + name);
    Redo();
    EXPECT_EQ(Image(), after);
    EXPECT_EQ(Form.actUndo->text(), "Отменить: " + name);
  }
  void Type(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  QString SaveFile(const QString& name) {
    const QString path = Files.filePath(name);
    // The file dialog's answer is queued before the save that asks for it. The path is returned so
    // that a test can load the same file again.
    Script.FileAnswers.push_back(path);
    EXPECT_TRUE(Form.SaveConfiguration());
    return path;
  }
};

TEST_F(EditSteps, ApplyToASelectionIsOneStepOfBothVariants) {
  // First and Last are rows counted from 0, while Name counts elements from 1: rows 16 to 18 of
  // the zones are named "17–19". Edit takes the form because the frame it needs is on show only
  // after Select.
  struct TCase {
    TPanelVariant Variant;
    QString Node;
    int First, Last;
    std::function<void(TMainForm&)> Edit;
    QString Name;
  };
  const TCase cases[] = {
      {TPanelVariant::Guard, "Шлейфы", 0, 7, [](TMainForm& f) { Shown<TFrameGuardWire>(f).cbWireType->setCurrentIndex(2); },
       "шлейфы 1–8"},
      {TPanelVariant::Guard, "Зоны ШС", 16, 18, [](TMainForm& f) { Shown<TFrameGuardZone>(f).seTimeAck->setValue(30); },
       "зоны ШС 17–19"},
      {TPanelVariant::Guard, "Реле", 0, 2, [](TMainForm& f) { Shown<TFrameGuardRelay>(f).cbRelayType->setCurrentIndex(1); }, "реле 1–3"},
      {TPanelVariant::Guard, "Ключи ХОЗ", 0, 2,
       [](TMainForm& f) {
         // Two fields change before a single Apply, and both must land in the same step.
         auto& frame = Shown<TFrameGuardKey>(f);
         frame.ceKeyPIN->setText("11");
         frame.seKeyZone->setValue(5);
       },
       "ключи ХОЗ 1–3"},
      {TPanelVariant::Fire, "Шлейфы", 4, 5, [](TMainForm& f) { Shown<TFrameFireWire>(f).cbWireType->setCurrentIndex(1); },
       "шлейфы 5–6"},
      {TPanelVariant::Fire, "Выносные СЗО", 0, 3, [](TMainForm& f) { Shown<TFrameFireExtSiren>(f).cbExtSZUType->setCurrentIndex(1); },
       "выносные СЗО 1–4"},
      {TPanelVariant::Fire, "Реле QD", 0, 1, [](TMainForm& f) { Shown<TFrameFireRelayQD>(f).cbRelayType->setCurrentIndex(1); },
       "реле QD 1–2"},
      {TPanelVariant::Fire, "Ключи", 0, 2,
       [](TMainForm& f) {
         auto& frame = Shown<TFrameFireKey>(f);
         frame.edKeyPIN->setText("123");
         frame.cbKeyAccessLevel->setCurrentIndex(2);
       },
       "ключи 1–3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Node.toStdString());
    // A new configuration empties the undo stack, which the check for exactly one step at the end
    // of the case relies on.
    Form.NewConfiguration(c.Variant);
    Select(c.Node);
    SelectRun(c.First, c.Last);
    ExpectStep(
        [&] {
          c.Edit(Form);
          ApplyButton(Form).click();
        },
        c.Name);
    // One step since the configuration was made.
    Undo();
    // ExpectStep left the edit applied, so one Undo must exhaust the stack. Were a step made for
    // each element, rows 0 to 7 would leave seven more to undo.
    EXPECT_FALSE(Form.actUndo->isEnabled());
    EXPECT_EQ(Form.actUndo->text(), "Отменить");
  }
}

TEST_F(EditSteps, UndoRefreshesTheGridAndTheFrameAndWritesBackOnlyTheStepsFields) {
  Form.NewConfiguration(TPanelVariant::Guard);
  auto& frame = Show<TFrameGuardWire>("Шлейфы");
  SelectRun(0, 1);
  frame.cbWireType->setCurrentIndex(2);
  frame.btnApply->click();
  // Elements run along the grid's row, so element 1 is at row 0, column 1.
  EXPECT_EQ(Form.sgItems->item(0, 1)->text(), "Охр24 [1]");
  // What the panel reports of a wire is no setting of it.
  Guard().Wires.Find(1, false)->State = 3;
  // Puts wire 1 on show, the one whose State was just altered, so that the undo has to refresh the
  // frame as well as the grid.
  Cell(1);
  Undo();
  EXPECT_EQ(Form.sgItems->item(0, 0)->text(), "-");
  EXPECT_EQ(Form.sgItems->item(0, 1)->text(), "-");
  EXPECT_EQ(frame.cbWireType->currentIndex(), 0);
  // The frame was reloaded from the undone wire, so it holds nothing left to apply.
  EXPECT_FALSE(frame.btnApply->isEnabled());
  EXPECT_EQ(Guard().Wires.Find(1, false)->State, 3);
  EXPECT_EQ(Guard().Wires.Find(1, false)->WireType, 0);

  // A setting the step did not change keeps what it holds now.
  Redo();
  // Set straight in the model, so the undo stack knows nothing of it. A step that put back whole
  // wires would lose the 7; one that writes only its own field changes WireType between 2 and 0
  // and leaves DelayOut alone.
  Guard().Wires.Find(1, false)->DelayOut = 7;
  Undo();
  EXPECT_EQ(Guard().Wires.Find(1, false)->WireType, 0);
  EXPECT_EQ(Guard().Wires.Find(1, false)->DelayOut, 7);
  Redo();
  EXPECT_EQ(Guard().Wires.Find(1, false)->WireType, 2);
  EXPECT_EQ(Guard().Wires.Find(1, false)->DelayOut, 7);
}

TEST_F(EditSteps, UnappliedEditsStayWhenTheStepChangedAnotherElement) {
  Form.NewConfiguration(TPanelVariant::Guard);
  auto& frame = Show<TFrameGuardRelay>("Реле");
  Cell(0);
  frame.cbRelayType->setCurrentIndex(1);
  frame.btnApply->click();
  Cell(4);
  frame.cbRelayType->setCurrentIndex(2);
  // The step touched relay 0 while the frame shows relay 4, so the model goes back to 0 but the
  // unapplied choice 2 and the enabled button must survive.
  Undo();
  EXPECT_EQ(Guard().Relays.Find(0, false)->RelayType, 0);
  EXPECT_EQ(frame.cbRelayType->currentIndex(), 2);
  EXPECT_TRUE(frame.btnApply->isEnabled());
  // A step over the element shown shows it as the step left it.
  Redo();
  Cell(0);
  // After the redo relay 0 holds type 1, and 2 is only chosen in the field. Undoing the step of
  // this very relay drops that choice and shows 0.
  frame.cbRelayType->setCurrentIndex(2);
  Undo();
  EXPECT_EQ(frame.cbRelayType->currentIndex(), 0);
  EXPECT_FALSE(frame.btnApply->isEnabled());
}

TEST_F(EditSteps, ConfirmedWireDialogsAreStepsAndCancelledOnesAreNone) {
  struct TCase {
    TPanelVariant Variant;
    QString Node;
    std::function<QPushButton*(TMainForm&)> Button;
    QString Name;
  };
  const TCase cases[] = {
      {TPanelVariant::Guard, "Реле", [](TMainForm& f) { return Shown<TFrameGuardRelay>(f).btnWires; }, "реле 1–3"},
      {TPanelVariant::Fire, "Зоны оповещения", [](TMainForm& f) { return Shown<TFrameFireZone>(f).btnWires; },
       "зоны оповещения 1–3"},
      {TPanelVariant::Fire, "Реле QD", [](TMainForm& f) { return Shown<TFrameFireRelayQD>(f).btnWires; }, "реле QD 1–3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Node.toStdString());
    Form.NewConfiguration(c.Variant);
    Select(c.Node);
    SelectRun(0, 2);
    // The type is chosen but not applied, so it makes no step of its own and the stack is still
    // empty for the cancelled dialog.
    if (c.Variant == TPanelVariant::Guard) Shown<TFrameGuardRelay>(Form).cbRelayType->setCurrentIndex(1);
    if (c.Variant == TPanelVariant::Fire && c.Node == "Реле QD") Shown<TFrameFireRelayQD>(Form).cbRelayType->setCurrentIndex(1);
    // The cancelled dialog comes first, because a disabled undo proves something only while no
    // step has been made.
    AnswerWires({});
    c.Button(Form)->click();
    EXPECT_FALSE(Form.actUndo->isEnabled());
    AnswerWires({1, 4});
    // Confirming the dialog is itself the step; Apply is not clicked.
    ExpectStep([&] { c.Button(Form)->click(); }, c.Name);
    Undo();
    // The button's caption counts the chosen wires, so it must fall back to 0 together with the
    // model.
    EXPECT_EQ(c.Button(Form)->text(), "Шлейфы - [0]");
  }
}

TEST_F(EditSteps, ObjectFramesAndModuleDialogsAreSteps) {
  struct TCase {
    TPanelVariant Variant;
    std::function<TModuleFields*(TMainForm&)> Modules;
    std::function<void(TMainForm&)> Edit;
  };
  const TCase cases[] = {
      {TPanelVariant::Guard, [](TMainForm& f) { return Shown<TFrameGuardObject>(f).Modules; },
       [](TMainForm& f) {
         auto& frame = Shown<TFrameGuardObject>(f);
         frame.leObjectName->setText("Склад");
         frame.seTimeCorrection->setValue(-2.5);
       }},
      {TPanelVariant::Fire, [](TMainForm& f) { return Shown<TFrameFireObject>(f).gbModules; },
       [](TMainForm& f) {
         auto& frame = Shown<TFrameFireObject>(f);
         frame.edObjectName->setText("Склад");
         frame.seVerification->setValue(90);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(VariantNumber(c.Variant));
    Form.NewConfiguration(c.Variant);
    Select("Новый объект");
    // Ticks row 1 of the module list and confirms; the module field then reads "1", and "0" once
    // the step is undone.
    Script.OnExec = [](QDialog& dialog) {
      dynamic_cast<TFormModuleSelection&>(dialog).clbItems->SetChecked(1, true);
      return int(QDialog::Accepted);
    };
    ExpectStep([&] { c.Modules(Form)->Button(0)->click(); }, "свойства объекта");
    ExpectStep(
        [&] {
          c.Edit(Form);
          ApplyButton(Form).click();
        },
        "свойства объекта");
    // Both steps carry the same name yet must stay separate. The first Undo takes back the name
    // and leaves the modules at "1"; the second clears the module masks.
    Undo();
    EXPECT_EQ(Form.Panel->ObjectName, "Новый объект");
    EXPECT_EQ(c.Modules(Form)->Field(0)->text(), "1");
    Undo();
    EXPECT_EQ(Form.Panel->ModuleMasks, (std::array<uint32_t, 16>{}));
    EXPECT_EQ(c.Modules(Form)->Field(0)->text(), "0");
  }
  // Relies on the fire case being last in the table: its frame is still shown and both its steps
  // are undone, so two redos bring back the modules and then the fields.
  auto& fire = Shown<TFrameFireObject>(Form);
  Redo();
  Redo();
  EXPECT_EQ(fire.edObjectName->text(), "Склад");
  EXPECT_EQ(fire.seVerification->value(), 90);
}

TEST_F(EditSteps, DeletedKeyAndTheAutomaticSortingAreSteps) {
  Form.NewConfiguration(TPanelVariant::Guard);
  // The wire and keys are prepared directly in the model before the frame is shown, so they make
  // no steps. Only even indexes are filled, giving keys A0, A2 up to A10 with gaps between them.
  Guard().Wires.Find(0, false)->WireType = 1;
  for (int index : {0, 2, 4, 6, 8, 10}) Guard().Keys.FindByLevel(0, index, false)->Digits = "A" + std::to_string(index);
  Guard().Keys.FindByLevel(0, 0, false)->AliceCards = "50000000";
  auto& frame = Show<TFrameGuardKey>("Ключи ХОЗ");
  Cell(0);
  ExpectStep([&] { frame.btnDeleteKey->click(); }, "ключи ХОЗ 1");
  // ExpectStep ended with the key deleted. It has to be back in the model, the field and the grid
  // before sorting starts from the full set.
  Undo();
  EXPECT_EQ(Guard().Keys.FindByLevel(0, 0, false)->Digits, "A0");
  EXPECT_EQ(frame.ceKeyPIN->text(), "A0");
  EXPECT_EQ(Form.sgItems->item(0, 0)->text(), "Есть");
  // Indexes 0, 2, 4 and 6 appear as 1, 3, 5 and 7; a longer list is cut after four numbers with an
  // ellipsis.
  ExpectStep([&] { frame.btnAutoSort->click(); }, "ключи ХОЗ 1, 3, 5, 7, …");
  Undo();
  EXPECT_EQ(Guard().Keys.FindByLevel(0, 0, false)->AliceCards, "50000000");
  EXPECT_EQ(Guard().Keys.FindByLevel(0, 2, false)->AliceCards, "00000000");
}

TEST_F(EditSteps, EditMenuNamesTheStepsAndUndoCountsAsUnsavedWork) {
  QMenu* edit = nullptr;
  for (QAction* menu : Form.menuBar()->actions())
    if (menu->text() == "Правка") edit = menu->menu();
  // Fatal, because the menu is dereferenced on the next line.
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->actions(), (QList<QAction*>{Form.actUndo, Form.actRedo}));
  EXPECT_EQ(Form.actUndo->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(Form.actRedo->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
  EXPECT_FALSE(Form.actUndo->isEnabled());
  EXPECT_FALSE(Form.actRedo->isEnabled());
  EXPECT_EQ(Form.actRedo->text(), "Повторить");

  Form.NewConfiguration(TPanelVariant::Fire);
  auto& frame = Show<TFrameFireWire>("Шлейфы");
  SelectRun(0, 2);
  frame.cbWireType->setCurrentIndex(1);
  frame.btnApply->click();
  // Apply with nothing changed is no step.
  Cell(0);
  // The button is enabled by force, since a click on a disabled button does nothing and the apply
  // would never run.
  frame.btnApply->setEnabled(true);
  frame.btnApply->click();
  EXPECT_EQ(Form.EditSteps->Stack().count(), 1);
  SaveFile("fire.cfg");
  EXPECT_FALSE(Form.IsModified());
  // The file now holds the applied step, so going back behind it differs from what was saved.
  Undo();
  EXPECT_TRUE(Form.IsModified());
  EXPECT_TRUE(Form.actRedo->isEnabled());
  EXPECT_EQ(Form.actRedo->text(), "Повторить: шлейфы 1–3");
  // Saves the undone state while a redo is still waiting, which moves the saved point: this time
  // it is the redo that leaves unsaved work.
  ASSERT_TRUE(Form.SaveConfiguration());
  Redo();
  EXPECT_TRUE(Form.IsModified());
}

TEST_F(EditSteps, KeysUndoAndRedoWhileAFieldKeepsItsOwnUndo) {
  Form.NewConfiguration(TPanelVariant::Fire);
  auto& frame = Show<TFrameFireObject>("Новый объект");
  frame.edObjectName->setText("Склад");
  frame.btnApply->click();
  Form.show();
  // Qt delivers shortcuts only to the active window, so the form must be active before keys are
  // sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  Form.tvConfig->setFocus();
  QTest::keyClick(Form.tvConfig, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form.Panel->ObjectName, "Новый объект");
  QTest::keyClick(Form.tvConfig, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Form.Panel->ObjectName, "Склад");
  // Undoes once more so that the second redo shortcut, Ctrl+Shift+Z, has a step to bring back.
  QTest::keyClick(Form.tvConfig, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(Form.tvConfig, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form.Panel->ObjectName, "Склад");
  // In a field the keys take back the typing, not the applied step.
  frame.edObjectAddress->setFocus();
  const QString address = frame.edObjectAddress->text();
  QTest::keyClicks(frame.edObjectAddress, "Lenina");
  // A focused QLineEdit claims the undo key before the menu's shortcut sees it, so its own undo
  // takes back the typed letters.
  QTest::keyClick(frame.edObjectAddress, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(frame.edObjectAddress->text(), address);
  EXPECT_EQ(Form.Panel->ObjectName, "Склад");
}

TEST_F(EditSteps, NewAndLoadedConfigurationsStartWithoutSteps) {
  Form.NewConfiguration(TPanelVariant::Guard);
  auto* frame = &Show<TFrameGuardWire>("Шлейфы");
  frame->cbWireType->setCurrentIndex(1);
  frame->btnApply->click();
  ASSERT_TRUE(Form.actUndo->isEnabled());
  const QString path = SaveFile("guard.cfg");
  // Applied after the save, so the file still holds type 1; finding 1 after loading shows that the
  // file's value replaced this 3.
  frame->cbWireType->setCurrentIndex(3);
  frame->btnApply->click();
  Script.FileAnswers.push_back(path);
  Form.LoadConfigurationFile(true);
  EXPECT_FALSE(Form.actUndo->isEnabled());
  EXPECT_EQ(Form.actUndo->text(), "Отменить");
  EXPECT_EQ(Guard().Wires.Find(0, false)->WireType, 1);

  frame = &Show<TFrameGuardWire>("Шлейфы");
  frame->cbWireType->setCurrentIndex(2);
  frame->btnApply->click();
  // Leaves a step waiting for redo, so that the new configuration has to clear that side of the
  // stack too.
  Undo();
  EXPECT_FALSE(Form.actUndo->isEnabled());
  ASSERT_TRUE(Form.actRedo->isEnabled());
  Form.NewConfiguration(TPanelVariant::Guard);
  EXPECT_FALSE(Form.actUndo->isEnabled());
  EXPECT_FALSE(Form.actRedo->isEnabled());
}

// --- against the simulated panel ----------------------------------------------------

class EditStepsOnPanel : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    Site = TSimulatedInstallation::Create(TPanelVariant::Guard, "", error, 500000);
    ASSERT_TRUE(Site) << error;
    Form = std::make_unique<TMainForm>(Site->Backend());
    Form->ConnectSpeed = 5;
    Form->CreateWindows();
    // The timer's handler is called directly, then the test waits until the form is connected and
    // has a panel.
    Form->tmrConnectTimer();
    ASSERT_TRUE(WaitFor([&] { return Form->Connected && Form->Panel; }));
  }
  void ApplyWireType(int type) {
    // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_TRUE(Form->SelectNodeOfCode(ekWires));
    Form->sgItems->setCurrentCell(0, 0);
    Form->sgItemsClick();
    Shown<TFrameGuardWire>(*Form).cbWireType->setCurrentIndex(type);
    ApplyButton(*Form).click();
  }

  // Members are destroyed in reverse order: the form goes first, while the installation whose
  // backend it uses still exists.
  TSettingsFolder Settings;
  TScriptedDialogs Script;
  std::unique_ptr<TSimulatedInstallation> Site;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(EditStepsOnPanel, UndoNeverReachesBeforeAReadFromThePanel) {
  // Makes a step on a configuration that did not come from the panel; the read below must discard
  // it.
  Form->NewConfiguration(TPanelVariant::Guard);
  ASSERT_NO_FATAL_FAILURE(ApplyWireType(3));
  ASSERT_TRUE(Form->actUndo->isEnabled());
  Form->tmrConnectTimer();
  ASSERT_TRUE(WaitFor([&] { return Form->Panel->SystemUid != -1; }));
  // Only the key dialog is answered, with the simulated installation's own master key; every other
  // dialog is rejected.
  Script.OnExec = [this](QDialog& dialog) {
    if (&dialog != Form->FormEnterKey) return int(QDialog::Rejected);
    Form->FormEnterKey->SetKeyText(QString::fromStdString(Site->MasterKey()));
    return int(QDialog::Accepted);
  };
  Form->actLoadFromDevice->trigger();
  // The read runs on after the trigger returns, so its closing message marks the end. The next
  // check is fatal because the rest needs a successful read.
  ASSERT_TRUE(WaitFor([&] { return !Script.Messages.empty(); }, 15000));
  ASSERT_EQ(Script.Messages.back().Text, "Конфигурация прочитана успешно!");
  EXPECT_FALSE(Form->actUndo->isEnabled());

  const TImage read = Encoded(*Form->Panel);
  const uint8_t type = Form->Panel->Wires.Find(0, false)->WireType;
  // Picks a type other than the one read, since applying an unchanged value makes no step: 1
  // becomes 2, anything else becomes 1.
  ASSERT_NO_FATAL_FAILURE(ApplyWireType(type == 1 ? 2 : 1));
  Form->actUndo->trigger();
  EXPECT_EQ(Encoded(*Form->Panel), read);
  EXPECT_EQ(Form->Panel->Wires.Find(0, false)->WireType, type);
  EXPECT_FALSE(Form->actUndo->isEnabled());
}

}  // namespace
