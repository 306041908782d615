#!/usr/bin/env bash
# --help, -h and --version of tr2 and tr2tool, and every tr2tool command's --help: exit 0 with
# no display and no add-ons; they are not keywords and never start the game.
# usage: help_test.sh TR2 TR2TOOL WORK_FOLDER VERSION
set -euo pipefail
tr2=$1; tool=$2; work=$3; version=$4
rm -rf "$work"; mkdir -p "$work"; cd "$work"
source "$(dirname "$0")/e2e_lib.sh"
own_runtime_dir
unset DISPLAY WAYLAND_DISPLAY TR2_PRINT_SETTINGS TR2_STARTUP_REPORT
export SDL_VIDEODRIVER=x11  # no display for it: the game could not start

fail() { echo "FAIL: $*"; exit 1; }

expect_page() {  # WHAT TEXT COMMAND...: exit 0, stdout holds TEXT, stderr is empty
  local what=$1 text=$2; shift 2
  local code=0
  "$@" >out.txt 2>err.txt || code=$?
  [ "$code" = 0 ] || fail "$what exited with $code: $(cat err.txt)"
  grep -qF -- "$text" out.txt || fail "$what printed: $(head -3 out.txt)"
  [ ! -s err.txt ] || fail "$what wrote on stderr: $(cat err.txt)"
}

for word in --help -h; do
  expect_page "tr2 $word" "-fullscreen" "$tr2" "$word"
  expect_page "tr2 -window $word" "-nosound" "$tr2" -window "$word"
done
expect_page "tr2 --version" "tr2 $version" "$tr2" --version
[ "$(cat out.txt)" = "tr2 $version" ] || fail "tr2 --version printed $(cat out.txt)"
[ ! -e tr2state.dat ] && [ ! -e screenshot ] || fail "tr2 --help started the game"

expect_page "tr2tool --version" "tr2tool $version" "$tool" --version
expect_page "tr2tool --help" "commands:" "$tool" --help
commands=$(sed -n '/^commands:/,/^$/p' out.txt | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || fail "tr2tool --help lists no commands"
for c in $commands; do
  expect_page "tr2tool $c --help" "usage: tr2tool $c" "$tool" "$c" --help
done
echo "PASS"
