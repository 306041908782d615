#!/usr/bin/env bash
# End-to-end: an author's path from Blender's formats to the heroine in the game. The heroine is
# exported to glTF, a hat is rigged to her "head" bone in a glTF file this test writes, imported
# with --skeleton, packed by make-item, and then put on in the game's HEAD item window; the
# pixels around her head turn the hat's green.
# usage: authoring_test.sh TR2 TR2TOOL ADDONS_FOLDER WORK_FOLDER
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
if [ "${1:-}" != "--inner" ]; then
  export SDL_AUDIODRIVER=dummy TR2_NO_DIALOGS=1
  under_xvfb 1280x1024 "$@"
fi
shift
here=$(cd "$(dirname "$0")" && pwd)
tr2=$(realpath "$1"); tool=$(realpath "$2"); addons=$(realpath "$3"); work=$4
rm -rf "$work"; mkdir -p "$work"; cp -r "$addons" "$work/add-ons"; cd "$work"
own_runtime_dir


echo "== export the heroine with her bone names"
"$tool" export body01.tmb heroine.glb --skeleton heroine_bones.tss --motion idle.tsb ||
  fail "export"
head_y=$(python3 - <<'PY'
import json, struct
data = open("heroine.glb", "rb").read()
length = struct.unpack_from("<I", data, 12)[0]
doc = json.loads(data[20:20 + length])
nodes = doc["nodes"]
parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}
# Her bind pose has no rotations: the joint's height is the sum of the translations above it.
i = next(i for i, n in enumerate(nodes) if n.get("name") == "head")
y = 0.0
while i is not None:
    y += nodes[i].get("translation", [0, 0, 0])[1]
    i = parent.get(i)
print(y)
PY
) || fail "no joint named head in heroine.glb"

echo "== rig a hat to her head, import it onto her skeleton, make the item"
python3 "$here/part_gltf.py" hat.gltf "$head_y"
"$tool" import model hat.gltf hat01.tmb --skeleton heroine.glb || fail "import"
"$tool" make-item add-ons/hat01.tr2 --type HEAD --name hat01 --caption "緑の帽子" hat01.tmb ||
  fail "make-item"
"$tool" list add-ons/hat01.tr2 >hat01.txt
grep -q "^ICON_0=icon_hat01.psd" hat01.txt && grep -q "^FILE_0=hat01.tmb" hat01.txt ||
  fail "the item's description: $(cat hat01.txt)"

# Our scenario instead of the demo's: the heroine, everything unlocked, the dress-up screen.
rm add-ons/scenario.tr2
cp "$here/authoring_script.txt" script.txt
printf 'FILE_0=script.txt\n' >scenario.txt
"$tool" pack add-ons/scenario.tr2 scenario.txt script.txt >/dev/null || fail "pack the scenario"

for psd in setup.psd; do
  "$tool" cat "$psd" >"$psd" && "$tool" psd-export "$psd" "layers_$psd" >"layers_$psd.txt" ||
    fail "cannot export $psd"
done
layer_place() { awk -v n="$2" '$2 == n { print $3, $4, $5, $6; exit }' "layers_$1.txt"; }

# Green pixels of the hat in the 3D view (left of the item window).
green() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
off, w, h, bpp = struct.unpack_from("<I", d, 10)[0], *struct.unpack_from("<iiHH", d, 18)[:2], struct.unpack_from("<H", d, 28)[0]
bottom_up = h > 0; h = abs(h); step = bpp // 8; pitch = (w * step + 3) & ~3
n = 0
for y in range(h):
    row = off + (h - 1 - y if bottom_up else y) * pitch
    for x in range(min(w, 480)):
        b, g, r = d[row + x * step], d[row + x * step + 1], d[row + x * step + 2]
        n += g > 100 and g > 2 * r and g > 2 * b
print(n)
PY
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "${3:-1}"; }
# Screenshots until the count of green pixels passes the bound (up or down), for up to SECONDS.
wait_green() {  # more|less BOUND SECONDS
  local end=$(( $(date +%s) + $3 )) n=0
  while [ "$(date +%s)" -lt "$end" ]; do
    last=$(screenshot); n=$(green "$last")
    if [ "$1" = more ] && [ "$n" -gt "$2" ]; then return 0; fi
    if [ "$1" = less ] && [ "$n" -lt "$2" ]; then return 0; fi
    sleep 0.5
  done
  echo "green pixels: $n"
  return 1
}

echo "== the game: HEAD window, the hat put on"
"$tr2" -window >tr2.out 2>tr2.err &
pid=$!
wid=$(wait_window) || fail "no window appeared"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
read -r head_x head_y0 _ _ < <(layer_place setup.psd itembutton7)
[ -n "$head_x" ] || fail "no itembutton7 in setup.psd"
# The dress-up screen is up once its HEAD button takes clicks: the window's glide then ends
# with no hat on her yet.
sleep 3
click $((head_x + 18)) $((head_y0 + 18)) 3
wait_green less 20 30 || fail "green before the hat is on"
before=$(green "$last")
click $((510 + 40 + 19)) $((110 + 19)) 1   # cell 1: the remove cell is cell 0
wait_green more $((before + 300)) 30 || fail "the hat does not show on her"
[ -n "${TR2_SHOTS_DIR:-}" ] && /usr/bin/convert "$last" "$TR2_SHOTS_DIR/authoring-hat.png"
kill -TERM "$pid" 2>/dev/null || true
wait_exit "$pid"
echo "PASS"
