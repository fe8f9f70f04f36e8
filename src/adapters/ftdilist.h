#pragma once
// The FTDI devices attached now, as the command line lists them.
#include <vector>

#include "adapters/d2xx.h"

// Every device whose details could be read, in enumeration order.
std::vector<TFtDeviceDetail> ListFtdiDevices(TFtBackend& backend);
