#pragma once
// Letter case and blanks of UTF-8 texts, for the searches and filters the user types.
#include <string>

// Upper case of the Latin letters and of every letter of the Windows-1251 code page
// (Cyrillic, Ё, Ґ, Є, Ї, Ў and the others); other characters stay as they are.
std::string UpperText(const std::string& utf8);
// The text without leading and trailing blanks (spaces, tabs, CR, LF).
std::string TrimBlanks(const std::string& text);
