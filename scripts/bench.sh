#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures and the ratio to
# the bare SQLite work it is measured against, and exits non-zero when a goal
# is missed. Pass names (e.g. tracking_bench) to run only those.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBC_BUILD_TESTS=OFF -DBC_BUILD_SHELL=ON -DBC_BUILD_BENCH=ON
cmake --build build-bench -j"$(nproc)"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for b in build-bench/bench/*_bench build-bench/bench/app/app_bench; do names+=("$(basename "$b")"); done
fi
status=0
for n in "${names[@]}"; do
  echo "== $n"
  if [ "$n" = app_bench ]; then
    # The whole application needs a display: a private one, as the tests use.
    # BC_APP_SOAK_SECONDS shortens the ten-minute soak.
    bash scripts/with-session.sh build-bench/bench/app/app_bench "${BC_APP_SOAK_SECONDS:-600}" || status=1
  else
    "build-bench/bench/$n" || status=1
  fi
done
exit $status
