#!/usr/bin/env bash
# The event list edited in brindle edit on a real X server, as a person does it: Add opens the Event
# dialog, the fields are typed, the colour is clicked in the picker's palette, the link goes to a
# page picked in the Select Page dialog; the row is edited again, moved up, another one deleted; a
# '|' in the title is refused with a message box. brindle show then tells exactly what OK stored,
# and cmp that Cancel and Escape after the same work left the file byte for byte as it was.
#
# Every step waits for the window it needs to appear and take the focus, and reads what a person
# reads: the rows and the highlighted row from the screen, a field's text by copying it.
#
# Run inside tests/support/with-xserver; BRINDLE names the program, DOCKET_SCREENSHOTS the folder
# for the pictures of each step.
set -euo pipefail

: "${BRINDLE:?BRINDLE must name the brindle program}"
: "${DISPLAY:?run under with-xserver}"
screenshots=${DOCKET_SCREENSHOTS:?DOCKET_SCREENSHOTS must name the screenshot folder}
here=$(cd "$(dirname "$0")" && pwd)
shot="$here/../support/x-screenshot"
for tool in xdotool xclip xwd convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (run tools/install-deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/events-on-xserver.XXXXXX")
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill -TERM "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  "$shot" "events-failure.png" "$screenshots" 2>/dev/null || true
  [ -s "$work/edit.err" ] && cat "$work/edit.err" >&2
  exit 1
}

# A home of its own, and Arial as a desktop has it.
. "$here/../support/desktop-session.sh"
desktop_session "$work"

# ---- Waiting for windows -------------------------------------------------------------------------
active() { xdotool getactivewindow 2>/dev/null || true; }
active_name() { local w; w=$(active); [ -n "$w" ] && xdotool getwindowname "$w" 2>/dev/null || true; }

# Waits until a window named exactly $1 is shown and active; prints its id.
wait_active() {
  local window=""
  for _ in $(seq 200); do
    window=$(active)
    [ -n "$window" ] && [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] &&
      { echo "$window"; return 0; }
    sleep 0.05
  done
  fail "the window '$1' never became active (active: '$(active_name)')"
}

# Waits until another window than $1 (one of the program's own, without a title of its own) is
# active: the palette popup and the message box are such windows.
wait_other_active() {
  local window=""
  for _ in $(seq 200); do
    window=$(active)
    [ -n "$window" ] && [ "$window" != "$1" ] && { echo "$window"; return 0; }
    sleep 0.05
  done
  fail "no new window became active over '$(xdotool getwindowname "$1" 2>/dev/null)'"
}

# Waits until the window $1 has been painted: the server shows it black until then.
wait_painted() {
  for _ in $(seq 100); do
    local mean
    mean=$(xwd -id "$1" -silent 2>/dev/null | convert xwd:- -format '%[fx:mean]' info: 2>/dev/null || echo 0)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.5) }' && return 0
    sleep 0.05
  done
  fail "the window '$(xdotool getwindowname "$1")' was never painted"
}

picture() {  # name window-to-wait-for
  wait_painted "$2"
  "$shot" "$1" "$screenshots"
}
# The first visit takes the pictures; the later ones only repeat the work.
pictures=yes
snap() {
  [ "$pictures" = yes ] || return 0
  picture "$@"
}

