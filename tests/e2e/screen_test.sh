#!/usr/bin/env bash
# End-to-end: the picture keeps its shape. At -1280x720 the design space lies in the centred
# 960x720 rectangle: the message window only there, clicks mapped into it and none in the bars.
# Then a resize, full screen at the desktop's 1280x1024 and back with Alt+Return, a start in
# full screen, -stretch, and -aa4/-aa8.
# usage: screen_test.sh TR2 MAKE_TEST_ADDONS WORK_FOLDER FONT_ARCHIVE
set -euo pipefail
[ -n "${TR2_TRACE:-}" ] && set -x

source "$(dirname "$0")/e2e_lib.sh"
if [ "${1:-}" != "--inner" ]; then
  export TR2_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
  under_xvfb 1280x1024 "$@"
fi
shift
here=$(cd "$(dirname "$0")" && pwd)
tr2=$(realpath "$1"); make_addons=$(realpath "$2"); work=$3; font=$(realpath "$4")
[ -f "$font" ] || { echo "FAIL: no font archive at $4 (build the content first)"; exit 1; }
rm -rf "$work"; mkdir -p "$work/add-ons"; cp "$font" "$work/add-ons/"
grep -v '^#' "$here/screen_script.txt" >"$work/script.txt"
"$make_addons" "$work" "$work/script.txt"
cd "$work"
own_runtime_dir
# A window manager, as on a desktop: it is what carries out full screen and its way back. Its
# own key bindings (Print among them) are left out.
cat >openbox.xml <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard><mouse></mouse></openbox_config>
XML
openbox --config-file "$PWD/openbox.xml" >openbox.log 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do xdotool search --class Openbox >/dev/null 2>&1 && break; sleep 0.1; done

size_of() { python3 -c 'import struct,sys; print("%dx%d" % struct.unpack_from("<ii", open(sys.argv[1],"rb").read(), 18))' "$1"; }
# The box "LEFT TOP RIGHT BOTTOM" (inclusive) of the pixels within 3 of RRGGBB, or "none".
box_of() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
e = int(sys.argv[2], 16)
want = (e & 0xFF, e >> 8 & 0xFF, e >> 16 & 0xFF)
off, = struct.unpack_from("<I", d, 10)
w, h = struct.unpack_from("<ii", d, 18)
stride = (w * 3 + 3) & ~3
xs, ys = [], []
for y in range(h):
    row = off + (h - 1 - y) * stride
    for x in range(w):
        p = d[row + 3 * x: row + 3 * x + 3]
        if all(abs(p[i] - want[i]) <= 3 for i in range(3)):
            xs.append(x); ys.append(y)
print("%d %d %d %d" % (min(xs), min(ys), max(xs), max(ys)) if xs else "none")
PY
}

# Takes screenshots until one of SIZE has the colour at (X, Y), for up to 20 seconds.
wait_shot() {  # SIZE X Y RRGGBB
  for _ in $(seq 1 40); do
    shot=$(screenshot)
    [ "$(size_of "$shot")" = "$1" ] && is_colour "$shot" "$2" "$3" "$4" && return 0
    sleep 0.5
  done
  return 1
}
# A click and the Print Screen after it are taken in order: the next screenshot shows what the
# click did.
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
start() {
  "$tr2" "$@" >tr2.out 2>tr2.err &
  pid=$!
  wid=$(wait_window) || fail "no window appeared"
  # Through the window manager, which gives the focus once it has mapped the window.
  for _ in $(seq 1 50); do
    xdotool windowactivate --sync "$wid" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && return 0
    sleep 0.1
  done
  fail "the window never got the focus"
}
stop() {
  kill -TERM "$pid"
  wait_exit "$pid"
  [ "$code" = 0 ] || fail "SIGTERM ended the program with $code"
  pid=""
}

window=2040C0; entry=20C040; picture=E0E020

