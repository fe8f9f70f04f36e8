#!/usr/bin/env bash
# The read benchmark through the kernel's CAN stack: tarvik-sim-panel and
# tarvik-socketcan-bench on a virtual CAN interface in the virtual machine of
# scripts/guest.sh (software emulation: the figure is a record, not a goal).
#   scripts/guest-bench.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
bash scripts/guest.sh "
ip link add vcan0 type vcan && ip link set vcan0 up
$build/src/tarvik-sim-panel --can vcan0 guard >/tmp/panel.out &
sleep 1
$build/bench/tarvik-socketcan-bench vcan0 \$(awk '{ print \$NF }' /tmp/panel.out)
"
