/*
 * Completes the common relay editor for QD relays with a load warning beside the rows and an Apply
 * button beneath them. The base class conversions are kept, so the list position is itself the
 * stored type. Every control except the type list is visible for the fire item only.
 */
#include "ui/frames/fire/firerelayqdframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "model/tarvikfire.h"
#include "ui/frames/fire/firecontrols.h"
#include "ui/frames/timebyteedit.h"
#include "ui/services/dialogservice.h"

namespace {

constexpr int FireItem = 1;

}  // namespace

TFrameFireRelayQD::TFrameFireRelayQD(QWidget* parent)
    : TFireRelayBase(
          "TFrameFireRelayQD",
          {"Тип реле QD:", {"Отключено", "\"Пожар\""}, {"По времени", "По времени или ключу уровня 2"}, false},
          parent) {
  lblWarning =
      new QLabel(MessageBoxText("ВНИМАНИЕ! Не допускайте \r\nодновременной коммутации \r\nбольших нагрузок.\r\n\r\n"
                                "Настраивайте задержку и\r\nвремя работы каждого реле\r\nв соответствии с мощностью\r\n"
                                "нагрузки и источника питания!"),
                 this);
  lblWarning->setObjectName("lblWarning");
  lblWarning->setStyleSheet("color: maroon");
  // The warning spans the rows made so far, 0 to 4 with NextRow at 5, so it has to be placed
  // before the Apply row advances the counter.
  Grid->addWidget(lblWarning, 0, 3, NextRow, 1, Qt::AlignTop);
  Grid->addWidget(btnApply, NextRow++, 1, Qt::AlignLeft);
  Grid->setRowStretch(NextRow, 1);
  OrderTabs();
  UpdateVisibility();
}

void TFrameFireRelayQD::UpdateVisibility() {
  SetVisible({btnWires, lblOffMode, cbOffMode, TimeDelay.Label, TimeDelay.Edit, TimeWork.Label, TimeWork.Edit},
             cbRelayType->currentIndex() == FireItem);
}

void TFrameFireRelayQD::ShowElement(TTarvik* panel, int, int index) {
  // Without a fire panel there is no QD relay to look up, and the editor is emptied.
  TTarvikFire* fire = AsFire(panel);
  SetElement(fire ? fire->QdRelays.Find(index, false) : nullptr);
}
