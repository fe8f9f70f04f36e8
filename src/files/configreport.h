#pragma once
// The handover report of a configuration as HTML for a page layout: the object's name,
// address and date, the panel variant, the module addresses, and a table per element
// kind of every element in use. PINs are masked whole, key codes but for the end of
// their significant digits.
#include <string>

class TTarvik;

// Always as wide as a full code, so that the mask tells nothing of a PIN's length.
// A PIN (a few decimal digits, whatever the zero padding on the right) is all "*";
// a key code shows the last four digits of its significant part, the code without
// that padding: "1A2B3C4D5E6F00" gives "**********5E6F". A code of four significant
// digits or fewer is masked whole, since its last four would be all of it.
std::string MaskedKey(const std::string& digits);
// reportDate is the text the report gives as its date ("21.12.2026").
std::string ReportHtml(const TTarvik& panel, const std::string& reportDate);
