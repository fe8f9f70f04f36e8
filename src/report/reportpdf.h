#pragma once
// The handover report of a configuration as a PDF file, laid out by Qt's own text
// document and PDF writer: A4 pages, each with its number, the page count and the
// date of the report at the foot. Needs a QGuiApplication.
#include <functional>
#include <string>

class TTarvik;
class QPaintDevice;

// The report's date: today, "dd.mm.yyyy".
std::string ReportDateToday();
// Lays the report out on pages of the device's size (its page area when it is a PDF
// writer or a printer), calling newPage between them; returns the number of pages.
int PaintReport(const TTarvik& panel, const std::string& reportDate, QPaintDevice& device,
                const std::function<void()>& newPage);
// Writes the PDF atomically: a failed save leaves an existing file as it was.
bool SaveReportPdf(const TTarvik& panel, const std::string& path, std::string& error);
