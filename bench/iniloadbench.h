#pragma once
// Time to load a configuration text with very many element sections (a crafted
// file): parsing the INI and reading the guard configuration out of it.

// Seconds to load a text of that many wire sections; negative when the load failed.
double IniLoadSeconds(int sections);
