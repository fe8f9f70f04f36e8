#pragma once
// The editor frames of the guard variant.
#include "ui/frames/guard/guardallkeysframe.h"
#include "ui/frames/guard/guardkeyframe.h"
#include "ui/frames/guard/guardobjectframe.h"
#include "ui/frames/guard/guardrelayframe.h"
#include "ui/frames/guard/guardsirenframe.h"
#include "ui/frames/guard/guardwireframe.h"
#include "ui/frames/guard/guardzoneframe.h"
