#!/usr/bin/env bash
# End-to-end: the real game killed with SIGKILL while it saves the state and while it saves an
# outfit; every save file must then be the old one or the new one (see kill_trials.py).
# usage: kill_trials_test.sh TR2 MAKE_TEST_ADDONS WORK_FOLDER FONT_ARCHIVE TRIALS
set -euo pipefail

source "$(dirname "$0")/e2e_lib.sh"
if [ "${1:-}" != "--inner" ]; then
  export TR2_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy
  under_xvfb 1024x768 "$@"
fi
shift
here=$(cd "$(dirname "$0")" && pwd)
tr2=$(realpath "$1"); make_addons=$(realpath "$2"); work=$3; font=$(realpath "$4"); trials=$5
[ -f "$font" ] || { echo "FAIL: no font archive at $4 (build the content first)"; exit 1; }
rm -rf "$work"; mkdir -p "$work/add-ons"; cp "$font" "$work/add-ons/"
# Every item choosable, the figure, and the dress-up screen, held open until the game is killed.
printf '%%S132,=,7318;%%ml0,figure;%%Z1;%%Q' >"$work/script.txt"
"$make_addons" "$work" "$work/script.txt"
# A socks item wearing the stage model, with the empty icon of two layers (both from the test set).
python3 - "$work/add-ons/z_socks.tr2" <<'PY'
import struct, sys
text = b"TYPE=SOCKS\nNAME=stage\nFILE_0=stage.tmb\nICON_0=item_nil.psd\n"
entry = b"KEYVALUE".ljust(32, b"\0") + struct.pack("<4I", 64, len(text), len(text), 0)
open(sys.argv[1], "wb").write(bytes(16) + entry + text)
PY
cd "$work"
own_runtime_dir
exec python3 "$here/kill_trials.py" "$tr2" . "$trials"