echo "== -1280x720: the design space in the centred 960x720 rectangle"
start -1280x720
# The message window (50, 400) 700x180 at 1.2 from (160, 0).
wait_shot 1280x720 640 600 "$window" || fail "no message window at 1280x720: $(pixel "$shot" 640 600)"
read -r l t r b < <(box_of "$shot" "$window")
[ "$l" = 220 ] && [ "$t" = 480 ] && [ "$r" -ge 1058 ] && [ "$r" -le 1059 ] && [ "$b" -ge 694 ] &&
  [ "$b" -le 695 ] || fail "the message window lies at $l $t $r $b, not 220 480 1059 695"

echo "== a click in the bar, where stretching put the message window, does nothing"
click 1130 600
shot=$(screenshot)
is_colour "$shot" 640 600 "$window" || fail "a click in the bar turned the page"
click 640 600
# Entry 0 of two: (250, 244) 300x40, drawn from (460, 292) to (819, 339).
wait_shot 1280x720 470 300 "$entry" || fail "no choice after the page: $(pixel "$shot" 470 300)"
is_colour "$shot" 455 300 "$entry" && fail "the choice entry reaches left of x 460"

echo "== a click where stretching put the entry chooses nothing; one on the entry lands"
click 430 300
shot=$(screenshot)
is_colour "$shot" 470 300 "$entry" || fail "a click beside the entry chose it"
click 470 300
# The picture (100, 100) 200x150 at 1.2 from (160, 0): (280, 120) to (519, 299).
wait_shot 1280x720 290 130 "$picture" || fail "the choice did not land: $(pixel "$shot" 290 130)"
is_colour "$shot" 275 130 "$picture" && fail "the picture reaches left of x 280"

echo "== a resize to 1000x500: the back buffer follows, the layout and the textures stay"
xdotool windowsize "$wid" 1000 500
# The rectangle is 667x500 from (166, 0): the picture's (150, 150) is at (291, 125).
wait_shot 1000x500 291 125 "$picture" || fail "after the resize: $(size_of "$shot"), $(pixel "$shot" 291 125)"
[ "$(pixel "$shot" 100 125)" != "$picture" ] || fail "the picture is stretched into the bar"

echo "== Alt+Return: full screen at the desktop's 1280x1024, letterboxed; and back"
xdotool key alt+Return
# 1280x960 from (0, 32) at 1.6: the picture's (150, 150) is at (240, 272).
wait_shot 1280x1024 240 272 "$picture" || fail "full screen: $(size_of "$shot"), $(pixel "$shot" 240 272)"
[ "$(pixel "$shot" 240 20)" = 000000 ] || fail "no bar above the design space: $(pixel "$shot" 240 20)"
xdotool key alt+Return
wait_shot 1000x500 291 125 "$picture" || fail "back from full screen: $(size_of "$shot")"
stop

echo "== started in full screen: the desktop's mode, no mode switch"
start -fullscreen
wait_shot 1280x1024 640 752 "$window" || fail "full screen start: $(size_of "$shot"), $(pixel "$shot" 640 752)"
read -r l t r b < <(box_of "$shot" "$window")
[ "$l" = 80 ] && [ "$t" = 672 ] || fail "the message window lies at $l $t $r $b, not from 80 672"
stop

echo "== -stretch: the old scaling"
start -1280x720 -stretch
wait_shot 1280x720 640 600 "$window" || fail "no message window stretched"
read -r l t r b < <(box_of "$shot" "$window")
[ "$l" = 80 ] && [ "$r" -ge 1198 ] || fail "the stretched window lies at $l $t $r $b, not from 80 to 1199"
stop

echo "== -aa4 and -aa8: multisampled, or the nearest lower count with a note"
for aa in 4 8; do
  start -window "-aa$aa"
  wait_shot 800x600 400 500 "$window" || fail "no message window with -aa$aa"
  stop
  if grep -q "anti-aliasing" tr2.err; then
    grep -Eq "^anti-aliasing: ${aa}x is not available, using ([248]x|none)$" tr2.err ||
      fail "-aa$aa: $(cat tr2.err)"
  fi
  echo "-aa$aa: $(grep anti-aliasing tr2.err || echo "${aa}x")"
done
echo "PASS"
