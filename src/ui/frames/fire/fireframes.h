#pragma once
// The editor frames of the fire variant.
#include "ui/frames/fire/fireextsirenframe.h"
#include "ui/frames/fire/fireintsirenframe.h"
#include "ui/frames/fire/firekeyframe.h"
#include "ui/frames/fire/fireobjectframe.h"
#include "ui/frames/fire/firerelayframe.h"
#include "ui/frames/fire/firerelayqdframe.h"
#include "ui/frames/fire/firewireframe.h"
#include "ui/frames/fire/firezoneframe.h"
