#!/usr/bin/env bash
# Kills the real game with SIGKILL while it saves the state and while it saves an outfit, TRIALS
# times (default 200, half of each), under Xvfb, and checks that every save file is then the old
# one or the new one. Builds the game in build/ first.
#   ./scripts/kill_trials.sh [TRIALS]
set -euo pipefail
cd "$(dirname "$0")/.."
trials=${1:-200}
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tr2 tr2_make_test_addons tr2_content_font
exec bash tests/e2e/kill_trials_test.sh build/tr2 build/tests/tr2_make_test_addons \
  build/kill-trials build/run/add-ons/font.tr2 "$trials"
