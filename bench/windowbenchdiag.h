#pragma once
// Speed of the diagnostics window's state grids on the offscreen platform.

// Prints how long a burst of all 256 wire states, and a single one, take from their
// frames to the repainted grid; false when the burst misses the window's 100 ms tick.
bool RunDiagBench();
