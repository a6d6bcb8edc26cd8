#!/usr/bin/env bash
# Installs what is missing, builds PlanWerk and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ -x build/planwerk/planwerk ]; then
  exec build/planwerk/planwerk "$@"
else
  exec build/planwerk/planwerk-sim build/planwerk/saves/basic.pwf
fi
