#pragma once
// The CAN traffic log view: the frames that pass, newest last, each with its class,
// identifier, data and the command's name, coloured by command. It keeps the newest
// 10000 frames, can pause (holding what arrives meanwhile), follow the newest frame,
// be cleared, be copied to the clipboard and be saved as a candump log (with the time
// each frame was logged and its direction). Frames are added at any rate; the rows
// are brought up to date only by RefreshView, which the host calls every 100 ms.
#include <QWidget>
#include <cstdint>

#include "model/canframe.h"
#include "model/canlogitems.h"

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class TCanLogModel;

class TFrameCANLog : public QWidget {
  Q_OBJECT
public:
  explicit TFrameCANLog(QWidget* parent = nullptr);

  // data is the length byte (above 8 counts as 8) followed by the bytes; a received frame.
  void AddFrame(uint32_t identifier, const uint8_t* data);
  void AddFrame(const TCanFrame& frame, TCanDirection direction = TCanDirection::Received);
  void RefreshView();
  void ClearLog();

  bool Paused() const { return IsPaused; }
  bool AutoScroll() const { return Following; }
  const TCanLogItemList& ShownItems() const { return Shown; }
  const TCanLogItemList& HeldItems() const { return Held; }

  QWidget* panTop = nullptr;
  QToolButton* btnCanLogPause = nullptr;
  QToolButton* btnCanLogExport = nullptr;
  QToolButton* btnClear = nullptr;
  QToolButton* btnCanLogSave = nullptr;
  QTableView* lvCanLog = nullptr;
  QMenu* pmCanLog = nullptr;
  QAction* actAutoScroll = nullptr;
  QAction* actPause = nullptr;
  QAction* actClear = nullptr;
  QAction* actExport = nullptr;
  QAction* actSave = nullptr;

private:
  void CreateActions();
  void CreateControls();
  QToolButton* NewButton(const char* name, QAction* action);
  void actPauseExecute();
  // Asks for a file and saves every frame of the log in arrival order, those a pause holds back last.
  void actSaveExecute();
  void Log(TCanLogItem item, TCanDirection direction);
  void ShowPauseState();

  TCanLogItemList Shown, Held;
  TCanLogModel* Rows = nullptr;
  bool IsPaused = false;
  bool Following = false;
};
