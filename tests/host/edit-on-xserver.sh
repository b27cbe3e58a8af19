#!/usr/bin/env bash
# brindle edit on a real X server, driven as a person drives it: xdotool clicks into the fields of
# the property sheet, types, switches pages and presses OK, Cancel, Return, Escape, Help and the
# close key of the window manager. brindle show then tells what the project file holds, and cmp
# that the ways out other than OK left the file byte for byte as it was.
#
# Run inside tests/support/with-xserver; BRINDLE names the program, DOCKET_SCREENSHOTS the folder
# for the pictures of the two pages (the module's Docket.pdf must sit beside the program).
set -euo pipefail

: "${BRINDLE:?BRINDLE must name the brindle program}"
: "${DISPLAY:?run under with-xserver}"
screenshots=${DOCKET_SCREENSHOTS:?DOCKET_SCREENSHOTS must name the screenshot folder}
here=$(cd "$(dirname "$0")" && pwd)
shot="$here/../support/x-screenshot"

work=$(mktemp -d "${TMPDIR:-/tmp}/edit-on-xserver.XXXXXX")
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill -TERM "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/edit.err" ] && cat "$work/edit.err" >&2
  exit 1
}

# The desktop's opener, replaced by one that writes down what it was asked to open.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open"
# The desktop's MIME database, replaced by one that knows PDF files and names a program for them
# while the file pdf-viewer exists.
cat >"$work/bin/xdg-mime" <<SCRIPT
#!/bin/sh
case "\$1 \$2" in
  'query filetype') echo application/pdf ;;
  'query default') [ -e "$work/pdf-viewer" ] && echo viewer.desktop ;;
esac
exit 0
SCRIPT
chmod +x "$work/bin/xdg-mime"
touch "$work/pdf-viewer"
export PATH="$work/bin:$PATH"
# A home of its own, and Arial as a desktop has it.
. "$here/../support/desktop-session.sh"
desktop_session "$work"

sheet=""
# Starts brindle edit on the project and waits until the sheet is shown and has the focus.
open_sheet() {  # file [option...]
  "$BRINDLE" edit "$@" >"$work/edit.out" 2>"$work/edit.err" &
  editor_pid=$!
  # A sheet that never shows must fail the test, not hold it: search --sync waits for ever.
  sheet=$(timeout 20 xdotool search --sync --onlyvisible --name '^Docket$' | head -n 1) || true
  if [ -z "$sheet" ]; then
    kill -0 "$editor_pid" 2>/dev/null || fail "brindle edit ended without showing the sheet"
    fail "the sheet was never shown"
  fi
  for _ in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$sheet" ] && break
    sleep 0.05
  done
  [ "$(xdotool getactivewindow)" = "$sheet" ] || fail "the sheet never became the active window"
  eval "$(xdotool getwindowgeometry --shell "$sheet")"
  sheet_width=$WIDTH
  sheet_height=$HEIGHT
  sheet_x=$X
  sheet_y=$Y
}

# Waits until the screen shows the sheet's pages where the sheet is: the server shows a window
# black until it is painted.
wait_painted() {
  for _ in $(seq 100); do
    local mean
    mean=$(xwd -root -silent | convert xwd:- -crop "${sheet_width}x${sheet_height}+${sheet_x}+${sheet_y}" \
      -format '%[fx:mean]' info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.5) }' && return 0
    sleep 0.05
  done
  fail "the sheet was never painted"
}


