#!/usr/bin/env bash
# Configures and builds one build folder: build.sh FOLDER [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
# clang builds this code in half of g++'s time (its precompiled Qt headers load faster);
# CC and CXX choose another compiler for a new build folder.
export CC=${CC:-clang} CXX=${CXX:-clang++}
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
