#!/usr/bin/env bash
# Installs every dependency, builds everything and runs every test:
# the C++ suites under ctest (display tests inside Xvfb with a private D-Bus
# session and keyring, see scripts/with-session.sh), the interface's tests
# (in UTC, then again in a zone far from it with a half-hour offset),
# the core and its headless suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), each fuzz target briefly, and
# last the end-to-end suite (scripts/e2e.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
if [ -f ui/package.json ]; then
  (cd ui && npm test && npm run test:far-zone)
fi
ctest --test-dir build --output-on-failure -j"$jobs" -LE display
if [ -f scripts/with-session.sh ] && ctest --test-dir build -N -L display | grep -q 'Total Tests: [1-9]'; then
  bash scripts/with-session.sh ctest --test-dir build --output-on-failure -L display
fi

# Sanitizers: any report fails the run (suppressions: scripts/ubsan.supp).
bash scripts/build-asan.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
# The seeded sync scenarios run 10 mixes in the normal run; three here keep
# the sanitized run short.
BC_SYNC_SCENARIOS=3 ctest --test-dir build-asan --output-on-failure -j"$jobs" -L headless
for dir in fuzz/*/; do
  name=$(basename "$dir")
  bash scripts/fuzz.sh "$name" "${BC_FUZZ_SECONDS:-10}"
done

bash scripts/e2e.sh