# Positions in the sheet's client area, in pixels at 96 dpi: a page sits 11 pixels in from the
# left and ends 45 pixels above the bottom edge (the buttons' row below it), and the General
# page, the taller one, is 452 pixels high.
page_top() { echo $((sheet_height - 45 - 452)); }
# A control of a page at its dialog-unit rectangle's centre.
click_control() {  # x y cx cy in dialog units
  local x=$((11 + ($1 * 6 + $3 * 3) / 4))
  local y=$(($(page_top) + ($2 * 13 + $4 * 13 / 2) / 8))
  xdotool mousemove --window "$sheet" "$x" "$y" click 1
}
# The sheet's buttons from the right: Help, Cancel, OK, each 75 wide with 6 between them.
click_button() {
  local from_right
  case "$1" in
    help) from_right=48 ;;
    cancel) from_right=129 ;;
    ok) from_right=210 ;;
  esac
  xdotool mousemove --window "$sheet" $((sheet_width - from_right)) $((sheet_height - 23)) click 1
}
click_tab() {  # 0 General, 1 Style
  xdotool mousemove --window "$sheet" $((11 + 30 + $1 * 62)) 24 click 1
}
# Replaces the text of an edit as a person does: click into it, select all, type.
type_into() {  # x y cx cy text
  click_control "$1" "$2" "$3" "$4"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 -- "$5"
}
value() { "$BRINDLE" show "$1" | sed -n "s/^$2=//p"; }

# ---- Ways out that change nothing ---------------------------------------------------------------
"$BRINDLE" new "$work/p.brd"
cp "$work/p.brd" "$work/original.brd"
# The file's identity and time as well as its bytes: writing the same bytes again is a change too
# (an editor or a backup tool sees a new file).
identity() { stat -c '%i %y' "$1"; }
for way in cancel escape closebox; do
  before=$(identity "$work/p.brd")
  open_sheet "$work/p.brd"
  type_into 80 154 242 12 "CHANGED"
  case "$way" in
    cancel) click_button cancel ;;
    escape) xdotool key Escape ;;
    closebox) xdotool key alt+F4 ;;
  esac
  wait_closed
  cmp -s "$work/p.brd" "$work/original.brd" || fail "$way changed the project file"
  [ "$(identity "$work/p.brd")" = "$before" ] || fail "$way wrote the project file again"
  echo "ok - $way leaves the file as it was"
done

# ---- Escape sent to the sheet's window, then the sheet again ----------------------------------------
# xdotool sends the press through the server while the sheet has the focus, and the release to the
# sheet's window, which is gone by then: the release never reaches the server (xdotool fails with
# BadWindow), so Escape stays down on it and the server repeats it to whatever has the focus. Such
# a key, down since before the program started, must not close the next sheet at once.
open_sheet "$work/p.brd"
xdotool windowactivate --sync "$sheet"
xdotool key --window "$sheet" Escape 2>/dev/null || true
wait_closed
cmp -s "$work/p.brd" "$work/original.brd" || fail "Escape to the sheet's window changed the project file"
# Should the release have arrived after all, the key is held down the same way here.
xdotool keydown Escape
open_sheet "$work/p.brd"
sleep 1.5  # past the server's repeat delay (660 ms): repeats have reached the sheet
kill -0 "$editor_pid" 2>/dev/null || { wait_closed; fail "a key held down from before closed the sheet"; }
[ "$(xdotool getactivewindow)" = "$sheet" ] || fail "the sheet lost the focus to a held key"
xdotool keyup Escape
xdotool key Escape
wait_closed
cmp -s "$work/p.brd" "$work/original.brd" || fail "Escape after a held one changed the project file"
echo "ok - a key held down since before brindle edit started leaves the sheet open; Escape then closes it"

# ---- OK with edits on both pages, Help on the way ------------------------------------------------
open_sheet "$work/p.brd"
wait_painted
"$shot" edit-general-page.png "$screenshots"
type_into 80 154 242 12 "A,B,C,D,E,F,G,H,I,J,K,L"
click_button help
for _ in $(seq 100); do [ -s "$work/opened" ] && break; sleep 0.05; done
[ -s "$work/opened" ] || fail "Help opened nothing"
grep -qx "$(dirname "$(readlink -f "$BRINDLE")")/Docket.pdf" "$work/opened" || fail "Help opened $(cat "$work/opened")"
echo "ok - Help on the General page opens Docket.pdf beside the module"
click_tab 1
sleep 0.2
wait_painted
"$shot" edit-style-page.png "$screenshots"
click_button help
for _ in $(seq 100); do [ "$(wc -l <"$work/opened")" -ge 2 ] && break; sleep 0.05; done
[ "$(sort -u "$work/opened" | wc -l)" -eq 1 ] && [ "$(wc -l <"$work/opened")" -eq 2 ] ||
  fail "Help on the Style page did not open the same document: $(cat "$work/opened")"
