#pragma once
// The program's own settings: string values in the per-user settings store of
// organisation "Vestar", application "Tarvik Configurator".
#include <QString>

constexpr const char* SettingMainFormMaximize = "MainFormMaximize";
constexpr const char* SettingFenraSerialNumber = "FenraSerialNumber";
constexpr const char* SettingCurrentFolder = "CurrentFolder";
// How FTDI devices are driven: "kernel" (ftdi_sio), "libftdi", or empty for the kernel's
// driver where it is bound; TARVIK_FTDI in the environment goes before it.
constexpr const char* SettingFtdiRoute = "FtdiRoute";

// The stored value, or defaultValue when the value (or the whole store) is absent.
QString ReadSetting(const QString& name, const QString& defaultValue = QString());
// Stores the value, creating the store when it does not exist yet.
void WriteSetting(const QString& name, const QString& value);
