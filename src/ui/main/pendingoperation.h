#pragma once
// What the main window's PendingOperation waits for: an operation held until the panel
// has answered a key (ReadConfig, WriteConfig, CompareConfig, ClearEventLog, the firmware
// window's FirmwareUpdate; ApplyKey is a key applied from the device menu, whose answer
// is only shown) or has synchronised (the ...AfterSync ones, which then start the
// operation again).
enum class TPendingOperation {
  None = 0,
  ReadConfig = 1,
  WriteConfig = 2,
  CompareConfig = 3,
  ClearEventLog = 4,
  ApplyKey = 6,
  ReadAfterSync = 7,
  WriteAfterSync = 8,
  CompareAfterSync = 9,
  FirmwareUpdate = 10,
};
