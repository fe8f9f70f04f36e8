#pragma once
// Copying the settings of the element being edited onto a selection of elements of its
// kind, as the copy of each element kind's settings list takes them (model/elementsettings.h).
#include <vector>

class TTarvik;

// Copies element source of the kind shown under code onto each of targets (element
// indexes; the guard keys: indexes on the level code stands for). A guard key gives
// only to the ХОЗ keys. Codes of no element kind of the variant copy nothing.
void CopyElementSettings(TTarvik& panel, int code, int source, const std::vector<int>& targets);
