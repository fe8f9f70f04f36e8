#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build
out=$(mktemp -d)
./build/src/tarvik-cli new guard "$out/new-guard.cfg"
./build/src/tarvik-cli show "$out/new-guard.cfg" --variant guard
echo "A new guard configuration was saved to $out/new-guard.cfg"
