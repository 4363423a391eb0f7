#!/usr/bin/env bash
# Installs the build into a fresh prefix, as the README's per-user install
# does, and checks what a desktop sees of it.
#   install_test.sh layout CMAKE BUILD_DIR TEST_UPDATE README
#     the files under the prefix and nothing else, the entry and the metainfo
#     through the freedesktop validators, the updater's refusal test run
#     against the installed executable, which must stay byte for byte, the
#     README's removal command, which must leave no file behind, and last a
#     prefix the entry cannot name, which is refused.
#   install_test.sh window CMAKE BUILD_DIR
#     (needs an X display) starts the installed program through its launcher
#     entry: the process is the installed executable, and its main window
#     has an icon and the class the entry names.
set -euo pipefail
mode=$1 cmake=$2 build=$3
app_id=com.brindlecove.app

fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bc-install.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
# The README's ~/.local, with a space in it: the entry's Exec line must quote it.
home="$tmp/user home"
prefix="$home/.local"

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "cmake --install"; }
exe="$prefix/bin/brindlecove"
entry="$prefix/share/applications/$app_id.desktop"

if [ "$mode" = layout ]; then
  test_update=$4 readme=$5
  expected="bin/brindlecove
share/applications/$app_id.desktop"
  for size in 128 256 32 48 512 64; do
    expected+="
share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  done
  expected+="
share/icons/hicolor/scalable/apps/$app_id.svg
share/metainfo/$app_id.metainfo.xml"
  got=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
  [ "$got" = "$(printf '%s\n' "$expected" | LC_ALL=C sort)" ] ||
    fail "installed files differ:"$'\n'"$(diff <(printf '%s\n' "$expected" | LC_ALL=C sort) <(printf '%s\n' "$got") || true)"
  # Everything the install wrote lies under the prefix.
  while IFS= read -r f; do
    case "$f" in "$prefix"/*) ;; *) fail "installed outside the prefix: $f" ;; esac
  done <"$build/install_manifest.txt"
  [ -x "$exe" ] || fail "$exe is not executable"
  cmp -s "$exe" "$build/src/shell/brindlecove" || fail "the installed executable is not the build's"

  for size in 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    w=$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 )) h=$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
  done

  desktop-file-validate "$entry" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
  # The Exec line, unquoted as a launcher does, names the installed program.
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ "$exec_line" = "\"$exe\"" ] || fail "Exec=$exec_line does not name $exe"
  grep -qx "Icon=$app_id" "$entry" || fail "the entry's icon is not $app_id"

  before=$(sha256sum <"$exe")
  BC_UPDATE_TARGET="$exe" "$test_update" \
    --gtest_filter=UpdaterTest.AnythingThatDoesNotVerifyLeavesTheExecutableAsItWas >"$tmp/update.log" 2>&1 ||
    { cat "$tmp/update.log" >&2; fail "the updater's test against the installed executable"; }
  grep -q '\[  PASSED  \] 1 test' "$tmp/update.log" || { cat "$tmp/update.log" >&2; fail "the updater's test did not run"; }
  [ "$(sha256sum <"$exe")" = "$before" ] || fail "the installed executable changed"
  [ "$(ls -A "$prefix/bin")" = brindlecove ] || fail "left beside the executable: $(ls -A "$prefix/bin")"

  remove=$(sed -n '/^    rm -f ~\/.local\/bin\/brindlecove/,/^$/p' "$readme" | sed 's/^    //')
  [ -n "$remove" ] || fail "the README has no removal command"
  HOME="$home" bash -euc "$remove" || fail "the README's removal command"
  left=$(cd "$prefix" && find . ! -type d)
  [ -z "$left" ] || fail "the README's removal command left: $left"

  # A % has no spelling in Exec that the desktop library loads (%% is
  # looked for unexpanded): such a prefix is refused before any file is
  # installed.
  for bad in "50%off" "%U" "%%"; do
    p="$tmp/$bad/.local"
    if "$cmake" --install "$build" --prefix "$p" >"$tmp/refused.log" 2>&1; then
      fail "installed to $p, whose launcher entry no desktop lists"
    fi
    # CMake wraps the message's lines.
    tr -s ' \n' '  ' <"$tmp/refused.log" |
      grep -qF "A launcher entry cannot name a path with a % in it: $p/bin/brindlecove (install" ||
      { cat "$tmp/refused.log" >&2; fail "the install to $p was refused without saying why"; }
    [ ! -e "$tmp/$bad" ] || fail "the refused install wrote: $(find "$tmp/$bad" ! -type d)"
  done
  echo "installed layout, entry and metainfo are sound; the updater left $exe as it was"
  exit 0
fi

[ "$mode" = window ] || fail "unknown mode $mode"
[ -n "${DISPLAY:-}" ] || { echo "no X display; run under scripts/with-session.sh"; exit 77; }
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "the entry names no StartupWMClass"

# Its own data and bus-less single-instance state, so no other run is woken.
mkdir -p "$tmp/data" "$tmp/cache" "$tmp/config"
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config"
# As a launcher starts it: through the entry.
gio launch "$entry" >"$tmp/launch.log" 2>&1 || { cat "$tmp/launch.log" >&2; fail "gio launch"; }

win=""
for _ in $(seq 1 300); do
  win=$(xdotool search --onlyvisible --name '^Brindlecove$' 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "no main window appeared"
pid=$(xprop -id "$win" _NET_WM_PID | sed -n 's/.* = //p')
[ -n "$pid" ] || fail "the main window names no process"
[ "$(readlink "/proc/$pid/exe")" = "$exe" ] || fail "the window's process runs $(readlink "/proc/$pid/exe"), not $exe"

class=$(xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
[ "$class" = "$wm_class" ] || fail "WM_CLASS class is '$class', the entry says '$wm_class'"
icons=$(xprop -id "$win" -notype _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true)
for size in 32 48 64 128; do
  case "$icons" in *"Icon ($size x $size)"*) ;; *) fail "_NET_WM_ICON lacks $size x $size: '$icons'" ;; esac
done

kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "the installed program did not stop on SIGTERM"; fi
pid=""
echo "the installed program's main window has class $class and icons $icons"
