/*
 * Turns a panel's configuration into HTML, lets a QTextDocument break it into pages and paints
 * these one by one on the caller's device, each with a footer. The caller's newPage starts the
 * next page, so the painting does not depend on the kind of device. Saving paints the same way on
 * a PDF writer that fills a byte array, and the file is touched only after the painting has ended.
 */
#include "report/reportpdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "files/configreport.h"
#include "report/reportpages.h"
#include "support/filesys.h"

namespace {

constexpr int FooterPoints = 8;
constexpr qreal MarginMm = 15;

QString Footer(int page, int pages, const std::string& reportDate) {
  return QString("Страница %1 из %2").arg(page).arg(pages) + "    Дата отчета: " + QString::fromStdString(reportDate);
}

}  // namespace

std::string ReportDateToday() { return QDate::currentDate().toString("dd.MM.yyyy").toStdString(); }

int PaintReport(const TTarvik& panel, const std::string& reportDate, QPaintDevice& device,
                const std::function<void()>& newPage) {
  QPainter painter(&device);
  QTextDocument document;
  document.setDocumentMargin(0);
  QFont font = document.defaultFont();
  font.setPointSize(9);
  document.setDefaultFont(font);
  // Narrow columns break their texts between words only; Qt's default breaks a word
  // anywhere once the table is short of room.
  QTextOption wrapping = document.defaultTextOption();
  wrapping.setWrapMode(QTextOption::WordWrap);
  document.setDefaultTextOption(wrapping);
  document.setHtml(QString::fromStdString(ReportHtml(panel, reportDate)));
  // Laid out in the device's own units; the foot of each page keeps a line for itself.
  const QRect area = painter.viewport();
  QFont footFont = font;
  footFont.setPointSize(FooterPoints);
  // Two lines high with the footer drawn at its bottom, so one line stays empty under the text.
  const int footHeight = 2 * QFontMetrics(footFont, &device).height();
  const QSizeF pageSize(area.width(), area.height() - footHeight);
  // Set before the page size, so that the pages are broken with the device's font metrics.
  document.documentLayout()->setPaintDevice(&device);
  document.setPageSize(pageSize);
  KeepHeadingsWithWhatFollows(document);
  // Counted after the headings have moved, as an added break can make another page.
  const int pages = document.pageCount();
  for (int page = 0; page < pages; ++page) {
    if (page > 0) newPage();
    painter.save();
    // With pages 1000 high, page index 2 shifts document rows 2000 to 3000 up to 0 to 1000; the
    // restore lets the footer use plain page coordinates.
    painter.translate(0, -page * pageSize.height());
    document.drawContents(&painter, QRectF(QPointF(0, page * pageSize.height()), pageSize));
    painter.restore();
    painter.setFont(footFont);
    painter.drawText(QRect(0, area.height() - footHeight, area.width(), footHeight), Qt::AlignRight | Qt::AlignBottom,
                     Footer(page + 1, pages, reportDate));
  }
  return pages;
}

bool SaveReportPdf(const TTarvik& panel, const std::string& path, std::string& error) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle("Отчет о конфигурации");
    writer.setCreator("Tarvik Configurator");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
    PaintReport(panel, ReportDateToday(), writer, [&writer] { writer.newPage(); });
  }
  return SaveFileAtomically(path, bytes.toStdString(), error);
}
