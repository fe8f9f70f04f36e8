#pragma once
// The event journal as a CSV file for spreadsheet programs: UTF-8 with a byte order mark
// (so that the Cyrillic texts open right), fields separated by semicolons as
// Russian-locale spreadsheets expect, quoted as RFC 4180 says, lines ended by CR LF,
// and the header line Дата;Время;Модуль;Тип;Событие.
#include <string>

#include "model/eventitems.h"

// The rows in view order, newest first, as the journal shows them.
std::string EventCsvText(const TEventItemList& rows);
// Saves the text of EventCsvText atomically: a failed save leaves an existing file as it was.
bool SaveEventCsv(const std::string& path, const TEventItemList& rows, std::string& error);
