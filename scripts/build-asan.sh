#!/usr/bin/env bash
# Configures and builds the sanitizer build in build-asan: clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, the core, its headless
# tests and the fuzz targets; no desktop shell, no benchmarks. Arguments are
# build targets (all when none).
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBC_BUILD_SHELL=OFF -DBC_BUILD_BENCH=OFF -DBC_SANITIZE=ON -DBC_BUILD_FUZZ=ON >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-asan -j"$(nproc)" "${targets[@]}"
