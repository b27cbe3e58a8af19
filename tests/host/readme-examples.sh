#!/usr/bin/env bash
# readme-examples.sh README.md
#
# Runs every example of the README's "The host program" section as an author runs it, in a
# folder of its own, with the program of BRINDLE in place of `brindle`, and fails when one ends
# with another status than 0 or writes anything at all on stderr: no sanitizer report, no word
# from Qt. The session has no runtime folder (XDG_RUNTIME_DIR), as under su or in a container;
# the program must cope with that by itself. serve is stopped with Ctrl-C (SIGINT) once it prints
# its address; edit opens the sheet on the X server (run under with-xserver) and closes it with
# Escape.
set -euo pipefail

readme=${1:?usage: readme-examples.sh README.md}
: "${BRINDLE:?BRINDLE must name the brindle program}"
: "${DISPLAY:?run under with-xserver}"
fixtures=${DOCKET_FIXTURES:?DOCKET_FIXTURES must name the fixtures folder}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/readme-examples.XXXXXX")
background_pid=""
cleanup() {
  [ -n "$background_pid" ] && kill -TERM -- "-$background_pid" 2>/dev/null && wait "$background_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

. "$here/../support/desktop-session.sh"
desktop_session "$work"
unset XDG_RUNTIME_DIR
# The commands other than edit run as in a terminal without a display; edit gets the X server.
x_display=$DISPLAY
x_platform=${QT_QPA_PLATFORM:-xcb}
unset DISPLAY QT_QPA_PLATFORM
mkdir -p "$work/site"
cd "$work/site"
# The fixture's lime and turquoise test the import's colours; white badge text cannot be read on
# them, which check rightly says. The README's calendar has colours an author would keep.
sed -e 's/^COLOR:turquoise\r$/COLOR:teal\r/' -e 's/^COLOR:#00ff00\r$/COLOR:#006400\r/' \
  "$fixtures/calendar.ics" >events.ics
grep -q '^COLOR:teal' events.ics && grep -q '^COLOR:#006400' events.ics ||
  { echo "FAIL: the fixture calendar's colours changed; update the README calendar's" >&2; exit 1; }

# The example lines: from the section's first code block, each line that starts with the program,
# without its comment. "[--json]" stands for two runs, without and with the option.
mapfile -t examples < <(awk '
  /^## The host program/ { section = 1; next }
  section && /^## / { exit }
  section && /^```/ { if (inblock) exit; inblock = 1; next }
  inblock && /^brindle / { sub(/[ \t]+#[ \t].*$/, ""); print }
' "$readme")
[ "${#examples[@]}" -ge 8 ] || fail "found ${#examples[@]} examples in $readme"

expanded=()
for line in "${examples[@]}"; do
  if [[ $line == *" [--json]"* ]]; then
    expanded+=("${line/ \[--json\]/}" "${line/\[--json\]/--json}")
  else
    expanded+=("$line")
  fi
done

brindle() { "$BRINDLE" "$@"; }

# serve runs until Ctrl-C: it is stopped as soon as it has printed where it listens.
run_serve() {
  setsid bash -c "$(declare -f brindle); BRINDLE='$BRINDLE'; $1" >"$work/out" 2>"$work/err" &
  background_pid=$!
  for _ in $(seq 200); do
    grep -q 'http://127.0.0.1:' "$work/out" && break
    kill -0 "$background_pid" 2>/dev/null || break
    sleep 0.05
  done
  grep -q 'http://127.0.0.1:' "$work/out" || fail "'$1' printed no address"
  kill -INT -- "-$background_pid"
  local status=0
  for _ in $(seq 200); do
    kill -0 "$background_pid" 2>/dev/null || break
    sleep 0.05
  done
  wait "$background_pid" || status=$?
  background_pid=""
  # A server stopped with Ctrl-C ends as the shell's Ctrl-C does, or with 0.
  [ "$status" -eq 0 ] || [ "$status" -eq 130 ] || fail "'$1' ended with status $status after Ctrl-C"
}

# edit shows the sheet on the X server; Escape closes it without saving.
run_edit() {
  DISPLAY=$x_display QT_QPA_PLATFORM=$x_platform setsid bash -c "$(declare -f brindle); BRINDLE='$BRINDLE'; $1" >"$work/out" 2>"$work/err" &
  background_pid=$!
  local sheet
  sheet=$(DISPLAY=$x_display timeout 30 xdotool search --sync --onlyvisible --name '^Docket$' | head -n 1) ||
    fail "'$1' showed no sheet"
  for _ in $(seq 200); do
    [ "$(DISPLAY=$x_display xdotool getactivewindow 2>/dev/null)" = "$sheet" ] && break
    sleep 0.05
  done
  [ "$(DISPLAY=$x_display xdotool getactivewindow 2>/dev/null)" = "$sheet" ] || fail "the sheet never became the active window"
  DISPLAY=$x_display xdotool key Escape
  for _ in $(seq 200); do
    kill -0 "$background_pid" 2>/dev/null || break
    sleep 0.05
  done
  local status=0
  wait "$background_pid" || status=$?
  background_pid=""
  [ "$status" -eq 0 ] || fail "'$1' ended with status $status"
}

for line in "${expanded[@]}"; do
  echo "\$ $line"
  case $line in
    "brindle serve "*) run_serve "$line" ;;
    "brindle edit "*) run_edit "$line" ;;
    *)
      status=0
      (eval "$line") >"$work/out" 2>"$work/err" || status=$?
      [ "$status" -eq 0 ] || { cat "$work/err" >&2; fail "'$line' ended with status $status"; }
      ;;
  esac
  if [ -s "$work/err" ]; then
    cat "$work/err" >&2
    fail "'$line' wrote on stderr"
  fi
done
echo "ok: ${#expanded[@]} examples, nothing on stderr"
