#pragma once
// The handover report of a configuration as HTML for a page layout: the object's name,
// address and date, the panel variant, the module addresses, and a table per element
// kind of every element in use. Key codes appear masked but for their last four digits.
#include <string>

class TTarvik;

// "**********1234": every digit but the last four replaced by "*"; a code of four
// digits or fewer is masked whole, since its last four would be all of it.
std::string MaskedKey(const std::string& digits);
// reportDate is the text the report gives as its date ("21.12.2026").
std::string ReportHtml(const TTarvik& panel, const std::string& reportDate);