echo "ok - Help on the Style page opens the same document"
type_into 80 124 50 12 "-500"
type_into 278 52 50 12 "250"
click_button ok
wait_closed
[ "$(value "$work/p.brd" m_strMonthNames)" = "A,B,C,D,E,F,G,H,I,J,K,L" ] || fail "the month names were not stored"
[ "$(value "$work/p.brd" m_nBreakpoint)" = "-500" ] || fail "the breakpoint was not stored: $(value "$work/p.brd" m_nBreakpoint)"
[ "$(value "$work/p.brd" m_nBorderWidth)" = "250" ] || fail "the border width was not stored"
[ "$(value "$work/p.brd" 'm_mapBreakpointData\[-1\]')" = "10" ] || fail "the breakpoint pair is missing"
echo "ok - OK stores what was typed on both pages"

# ---- A new event through the Event dialog ---------------------------------------------------------
open_sheet "$work/p.brd"
wait_painted
click_control 328 33 50 14  # Add...
event=$(xdotool search --sync --onlyvisible --name '^Event$' | head -n 1)
for _ in $(seq 100); do
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$event" ] && break
  sleep 0.05
done
[ "$(xdotool getactivewindow)" = "$event" ] || fail "the Event dialog never became the active window"
# The dialog's fields, at their dialog-unit places: the title, then the start date.
xdotool mousemove --window "$event" $(((60 * 6 + 286 * 3) / 4)) $(((52 * 13 + 12 * 13 / 2) / 8)) click 1
xdotool type --delay 5 -- "Night of the servers"
xdotool mousemove --window "$event" $(((60 * 6 + 100 * 3) / 4)) $(((16 * 13 + 12 * 13 / 2) / 8)) click 1
xdotool type --delay 5 -- "2024-08-01"
xdotool key Return  # the dialog's OK
for _ in $(seq 100); do
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$sheet" ] && break
  sleep 0.05
done
click_button ok
wait_closed
[ "$(value "$work/p.brd" 'm_arrEvents\[3\]')" = "Night of the servers|2024-08-01||||||" ] ||
  fail "the new event was not stored: $("$BRINDLE" show "$work/p.brd" | grep m_arrEvents)"
echo "ok - an event added in the Event dialog is stored with its eight fields"

# ---- Return is OK; a page that does not validate stays open --------------------------------------
open_sheet "$work/p.brd"
click_tab 1
sleep 0.3
type_into 278 70 50 12 "round"
xdotool key Return
sleep 0.5
kill -0 "$editor_pid" 2>/dev/null || fail "the sheet closed with a radius that is no integer"
# The framework's message box over the sheet: Return dismisses it, the radius edit has the focus.
xdotool key Return
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 -- "6"
xdotool key Return
wait_closed
[ "$(value "$work/p.brd" m_nBorderRadius)" = "6" ] || fail "Return did not store the radius"
echo "ok - Return is OK, and an integer field that holds no integer keeps the sheet open"

# ---- Help with no program for PDF files names the guide in a message box -------------------------
rm "$work/pdf-viewer"
: >"$work/opened"
open_sheet "$work/p.brd"
wait_painted
click_button help
box=""
for _ in $(seq 100); do
  box=$(xdotool getactivewindow 2>/dev/null || true)
  [ -n "$box" ] && [ "$box" != "$sheet" ] && break
  sleep 0.05
done
[ -n "$box" ] && [ "$box" != "$sheet" ] || fail "Help without a program for PDF files showed no message box"
"$shot" edit-help-without-pdf-program.png "$screenshots"
# The message box gives its text to the clipboard on Ctrl+C.
xclip -selection clipboard -i /dev/null
xdotool key --clearmodifiers ctrl+c
said=""
for _ in $(seq 100); do
  said=$(xclip -selection clipboard -o 2>/dev/null || true)
  [ -n "$said" ] && break
  sleep 0.05
done
guide="$(dirname "$(readlink -f "$BRINDLE")")/Docket.pdf"
grep -qxF "$guide" <<<"$said" || fail "the message box does not name $guide: $said"
xdotool key Return
for _ in $(seq 100); do
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$sheet" ] && break
  sleep 0.05
