#!/usr/bin/env bash
# Soaks the real game, built with AddressSanitizer and UBSan, under Xvfb: random but valid keys and
# mouse (clicks, drags with each button, the wheel, Return, Space, Escape, Control, Print Screen,
# window resizes) for SECONDS (default 1800), on the demo's add-ons plus damaged ones made from
# the fuzz seeds and the demo's own files, and items whose files are missing. The game starts
# again whenever its scenario ends. Reports crashes, sanitizer reports, fatal ends, hangs (no
# frame for 10 s) and memory over time (build-asan/soak/rss.csv); exit 1 on any of the first four.
#   ./scripts/soak.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
root=$(pwd)
./scripts/install-deps.sh
for v in $(compgen -e | grep '^TR2' || true); do unset "$v"; done

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTR2_SANITIZE=ON -DTR2_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" --target tr2 tr2tool tr2_content

seed_folder=""
[ -d build-fuzz/tests/fuzz/seeds ] && seed_folder=build-fuzz/tests/fuzz/seeds
python3 scripts/soak.py prepare build-asan/soak build-asan/run/add-ons build-asan/tr2tool $seed_folder

export TR2_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456
export XDG_RUNTIME_DIR="$root/build-asan/soak/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A session bus of its own, as in the end-to-end tests (LeakSanitizer and SDL's D-Bus start).
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- python3 scripts/soak.py run build-asan/soak "$root/build-asan/tr2" "$seconds"
