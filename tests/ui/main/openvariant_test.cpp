// Opening a file named outside the open dialog when the panel object has heard a
// panel of the other variant: the file still opens as the variant it tells.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "adapters/ftdivirtual.h"
#include "files/configfile.h"
#include "model/tarvikfire.h"
#include "ui/main/main.h"
#include "ui/scripteddialogs.h"
#include "ui/settingsfolder.h"

namespace {

TEST(OpenVariant, AFireFileOpensAsFireAlsoWhenTheGuardObjectHeardAFirePanel) {
  TSettingsFolder settings;
  QTemporaryDir files;
  TScriptedDialogs script;
  TVirtualFtBackend devices;
  TMainForm form(devices);
  form.CreateWindows();
  TTarvikFire fire;
  fire.NewConfiguration();
  fire.ObjectName = "Котельная";
  const std::string path = files.filePath("fire.cfg").toStdString();
  ASSERT_TRUE(SaveFireConfig(&fire, path).Ok());

  form.NewConfiguration(TPanelVariant::Guard);
  // What a fire panel's status message does to a guard object: the object stays.
  form.Panel->Variant = TPanelVariant::Fire;
  ASSERT_TRUE(form.OpenConfiguration(QString::fromStdString(path), TPanelVariant::None));
  EXPECT_EQ(form.Panel->ConfigVariant(), TPanelVariant::Fire);
  EXPECT_EQ(form.tvConfig->topLevelItem(0)->text(0), "Котельная");
  EXPECT_TRUE(script.Messages.empty());
}

}  // namespace
