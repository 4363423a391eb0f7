#!/usr/bin/env bash
# Configures and builds the sanitizer build in build-asan: clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, the core, its headless
# tests and the fuzz targets; no desktop shell, no benchmarks. Arguments are
# build targets (all when none); BC_JOBS sets the parallel jobs (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
# -O1 with line tables only, as sanitizer builds usually are: reports keep
# file and line; NDEBUG as in the normal build.
flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DBC_BUILD_SHELL=OFF -DBC_BUILD_BENCH=OFF -DBC_SANITIZE=ON -DBC_BUILD_FUZZ=ON >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-asan -j"${BC_JOBS:-$(nproc)}" "${targets[@]}"
