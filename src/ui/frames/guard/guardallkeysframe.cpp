/*
 * Offers one button per key level and passes the level clicked to OnSelectKeyLevel. The frame
 * holds no element and stores nothing.
 */
#include "ui/frames/guard/guardallkeysframe.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "model/tarvikitems.h"
#include "ui/frames/framecontrols.h"
#include "ui/services/icons.h"

TFrameGuardAllKeys::TFrameGuardAllKeys(QWidget* parent) : TEditorFrame("TFrameGuardAllKeys", parent) {
  SetFrameFont(this);
  auto* layout = new QVBoxLayout(this);
  const char* const captions[] = {"Ключи ХОЗ", "Ключи ГЗ", "Ключи МОНТЕР", "Ключи МАСТЕР"};
  for (int level = 0; level < 4; ++level) {
    QPushButton* button = NewButton("btnKeys" + QString::number(level), captions[level], this);
    // Relies on the icons of the four levels following ekHozKeys in the same order as the
    // captions.
    button->setIcon(SmallIcon(ekHozKeys + level));
    button->setIconSize({32, 32});
    button->setMinimumHeight(44);
    // The level is captured by value, since the loop variable is gone when the click comes.
    connect(button, &QPushButton::clicked, this, [this, level] {
      // Calling an empty std::function would throw.
      if (OnSelectKeyLevel) OnSelectKeyLevel(level);
    });
    layout->addWidget(button);
    LevelButtons[size_t(level)] = button;
  }
  layout->addStretch(1);
  // The overview edits nothing, so it has no Apply of its own to show.
  btnApply->hide();
}

void TFrameGuardAllKeys::StoreControls() {}
