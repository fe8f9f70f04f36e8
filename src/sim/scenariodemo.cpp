// The built-in demo scenarios: a minute on a site, then again from the start.
#include "sim/scenario.h"

namespace {

// Follows the same grammar as a scenario file, so times must not go back and names must exist for
// the guard panel. The module is added at 14 before its trouble at 16, and the states changed on
// the way are put back before the loop.
const std::string GuardDemo = R"(# Охранный прибор: минута на объекте, затем всё сначала.
0.3  clock
2    wire 6 alarm
2    siren 1 on
2    relay 1 on
3    display "ТРЕВОГА ШС 6" "ЗОНА 2"
8    wire 6 norm
8    siren 1 off
8    relay 1 off
9    display default
12   power main off
14   module add QT-2 3 version 1.04 serial 104233
16   trouble QT-2 3 code 05 "Обрыв линии"
18   arm zone 2
22   tamper main open
25   tamper main closed
26   power main on
30   wire 8 open
34   wire 8 norm
36   disarm zone 2
38   trouble QT-2 3 clear
44   sounder 3 on
48   sounder 3 off
50   status can2 on
54   status can2 off
60   loop
)";

// Uses steps that the guard panel refuses, such as power charger and the auto-run zone state, so
// the two texts cannot be swapped.
const std::string FireDemo = R"(# Пожарный прибор: минута на объекте, затем всё сначала.
0.3  clock
2    wire 3 attention
4    wire 3 alarm
4    siren 1 on
4    zone 1 auto-run
5    display "ПОЖАР ШС 3" "ЗОНА 1"
10   wire 3 norm
10   siren 1 off
10   zone 1 auto-norm
11   display default
14   power main off
16   module add QT-4 2 version 1.06 serial 204871
18   trouble QT-4 2 code 05 "Обрыв линии"
22   tamper main open
25   tamper main closed
26   power main on
28   power charger charging
30   wire 6 open
34   wire 6 norm
34   power charger ok
36   relay 1 on
40   relay 1 off
42   sounder 2 on
46   sounder 2 off
48   trouble QT-4 2 clear
50   status can1 on
54   status can1 off
60   loop
)";

}  // namespace

const std::string& DemoScenarioText(TPanelVariant variant) {
  return variant == TPanelVariant::Fire ? FireDemo : GuardDemo;
}
