#!/usr/bin/env bash
# Runs the end-to-end suite: the real application (build/tests/e2e/brindlecove_e2e)
# driven through WebKitWebDriver by Node's test runner, one test file at a
# time, inside a private desktop session (scripts/with-session.sh) with a
# window manager. Build first (cmake --build build).
#   scripts/e2e.sh                 every tests/e2e/*.e2e.mjs
#   scripts/e2e.sh tests/e2e/shell.e2e.mjs ...
# Screenshots go to build/e2e-screenshots/, the application's output to
# build/e2e-logs/. BC_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
export BC_BUILD_DIR="${BC_BUILD_DIR:-$PWD/build}"

if [ "${BC_IN_SESSION:-}" != "1" ]; then
  exec bash scripts/with-session.sh bash "$(readlink -f "$0")" "$@"
fi

if [ ! -x "$BC_BUILD_DIR/tests/e2e/brindlecove_e2e" ]; then
  echo "e2e: $BC_BUILD_DIR/tests/e2e/brindlecove_e2e is missing; build first" >&2
  exit 1
fi

files=("$@")
mkdir -p "$BC_BUILD_DIR/e2e-logs"
if [ ${#files[@]} -eq 0 ]; then
  files=(tests/e2e/*.e2e.mjs)
  # A whole run writes every screenshot again; none of an old run stays.
  rm -rf "$BC_BUILD_DIR/e2e-screenshots" "$BC_BUILD_DIR/e2e-logs"/*.log
fi

# A window manager gives the main window focus and placement as on a desktop.
openbox --sm-disable >"$BC_BUILD_DIR/e2e-logs/openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

# One file at a time: each starts the single-instance application.
if [ "$(node -p 'Number(process.versions.node.split(".")[0]) >= 20')" = "true" ]; then
  node --test --test-concurrency=1 --test-reporter=spec "${files[@]}"
else
  # Older runners have no concurrency option: one runner per file instead.
  status=0
  for f in "${files[@]}"; do node --test --test-reporter=spec "$f" || status=1; done
  exit "$status"
fi
