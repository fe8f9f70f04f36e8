#pragma once
// The application title: the main window's first title and the title of every
// message box the program shows about itself.
constexpr const char* ApplicationTitle = "Конфигуратор Тарвик";
