#!/usr/bin/env bash
# Runs one fuzz target for as long as asked: scripts/fuzz.sh NAME [seconds]
# (NAME is a folder of fuzz/: strict_reader, csv_reader, ics_reader,
# time_parsers; 60 seconds unless told). Builds the sanitizer build in
# build-asan first. New inputs go to build-asan/fuzz-corpus/NAME, crashes to
# build-asan/fuzz-crashes/NAME; the seed corpus in fuzz/NAME/corpus is only read.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ ! -d "fuzz/$1" ]; then
  echo "usage: scripts/fuzz.sh NAME [seconds]; NAME one of: $(cd fuzz && ls -d */ | tr -d / | tr '\n' ' ')" >&2
  exit 2
fi
name=$1
seconds=${2:-60}
bash scripts/build-asan.sh "fuzz_$name"
work=build-asan/fuzz-corpus/$name
crashes=build-asan/fuzz-crashes/$name
mkdir -p "$work" "$crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
exec "build-asan/fuzz/fuzz_$name" "$work" "fuzz/$name/corpus" \
  -max_total_time="$seconds" -artifact_prefix="$crashes/" -print_final_stats=1
