#!/usr/bin/env bash
# Installs every dependency, builds everything and runs every test:
# the C++ suites under ctest (display tests inside Xvfb with a private D-Bus
# session and keyring, see scripts/with-session.sh), the interface's tests and
# the end-to-end suite (scripts/e2e.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
if [ -f ui/package.json ]; then
  (cd ui && npm test)
fi
ctest --test-dir build --output-on-failure -j"$jobs" -LE display
if [ -f scripts/with-session.sh ] && ctest --test-dir build -N -L display | grep -q 'Total Tests: [1-9]'; then
  bash scripts/with-session.sh ctest --test-dir build --output-on-failure -L display
fi
bash scripts/e2e.sh