# ---- Acting on controls --------------------------------------------------------------------------
# A control at its dialog-unit rectangle's centre (6 x 13 pixels per 4 x 8 units at 96 dpi),
# measured from the window's client area, or from the sheet's page.
du_x() { echo $((($1 * 6 + $2 * 3) / 4)); }
du_y() { echo $((($1 * 13 + $2 * 13 / 2) / 8)); }
click_in() {  # window x y cx cy [extra-left extra-top]
  xdotool mousemove --window "$1" $((${6:-0} + $(du_x "$2" "$4"))) $((${7:-0} + $(du_y "$3" "$5"))) click 1
}
# The sheet's page starts 11 pixels in and ends 45 pixels above the bottom (the buttons' row
# below it); the General page is 452 pixels high.
page_left=11
page_top() { echo $((sheet_height - 45 - 452)); }
click_page() { click_in "$sheet" "$1" "$2" "$3" "$4" "$page_left" "$(page_top)"; }
click_sheet_button() {  # OK, Cancel from the right edge, each 75 wide with 6 between them
  local from_right
  case "$1" in
    cancel) from_right=129 ;;
    ok) from_right=210 ;;
  esac
  xdotool mousemove --window "$sheet" $((sheet_width - from_right)) $((sheet_height - 23)) click 1
}
# Replaces a field's text: the caret is in it, select all, type.
retype() {
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 -- "$1"
}
# Reads the text of the field with the focus as a person would take it: select all, copy.
# field_text runs inside $(...): xclip -i stays behind to serve the clipboard, so its output goes
# elsewhere or it would hold the substitution's pipe open and the script would wait for ever; -o
# gets a time limit of its own for a clipboard owner that never answers.
field_text() {
  xclip -selection clipboard -i /dev/null >/dev/null 2>&1 </dev/null
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local text=""
  for _ in $(seq 100); do
    text=$(timeout 2 xclip -selection clipboard -o 2>/dev/null </dev/null || true)
    [ -n "$text" ] && break
    sleep 0.05
  done
  printf '%s' "$text"
}
expect_field() {  # expected what
  local text
  text=$(field_text)
  [ "$text" = "$1" ] || fail "$2 holds '$text', not '$1'"
}

