#!/usr/bin/env bash
# End-to-end: the real program plays a scenario under Xvfb: text, a choice answered by a click,
# a camera drag, music, quitting on %Q, and the saved state read back by a second start.
# usage: game_test.sh TR2 MAKE_TEST_ADDONS WORK_FOLDER FONT_ARCHIVE
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
if [ "${1:-}" != "--inner" ]; then
  export TR2_NO_DIALOGS=1
  under_xvfb 1280x1024 "$@"
fi
shift
here=$(cd "$(dirname "$0")" && pwd)
tr2=$(realpath "$1"); make_addons=$(realpath "$2"); work=$3; font=$(realpath "$4")
[ -f "$font" ] || { echo "FAIL: no font archive at $4 (build the content first)"; exit 1; }
rm -rf "$work"; mkdir -p "$work/add-ons"; cp "$font" "$work/add-ons/"
cp "$here/game_script.txt" "$work/script.txt"
"$make_addons" "$work" "$work/script.txt"
cd "$work"
own_runtime_dir

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# The last screenshot taken, for the checks after a wait.
shot=""
shows() {  # X Y RRGGBB: takes a screenshot; true when the pixel has the colour
  shot=$(screenshot) && is_colour "$shot" "$1" "$2" "$3"
}
typed() {  # the first line's glyphs, from (78, 416) in 26-pixel cells, show in white
  shows 400 560 2040C0 || return 1
  for x in $(seq 80 2 240); do [ "$(pixel "$shot" "$x" 430)" = "FFFFFF" ] && return 0; done
  return 1
}
turn_page_to_choice() {  # clicks the message window until the choice shows
  click 400 500
  wait_for 3 shows 400 260 20C040
}
moved_from() {  # X: the figure's centre is elsewhere now
  shot=$(screenshot) && [ "$(pixel "$shot" --red-centre)" != "$1" ]
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
quit_by_clicks() {  # clicks the last page until the game has ended by %Q
  click 400 500
  wait_for 3 ended
}

# An add-on a stranger got wrong: its description has a line without "=". The game leaves it out,
# says so, and plays on.
python3 - add-ons/zz_broken.tr2 <<'PY'
import struct, sys
text = b"TYPE=hair\nNAMEbroken\n"
entry = b"KEYVALUE".ljust(32, b"\0") + struct.pack("<4I", 64, len(text), len(text), 0)
open(sys.argv[1], "wb").write(bytes(16) + entry + text)
PY

echo "== first start: text, choice, camera, music, quit"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw "$tr2" -window >tr2.out 2>tr2.err &
pid=$!
wid=$(wait_window) || fail "no window appeared"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
wait_for 60 typed || fail "no text typed into the message window: $(pixel "$shot" 400 560)"
grep -q "add-ons/zz_broken.tr2: the description does not parse: line 2 has no '='" tr2.err ||
  fail "the broken add-on was not reported"
figure_x=$(pixel "$shot" --red-centre)
[ "$figure_x" -gt 300 ] && [ "$figure_x" -lt 500 ] || fail "figure not in the middle: $figure_x"

# The page's click wait (a click while the page is still typed only finishes it).
wait_for 60 turn_page_to_choice || fail "no choice menu: $(pixel "$shot" 400 260)"
! is_colour "$shot" 400 560 2040C0 || fail "message window shown during the choice"

click 400 260   # "はい": a camera path that holds at its end, and the last page
wait_for 60 shows 400 560 2040C0 || fail "the choice did not lead to the last page"
still=$(wait_still 60) || fail "the camera path did not come to rest"
before=$(pixel "$still" --red-centre)
xdotool mousemove --window "$wid" 600 300 mousedown 1
for x in 620 640 660 680 700; do xdotool mousemove --window "$wid" "$x" 300; done
xdotool mouseup 1
wait_for 60 moved_from "$before" || fail "the camera drag moved nothing ($before)"

wait_for 60 quit_by_clicks || fail "the last page's click did not end the game"
wait_exit "$pid"
[ "$code" = 0 ] || fail "the first run ended with $code"
[ -f tr2state.dat ] || fail "no tr2state.dat written"
[ "$(stat -c %s tr2state.dat)" = 524 ] || fail "tr2state.dat has $(stat -c %s tr2state.dat) bytes"
python3 -c "import sys; d=open('audio.raw','rb').read(); sys.exit(0 if any(d) else 1)" ||
  fail "no sound reached the audio device"

echo "== second start: the saved variable leads elsewhere"
SDL_AUDIODRIVER=dummy "$tr2" -window >tr2.out 2>tr2.err &
pid=$!
wid=$(wait_window) || fail "no window appeared on the second start"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
wait_for 60 shows 150 150 E0E020 || fail "the second start did not read the state"
wait_for 60 quit_by_clicks || fail "the second start's page did not end the game"
wait_exit "$pid"
[ "$code" = 0 ] || fail "the second run ended with $code"
echo "PASS"
