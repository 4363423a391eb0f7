#!/usr/bin/env bash
# Runs a command inside a private desktop session: its own HOME and XDG
# directories in a temporary folder, a virtual X display (Xvfb), a D-Bus
# session bus and an unlocked keyring, all gone when the command ends.
#   scripts/with-session.sh COMMAND [ARGS...]
set -euo pipefail

if [ "${BC_IN_SESSION:-}" != "1" ]; then
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/bc-session.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/home/.local/share" "$tmp/home/.cache" "$tmp/home/.config" "$tmp/run" "$tmp/tmp"
  chmod 700 "$tmp/run"
  export HOME="$tmp/home"
  export XDG_DATA_HOME="$tmp/home/.local/share"
  export XDG_CACHE_HOME="$tmp/home/.cache"
  export XDG_CONFIG_HOME="$tmp/home/.config"
  export XDG_RUNTIME_DIR="$tmp/run"
  export TMPDIR="$tmp/tmp"
  export NO_AT_BRIDGE=1
  export BC_IN_SESSION=1
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
  export XDG_SESSION_TYPE=x11
  # Xvfb outside the bus, so that services the bus starts on demand inherit
  # DISPLAY; -noreset keeps root properties and the idle timer between clients.
  status=0
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    dbus-run-session -- bash "$(readlink -f "$0")" "$@" || status=$?
  exit "$status"
fi

# Inside the session: an unlocked login keyring without any prompt.
if command -v gnome-keyring-daemon >/dev/null 2>&1; then
  eval "$(printf 'session' | gnome-keyring-daemon --replace --unlock --components=secrets 2>/dev/null)" || true
  eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
fi
dbus-update-activation-environment DISPLAY XAUTHORITY >/dev/null 2>&1 || true
exec "$@"
