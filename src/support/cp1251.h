#pragma once
// Conversion between the program's UTF-8 texts and the Windows-1251 code page
// of configuration files and of texts the panel sends.
#include <string>

// Characters the code page cannot hold become '?'.
std::string Utf8ToCp1251(const std::string& utf8);
std::string Cp1251ToUtf8(const std::string& cp1251);
