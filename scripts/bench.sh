#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures and the ratio to
# the bare SQLite work it is measured against, and exits non-zero when a goal
# is missed. Pass names (e.g. tracking_bench) to run only those.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBC_BUILD_TESTS=OFF -DBC_BUILD_SHELL=OFF -DBC_BUILD_BENCH=ON
cmake --build build-bench -j"$(nproc)"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for b in build-bench/bench/*_bench; do names+=("$(basename "$b")"); done
fi
status=0
for n in "${names[@]}"; do
  echo "== $n"
  "build-bench/bench/$n" || status=1
done
exit $status
