#pragma once
// The program's two image lists, drawn at run time: 16x16 pictures (tree kinds,
// menu actions, status bar) and 48x48 tool bar pictures, both by index.
#include <QIcon>
#include <QPixmap>

// Small image list indexes with a fixed meaning.
enum TSmallImage {
  siOpen = 13, siSave = 14, siAbout = 18, siHelp = 20,
  siAdapterConnected = 22, siAdapterDisconnected = 25,
  siItemsGrid = 26, siItemsList = 27,
  siCanIdle = 28, siCanReceived = 29, siCanSent = 30, siCanBoth = 31, siCanFault = 32,
};

// Tool bar image list indexes.
enum TLargeImage {
  liOpen = 1, liSave = 2, liAbout = 3, liDateTime = 4, liReadDevice = 5, liWriteDevice = 6,
  liJournal = 7, liFind = 8, liDiagnostics = 9, liAdapter = 10, liKeypad = 11,
};

QPixmap SmallPixmap(int index);
// What a status bar icon shows, in words: "подключен", "прием" ...; empty for others.
QString IconStateText(int index);
QIcon SmallIcon(int index);
QIcon LargeIcon(int index);