# ---- Reading the event list from the screen --------------------------------------------------------
# The list control of the General page: at (12, 33), 310 x 98 dialog units.
list_box() {  # prints x y width height in the sheet's client area
  echo "$((page_left + 12 * 6 / 4)) $(($(page_top) + 33 * 13 / 8)) $((310 * 6 / 4)) $((98 * 13 / 8))"
}
# The vertical centres of the lines of text in the Name column: the header first, then the rows.
# The horizontal scroll bar at the bottom of the list is left out.
text_lines() {
  local x y w h
  read -r x y w h < <(list_box)
  h=$((h - 20))
  xwd -id "$sheet" -silent | convert xwd:- -crop "60x${h}+$((x + 4))+$y" +repage -colorspace gray \
    -threshold 50% -negate -scale "1x${h}!" -depth 8 txt:- |
    awk -F'[ ,:()]+' -v top="$y" 'NR > 1 {
        dark = $4 > 0
        if (dark && start < 0) start = $2
        if (!dark && start >= 0) { print top + int((start + $2 - 1) / 2); start = -1 }
      }
      BEGIN { start = -1 }'
}
# Row centres, measured while no row is highlighted: a highlighted row is one block of colour.
measure_rows() {
  local lines
  mapfile -t lines < <(text_lines)
  [ "${#lines[@]}" -ge 3 ] || fail "the event list shows fewer than two rows"
  row0=${lines[1]}
  row_pitch=$((lines[2] - lines[1]))
  row_count=$((${#lines[@]} - 1))
}
count_rows() { echo $(($(text_lines | wc -l) - 1)); }
row_y() { echo $((row0 + $1 * row_pitch)); }
click_row() { xdotool mousemove --window "$sheet" $((page_left + 12 * 6 / 4 + 30)) "$(row_y "$1")" click 1; }
double_click_row() {
  xdotool mousemove --window "$sheet" $((page_left + 12 * 6 / 4 + 30)) "$(row_y "$1")" click --repeat 2 --delay 80 1
}
# The index of the highlighted row (selection colour: far more blue than red), or -1.
highlighted_row() {
  local x y w h
  read -r x y w h < <(list_box)
  xwd -id "$sheet" -silent | convert xwd:- -crop "40x${h}+$((x + 4))+$y" +repage -fx 'b - r > 0.3 ? 1 : 0' \
    -colorspace gray -scale "1x${h}!" -depth 8 txt:- |
    awk -F'[ ,:()]+' -v top="$y" -v row0="$row0" -v pitch="$row_pitch" '
      NR > 1 && $4 > 200 { sum += top + $2; n++ }
      END { if (n == 0) print -1; else { c = sum / n; print int((c - row0) / pitch + 0.5) } }'
}
wait_highlighted() {  # row
  local now=""
  for _ in $(seq 100); do
    now=$(highlighted_row)
    [ "$now" = "$1" ] && return 0
    sleep 0.05
  done
  fail "row $1 is not the highlighted one (that is $now)"
}
wait_row_count() {  # count
  local now=""
  for _ in $(seq 100); do
    now=$(count_rows)
    [ "$now" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the event list shows $now rows, not $1"
}

# ---- The sheet ------------------------------------------------------------------------------------
sheet=""
open_sheet() {
  "$BRINDLE" edit "$1" >"$work/edit.out" 2>"$work/edit.err" &
  editor_pid=$!
  sheet=$(wait_active Docket)
  eval "$(xdotool getwindowgeometry --shell "$sheet")"
  sheet_width=$WIDTH
  sheet_height=$HEIGHT
  wait_painted "$sheet"
}

# The Event dialog's controls, in dialog units.
event_field() {  # name -> x y cx cy
  case "$1" in
    start-date) echo 60 16 100 12 ;;
    start-time) echo 246 16 100 12 ;;
    end-time) echo 246 34 100 12 ;;
    title) echo 60 52 286 12 ;;
    description) echo 60 70 286 12 ;;
    color) echo 60 88 100 12 ;;
    link-type) echo 60 125 100 12 ;;
    address) echo 60 143 286 12 ;;
    page) echo 60 143 231 12 ;;
    select) echo 296 142 50 14 ;;
    ok) echo 252 189 50 14 ;;
    cancel) echo 306 189 50 14 ;;
  esac
}
click_event() {
  local x y cx cy
  read -r x y cx cy < <(event_field "$1")
  click_in "$event" "$x" "$y" "$cx" "$cy"
}
type_event() {  # field text
  click_event "$1"
  retype "$2"
}
# Picks an entry of the link-type list with the keyboard: its list drops down on the click.
choose_link_type() {  # up|down
  click_event link-type
  local key=Up
  [ "$1" = page ] && key=Down
  xdotool key "$key" Return
}
# Clicks a cell of the colour picker's palette: 14 columns of square cells, a default box above
# them and a "More Colors..." box below, each box as high as the space above the grid.
pick_colour() {  # row column picture
  click_event color
  local popup
  popup=$(wait_other_active "$event")
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  local margin=2
  local cell=$(((WIDTH - 2 * margin) / 14))
  local grid_top=$(((HEIGHT - 10 * cell - 2 * margin) / 2))
  local x=$((margin + $2 * cell + cell / 2)) y=$((grid_top + $1 * cell + cell / 2))
  snap "$3" "$popup"
  xdotool mousemove --window "$popup" "$x" "$y"
  xdotool mousemove --window "$popup" $((x + 1)) $((y + 1)) click 1
  wait_active Event >/dev/null
}

# Add or Edit in the Event dialog with its fields; the link goes to a page picked in the tree.
add_event() {
  click_page 328 33 50 14  # Add...
  event=$(wait_active Event)
  snap events-event-dialog-new.png "$event"
  type_event start-date "2024-09-14"
  type_event start-time "19:30"
  type_event end-time "22:00"
  type_event title "Harvest concert"
  type_event description "Strings and a choir in the town hall"
  # Dodger Blue, row 6 column 1 of the palette: #1E90FF, red first.
  pick_colour 6 1 events-colour-palette.png
  # An external address first, then back to a page of the project.
  choose_link_type external
  expect_field "http://" "the address box of an external link"
  choose_link_type page
  click_event select
  local chooser
  chooser=$(wait_active "Select Page")
  wait_painted "$chooser"
  # The tree has the focus: to the top, down to News, open it (it may be open already: the dialog
  # opens the folder that was expanded last), down to its first page.
  xdotool key Home Down KP_Add Down
  snap events-select-page.png "$chooser"
  xdotool key Return
  wait_active Event >/dev/null
  click_event page
  expect_field "Summer" "the page field"
  # The address box behind the page field holds the page's address: switching to an external
  # address shows it, and keeps it.
  choose_link_type external
  expect_field "./news/summer.html" "the address box after picking Summer"
  snap events-event-dialog-filled.png "$event"
  xdotool key Return  # the dialog's OK, from the address box
  wait_active Docket >/dev/null
}