done
[ "$(xdotool getactivewindow)" = "$sheet" ] || fail "the sheet did not get the focus back from the message box"
[ ! -s "$work/opened" ] || fail "the opener was started although no program opens PDF files"
xdotool key Escape
wait_closed
touch "$work/pdf-viewer"
echo "ok - Help with no program for PDF files names the guide's path in a message box"

# ---- Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp switch pages, going round ----------------
# Each switch is followed by typing into a field that only the page expected shows; the focus is
# in a field of the page that is left.
open_sheet "$work/p.brd"
wait_painted
type_into 80 154 242 12 "A,B,C,D,E,F,G,H,I,J,K,L"
xdotool key --clearmodifiers ctrl+Tab            # General -> Style
sleep 0.2
type_into 278 52 50 12 "7"                        # border width
xdotool key --clearmodifiers ctrl+Tab            # Style -> General, round the end
sleep 0.2
type_into 80 154 242 12 "a,b,c,d,e,f,g,h,i,j,k,l"
xdotool key --clearmodifiers ctrl+Next           # General -> Style
sleep 0.2
type_into 278 70 50 12 "3"                        # radius
xdotool key --clearmodifiers ctrl+Prior          # Style -> General
sleep 0.2
xdotool key --clearmodifiers ctrl+shift+Tab      # General -> Style, round the start
sleep 0.2
type_into 80 88 50 12 "9"                         # padding X
xdotool key --clearmodifiers ctrl+shift+Tab      # Style -> General
sleep 0.2
"$shot" edit-after-ctrl-tab.png "$screenshots"
click_button ok
wait_closed
[ "$(value "$work/p.brd" m_strMonthNames)" = "a,b,c,d,e,f,g,h,i,j,k,l" ] || fail "Ctrl+Tab did not go round to the General page"
[ "$(value "$work/p.brd" m_nBorderWidth)" = "7" ] || fail "Ctrl+Tab did not show the Style page"
[ "$(value "$work/p.brd" m_nBorderRadius)" = "3" ] || fail "Ctrl+PgDn did not show the Style page"
[ "$(value "$work/p.brd" m_nPaddingX)" = "9" ] || fail "Ctrl+PgUp and Ctrl+Shift+Tab did not go back and round"
echo "ok - Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp switch the pages, going round at both ends"

# ---- edit --breakpoint N: the object shows N's font size, OK keeps the size under N --------------
"$BRINDLE" new "$work/b.brd"
"$BRINDLE" set "$work/b.brd" 'm_mapBreakpointData[768]=14'
cp "$work/b.brd" "$work/b-original.brd"
open_sheet "$work/b.brd" --breakpoint 768
xdotool search --onlyvisible --name '^b\.brd \(breakpoint 768\) - Brindle$' >/dev/null ||
  fail "the host window's title does not name the breakpoint: $(xdotool search --onlyvisible --name 'Brindle$' getwindowname %@ 2>/dev/null)"
xdotool key Escape
wait_closed
cmp -s "$work/b.brd" "$work/b-original.brd" || fail "Escape after --breakpoint changed the project file"
open_sheet "$work/b.brd" --breakpoint=768
click_tab 1
sleep 0.3
wait_painted
"$shot" edit-breakpoint-style-page.png "$screenshots"
# The size list drops down on the click with the size shown highlighted: one down is the next size.
click_control 278 16 100 12
sleep 0.3
xdotool key Down Return
sleep 0.2
click_button ok
wait_closed
[ "$(value "$work/b.brd" 'm_mapBreakpointData\[768\]')" = "15" ] ||
  fail "the size after 14 was not kept under 768: $("$BRINDLE" show "$work/b.brd" | grep -e m_nFontSize -e m_map)"
[ "$(value "$work/b.brd" m_nFontSize)" = "15" ] || fail "the object's font size is not the one chosen"
[ "$(value "$work/b.brd" 'm_mapBreakpointData\[-1\]')" = "10" ] || fail "the size of breakpoint -1 changed"
echo "ok - edit --breakpoint 768 shows 768's font size, keeps the chosen one under 768 and says so in the title"
