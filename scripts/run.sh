#!/usr/bin/env bash
# Installs every dependency, builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBC_BUILD_TESTS=OFF -DBC_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
if [ -x build/src/shell/brindlecove ]; then
  exec build/src/shell/brindlecove
fi
echo "The core is built (build/bc_invoke answers commands on standard input); the desktop window comes later."