# Double-click a row: its Event dialog opens on the page link, the tree shows its page chosen;
# a double-click on Winter takes that one; the title changes.
edit_event() {  # row
  double_click_row "$1"
  event=$(wait_active Event)
  click_event title
  expect_field "Harvest concert" "the title of the edited event"
  click_event page
  expect_field "summer" "the page field of the edited event"
  click_event select
  local chooser
  chooser=$(wait_active "Select Page")
  wait_painted "$chooser"
  xdotool key Down  # from Summer, which the tree opened with, to Winter
  # Double-click the highlighted item of the tree: at (7, 8), 285 x 221 dialog units.
  local strip
  strip=$(xwd -id "$chooser" -silent | convert xwd:- -crop "40x$(((221 * 13) / 8))+$(((285 * 6) / 4 - 40))+$((8 * 13 / 8))" \
    +repage -fx 'b - r > 0.3 ? 1 : 0' -colorspace gray -scale "1x$(((221 * 13) / 8))!" -depth 8 txt:- |
    awk -F'[ ,:()]+' -v top=$((8 * 13 / 8)) 'NR > 1 && $4 > 200 { s += top + $2; n++ } END { if (n) print int(s / n) }')
  [ -n "$strip" ] || fail "no item of the Select Page tree is highlighted"
  snap events-select-page-winter.png "$chooser"
  xdotool mousemove --window "$chooser" 120 "$strip" click --repeat 2 --delay 80 1
  wait_active Event >/dev/null
  click_event page
  expect_field "Winter" "the page field after the double-click on Winter"
  type_event title "Harvest concert, second night"
  click_event ok
  wait_active Docket >/dev/null
}

# A '|' in the title is refused with a message box; the dialog stays open with the focus back in
# the title, which is mended and accepted.
refuse_separator() {
  click_page 328 33 50 14  # Add...
  event=$(wait_active Event)
  type_event title "Bar | Grill"
  click_event ok
  local box
  box=$(wait_other_active "$event")
  snap events-separator-refused.png "$box"
  xdotool key Return
  [ "$(wait_active Event)" = "$event" ] || fail "the Event dialog did not stay open after the refusal"
  expect_field "Bar | Grill" "the title after the refusal"
  retype "Bar and Grill"
  click_event ok
  wait_active Docket >/dev/null
}

# Everything a person does to the list in one visit, whatever rows it starts with.
edit_everything() {
  measure_rows
  local rows=$row_count
  snap events-sheet.png "$sheet"
  add_event
  wait_row_count $((rows + 1))
  [ "$(highlighted_row)" = -1 ] || fail "a new row is selected"
  snap events-row-added.png "$sheet"
  edit_event "$rows"
  wait_highlighted "$rows"
  click_page 328 86 50 14  # Move Up
  wait_highlighted $((rows - 1))
  click_row 0
  wait_highlighted 0
  click_page 328 68 50 14  # Delete
  wait_row_count "$rows"
  [ "$(highlighted_row)" = -1 ] || fail "a row is selected after Delete"
  refuse_separator
  wait_row_count $((rows + 1))
  snap events-list-edited.png "$sheet"
}

# ---- The project: the three sample events and a site with a folder of two pages -----------------
cat >"$work/site.xml" <<'SITE'
<?xml version="1.0" encoding="UTF-8"?>
<!-- the site of the project -->
<site name="Club">
   <folder name="News" url="./news/">
      <page name="Summer" url="./news/summer.html" />
      <page name="Winter" url="./news/winter.html" />
   </folder>
   <page name="About" url="./about.html" />
</site>
SITE
"$BRINDLE" new "$work/p.brd"
"$BRINDLE" site "$work/p.brd" "$work/site.xml"
"$BRINDLE" show "$work/p.brd" | grep '^m_arrEvents' >"$work/events-before"
[ "$(wc -l <"$work/events-before")" -eq 3 ] || fail "a new project should hold three events"

