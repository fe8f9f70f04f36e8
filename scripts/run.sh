#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it on its built-in simulated
# guard panel. Without a display it shows the command-line tool on the simulated
# panel instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/tarvik-configurator --simulate guard "$@"
fi
echo "No display: showing the simulated guard panel through tarvik-cli instead."
out=$(mktemp -d)
./build/src/tarvik-cli read --sim guard "$out/panel.cfg"
./build/src/tarvik-cli show "$out/panel.cfg" --variant guard
./build/src/tarvik-cli events --sim guard | tail -n 5
echo "The simulated panel's state 20 seconds into its demo scenario:"
./build/src/tarvik-cli status --sim guard --at 20 | sed -n 1,12p
echo "The configuration read from the simulated panel is in $out/panel.cfg"
