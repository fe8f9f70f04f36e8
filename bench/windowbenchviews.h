#pragma once
// Speed of the journal window and the CAN traffic log view on the offscreen platform.

// Prints the journal's rebuild and filter keystroke times and the CAN view's intake.
bool RunViewBenches();
