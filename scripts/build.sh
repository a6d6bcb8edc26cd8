#!/usr/bin/env bash
# Configures and builds PlanWerk into build/ (the program folder is build/planwerk).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build --parallel