# ---- OK stores exactly what was done ---------------------------------------------------------------
open_sheet "$work/p.brd"
edit_everything
click_sheet_button ok
wait_closed
"$BRINDLE" show "$work/p.brd" | grep '^m_arrEvents' >"$work/events-after"
sample() { sed -n "$1p" "$work/events-before" | sed 's/^m_arrEvents\[[0-9]*\]=//'; }
cat >"$work/events-expected" <<EXPECTED
m_arrEvents[0]=$(sample 2)
m_arrEvents[1]=Harvest concert, second night|2024-09-14|19:30||22:00|#1E90FF|./news/winter.html|Strings and a choir in the town hall
m_arrEvents[2]=$(sample 3)
m_arrEvents[3]=Bar and Grill|||||||
EXPECTED
diff -u "$work/events-expected" "$work/events-after" >&2 || fail "OK did not store the events as edited"
while IFS= read -r line; do
  separators=${line//[^|]/}
  [ "${#separators}" -eq 7 ] || fail "an event is not stored with eight fields: $line"
done <"$work/events-after"
echo "ok - added, edited, moved and deleted events are stored with their eight fields"

# ---- Cancel and Escape after the same work leave the file as it was ------------------------------
cp "$work/p.brd" "$work/original.brd"
pictures=no
for way in cancel escape; do
  open_sheet "$work/p.brd"
  edit_everything
  case "$way" in
    cancel) click_sheet_button cancel ;;
    escape) xdotool key Escape ;;
  esac
  wait_closed
  cmp "$work/p.brd" "$work/original.brd" >&2 || fail "$way after editing the events changed the project file"
  echo "ok - $way after editing the events leaves the file as it was"
done

# ---- The author's colour text comes back as written unless another colour is picked -------------
# The picker shows what the page shows (red for "red" and "#F00"); OK without touching it gives the
# text back as it was, even one that names no colour; a picked colour is written #RRGGBB.
"$BRINDLE" new "$work/c.brd"
"$BRINDLE" set "$work/c.brd" 'm_arrEvents=' 'm_arrEvents[0]=Named|2024-05-01||||red||' \
  'm_arrEvents[1]=Short|2024-05-02||||#F00||' 'm_arrEvents[2]=Unreadable|2024-05-03||||#zzzzzz||' \
  'm_arrEvents[3]=Picked|2024-05-04||||red||'
# The middle of the picker's swatch, left of its arrow, as red, green and blue from 0 to 1.
swatch_colour() {
  xwd -id "$event" -silent | convert xwd:- -crop "30x6+$(($(du_x 60 0) + 8))+$(($(du_y 88 12) - 3))" +repage \
    -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]\n' info:
}
open_sheet "$work/c.brd"
measure_rows
for row in 0 1 2; do
  double_click_row "$row"
  event=$(wait_active Event)
  wait_painted "$event"
  if [ "$row" -lt 2 ]; then
    read -r r g b < <(swatch_colour)
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r > 0.8 && g < 0.2 && b < 0.2) }' ||
      fail "the picker of event $row does not show red ($r $g $b)"
  fi
  [ "$row" -eq 0 ] && "$shot" events-colour-red-as-written.png "$screenshots"
  click_event ok
  wait_active Docket >/dev/null
done
double_click_row 3
event=$(wait_active Event)
pick_colour 6 1 events-colour-palette-picked.png  # Dodger Blue
click_event ok
wait_active Docket >/dev/null
click_sheet_button ok
wait_closed
"$BRINDLE" show "$work/c.brd" | grep '^m_arrEvents' >"$work/colours-after"
cat >"$work/colours-expected" <<'EXPECTED'
m_arrEvents[0]=Named|2024-05-01||||red||
m_arrEvents[1]=Short|2024-05-02||||#F00||
m_arrEvents[2]=Unreadable|2024-05-03||||#zzzzzz||
m_arrEvents[3]=Picked|2024-05-04||||#1E90FF||
EXPECTED
diff -u "$work/colours-expected" "$work/colours-after" >&2 || fail "OK did not give back the colours as written"
echo "ok - an untouched colour comes back as the author wrote it; a picked one as #RRGGBB"
