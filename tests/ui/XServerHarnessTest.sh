#!/usr/bin/env bash
# The X server harness of the window tests: what the command sees, that its status comes back,
# that both servers are gone afterwards, and that a screenshot shows the server's screen.
set -euo pipefail
harness=$1
screenshot=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/xserver-harness-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the command sees: a display of its own, the xcb platform, a managing window manager.
status=0
"$harness" bash -c '
  echo "$DISPLAY $XVFB_PID $WINDOW_MANAGER_PID" >"$0/display"
  [ "$QT_QPA_PLATFORM" = xcb ] || exit 11
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || exit 12
  XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && exit 13
  "$1" shot.png "$0" || exit 14
  exit 7' "$work" "$screenshot" || status=$?
case "$status" in
  7) ;;
  11) fail "QT_QPA_PLATFORM is not xcb" ;;
  12) fail "no window manager on the display" ;;
  13) fail "the server lets in a client without the cookie" ;;
  14) fail "x-screenshot failed" ;;
  *) fail "the command's exit status 7 came back as $status" ;;
esac

read -r display xvfb_pid wm_pid <"$work/display" || true
[ -n "${display:-}" ] || fail "the command saw no DISPLAY"
# The display number itself may go to another server at once (other tests run beside this one),
# so it is the two processes that must be gone.
for pid in ${xvfb_pid:-} ${wm_pid:-}; do
  if kill -0 "$pid" 2>/dev/null; then fail "process $pid of the harness still runs"; fi
done
[ -n "${xvfb_pid:-}" ] && [ -n "${wm_pid:-}" ] || fail "the command was not told the servers' process ids"

size=$(identify -format '%wx%h' "$work/shot.png" 2>/dev/null || true)
[ "$size" = 1280x1024 ] || fail "the screenshot is '$size', not the 1280x1024 screen"

# Two harnesses at once get two displays.
"$harness" bash -c 'echo "$DISPLAY" >"$0/a"; sleep 1' "$work" &
first=$!
"$harness" bash -c 'echo "$DISPLAY" >"$0/b"; sleep 1' "$work" || fail "the second harness failed"
wait "$first" || fail "the first harness failed"
[ "$(cat "$work/a")" != "$(cat "$work/b")" ] || fail "two harnesses shared the display $(cat "$work/a")"

# Mistakes are refused with a message, never passed.
if DISPLAY= "$screenshot" x.png "$work" 2>/dev/null; then fail "x-screenshot without a display passed"; fi
if "$harness" 2>/dev/null; then fail "the harness without a command passed"; fi

[ "$failures" -eq 0 ] && echo "all harness checks passed"
exit $((failures > 0))
