#pragma once
// Copies a list view to the clipboard as the program's lists are copied: the column
// captions joined by tabs, then every row in view order with its cells joined by tabs,
// each line ended by CR LF (the last one too).
#include <QString>

class QAbstractItemModel;

QString ListViewText(const QAbstractItemModel& model);
void CopyListViewToClipboard(const QAbstractItemModel& model);
