// The handover report as laid out on pages: its text page by page, and the PDF file.
#include <gtest/gtest.h>

#include <QFile>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextItem>

#include "model/tarvikfire.h"
#include "model/tarvikguard.h"
#include "report/reportpdf.h"

namespace {

// A paint engine that keeps the text drawn on each page and draws nothing.
class TTextRecorder : public QPaintEngine {
public:
  // Starts with one empty page because PaintReport's callback appends only when a further page
  // begins. The number of entries then equals the number of pages.
  std::vector<QString> Pages{QString()};

  // QPainter refuses to start on an engine whose begin returns false.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  // The default ones of the two polygon forms call each other.
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  // The space keeps neighbouring table cells from running together, which could otherwise form
  // digit runs that the key check would take for a code.
  void drawTextItem(const QPointF&, const QTextItem& item) override { Pages.back() += item.text() + " "; }
  Type type() const override { return User; }
};

// An A4 page at 96 dots per inch, its text caught by the recorder.
class TRecordingDevice : public QPaintDevice {
public:
  TTextRecorder Engine;
  // Qt declares this method const but wants a mutable engine. The cast is valid because the device
  // itself is not a const object.
  QPaintEngine* paintEngine() const override { return const_cast<TTextRecorder*>(&Engine); }

protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      // The pixel and millimetre sizes have to agree at 96 dots per inch: 680 / 96 * 25.4 is about
      // 180 mm, and 1010 gives about 267 mm. That is A4 less 15 mm on each side.
      case PdmWidth: return 680;
      case PdmHeight: return 1010;
      case PdmWidthMM: return 180;
      case PdmHeightMM: return 267;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      // Qt expects this ratio as a fixed-point number, so a ratio of 1 is the scale factor itself.
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }
};

std::unique_ptr<TTarvikGuard> FullGuard() {
  auto panel = std::make_unique<TTarvikGuard>();
  panel->NewConfiguration();
  panel->ObjectName = "Склад «Север»";
  panel->ObjectAddress = "ул. Ленина, 12";
  for (int i = 0; i < 256; ++i) {
    panel->Wires.Find(i, true)->WireType = 1;
    panel->Wires.Find(i, true)->ZoneIndex = uint8_t(i);
    panel->Zones.Find(i, true)->AckTime = 10;
    TTarvikKey& key = *panel->Keys.FindByLevel(0, i, true);
    // Builds 14 digits: four zeros and a hexadecimal number padded to ten. For i = 255 this is
    // 0000001A2B00FF, which the report shows as ten asterisks and 00FF.
    key.Digits = QString("0000%1").arg(0x1A2B0000 + i, 10, 16, QChar('0')).toUpper().toStdString();
  }
  for (int i = 0; i < 64; ++i) panel->Relays.Find(i, true)->RelayType = 1;
  return panel;
}

std::vector<QString> PagesOf(const TTarvik& panel) {
  TRecordingDevice device;
  PaintReport(panel, "21.12.2026", device, [&device] { device.Engine.Pages.emplace_back(); });
  return device.Engine.Pages;
}

int PageWith(const std::vector<QString>& pages, const QString& text) {
  for (size_t page = 0; page < pages.size(); ++page)
    if (pages[page].contains(text)) return int(page);
  return -1;
}

// However the fonts measure, some of these wire counts bring each heading after the wire
// table to the foot of the first page.
TEST(ReportPdf, AHeadingStaysOnThePageOfItsTablesFirstRow) {
  for (int wires = 20; wires <= 60; ++wires) {
    TTarvikGuard panel;
    panel.NewConfiguration();
    for (int i = 0; i < wires; ++i) panel.Wires.Find(i, true)->WireType = 1;
    const std::vector<QString> pages = PagesOf(panel);
    const int heading = PageWith(pages, "Ключи: 1 ");
    ASSERT_GE(heading, 0) << wires;
    EXPECT_EQ(heading, PageWith(pages, "МАСТЕР 1 ")) << wires;
    for (const char* empty : {"Зоны ШС: 0 ", "Внутренние СЗО: 0 ", "Реле: 0 "})
      EXPECT_GE(PageWith(pages, QString::fromUtf8(empty) + "Не используются. "), 0) << wires << empty;
  }
}

// Every relay with its longest texts: the table runs over several pages, as on a site.
TEST(ReportPdf, HeadersOfNarrowColumnsBreakBetweenWords) {
  TTarvikFire panel;
  panel.NewConfiguration();
  for (int i = 0; i < 64; ++i) {
    TTarvikRelay& relay = *panel.Relays.Find(i, true);
    relay.RelayType = 2;
    relay.OffMode = 2;
    relay.DelayTime = 200;
    relay.TroublesMask = 0xFF;
    relay.WiresMask.fill(0xFF);
  }
  const QString first = PagesOf(panel).front();
  for (const char* word : {" Неисправности ", " Шлейфы ", " Отключение ", " задержки "})
    EXPECT_TRUE(first.contains(QString::fromUtf8(word))) << word;
}

TEST(ReportPdf, PagesCarryTheTablesNumbersAndMaskedKeys) {
  auto panel = FullGuard();
  TRecordingDevice device;
  const int pages = PaintReport(*panel, "21.12.2026", device, [&device] { device.Engine.Pages.emplace_back(); });
  ASSERT_GT(pages, 5);
  ASSERT_EQ(int(device.Engine.Pages.size()), pages);
  const QString all = [&] {
    QString text;
    for (const QString& page : device.Engine.Pages) text += page;
    return text;
  }();
  for (const char* text : {"Склад «Север»", "ул. Ленина, 12", "Тарвик", "Шлейфы: 256", "Зоны ШС: 256", "Реле: 64",
                           "Ключи: 257", "Охранный", "**********"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
  // Each page names the total, so the layout has to know the page count before it draws the first
  // footer.
  for (int page = 1; page <= pages; ++page)
    EXPECT_TRUE(device.Engine.Pages[size_t(page - 1)].contains(QString("Страница %1 из %2").arg(page).arg(pages)))
        << page;
  EXPECT_TRUE(device.Engine.Pages.back().contains("21.12.2026"));
  // The last four digits of each code and never more.
  EXPECT_TRUE(all.contains(QRegularExpression("\\*{10}00FF")));
  EXPECT_FALSE(all.contains("1A2B00FF"));
  // Searches the whole report, so any unbroken run of five digits or capital A-F letters fails,
  // not only one from a key.
  EXPECT_FALSE(all.contains(QRegularExpression("[0-9A-F]{5,}")));
}

TEST(ReportPdf, SavesAPdfOfAsManyPages) {
  auto panel = FullGuard();
  QTemporaryDir dir;
  const std::string path = dir.filePath("report.pdf").toStdString();
  std::string error;
  ASSERT_TRUE(SaveReportPdf(*panel, path, error)) << error;
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // The line break keeps the "/Type /Pages" node out of the count.
  EXPECT_GT(bytes.count("/Type /Page\n"), 3);
  // The folder "missing" does not exist, and saving has to fail instead of creating it.
  EXPECT_FALSE(SaveReportPdf(*panel, dir.filePath("missing/report.pdf").toStdString(), error));
}

}  // namespace
