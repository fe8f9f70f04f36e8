#pragma once
// Texts taken from files, command lines and the bus, made safe to show on a terminal.
#include <string>

enum class TLineBreaks { Escape, Keep };

// The text with every byte that could steer a terminal written as \xHH: the C0 controls
// (line feeds too, unless kept), DEL, the C1 controls U+0080..U+009F and every byte that
// is not part of well-formed UTF-8 (a lone 0x9B is a control sequence to an 8-bit
// terminal). Printable UTF-8, Cyrillic included, is left as it is.
std::string EscapeControls(const std::string& text, TLineBreaks lineBreaks = TLineBreaks::Escape);
