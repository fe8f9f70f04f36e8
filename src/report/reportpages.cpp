#include "report/reportpages.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// The first line under a heading: the first data row of a table that follows it
// (its header row repeats on every page), else the next paragraph.
QTextBlock FirstLineUnder(const QTextBlock& heading) {
  const QTextBlock next = heading.next();
  if (QTextTable* table = QTextCursor(next).currentTable(); table && table->rows() > table->format().headerRowCount())
    return table->cellAt(table->format().headerRowCount(), 0).firstCursorPosition().block();
  return next;
}

int PageOf(qreal y, qreal pageHeight) { return int(y / pageHeight); }

}  // namespace

void KeepHeadingsWithWhatFollows(QTextDocument& document) {
  const qreal pageHeight = document.pageSize().height();
  QAbstractTextDocumentLayout& layout = *document.documentLayout();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0 || !block.next().isValid()) continue;
    const QRectF heading = layout.blockBoundingRect(block);
    const QRectF under = layout.blockBoundingRect(FirstLineUnder(block));
    if (PageOf(heading.top(), pageHeight) == PageOf(under.bottom(), pageHeight)) continue;
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
  }
}
