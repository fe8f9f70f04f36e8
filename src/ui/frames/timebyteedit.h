#pragma once
// The time byte of relays, zones and sirens as a pair of spin boxes "мин." and "сек.",
// 0 to 127 each. Changing one box clears the other, so at most one holds a value.
#include <QWidget>
#include <cstdint>

class QSpinBox;

class TTimeByteEdit : public QWidget {
  Q_OBJECT
public:
  // baseName "seTimeDelay" names the boxes seTimeDelayMin and seTimeDelaySec; label is
  // the text of the row ("Время задержки:"), which the boxes carry with their unit
  // ("Время задержки: мин.").
  TTimeByteEdit(const QString& baseName, const QString& label, QWidget* parent = nullptr);

  // A fill: neither clears the other and Changed is not raised.
  void SetByte(uint8_t value);
  uint8_t Byte() const;

  QSpinBox* Minutes;
  QSpinBox* Seconds;

signals:
  // The user changed one of the boxes.
  void Changed();

private:
  void BoxChanged(QSpinBox* other);

  bool Loading = false;
};
