#!/usr/bin/env bash
# tools/tr2tool/help_pages.py on a stand-in tool whose help pages have a command with
# subcommands: the completion offers the commands, the subcommands, the options, files by the
# extensions the usage names, and the manual section has a page per command.
# usage: help_pages_test.sh HELP_PAGES_PY WORK_FOLDER
set -euo pipefail
script=$(realpath "$1"); work=$2
rm -rf "$work"; mkdir -p "$work"; cd "$work"

fail() { echo "FAIL: $*"; exit 1; }

cat >tool <<'EOS'
#!/bin/sh
case "$1 $2" in
"--help ")
  printf 'Usage: tr2tool COMMAND [ARGS...]\n\ncommands:\n  import       bring outside files in\n  list         print an archive\n\noptions:\n  -h, --help   print this list\n'
  ;;
"import --help")
  printf 'usage: tr2tool import model [--skeleton BODY.tmb] [--scale S] IN.gltf OUT.tmb\n'
  printf '       tr2tool import motion --skeleton BODY.tmb IN.gltf OUT.tsb\n'
  printf '       tr2tool import camera IN.gltf OUT.tcm\n       tr2tool import light|stage IN.gltf\n'
  printf '\nImports.\n\narguments:\n  IN.gltf  the scene\n\n'
  printf 'options:\n  --skeleton BODY.tmb  bones by name\n  --scale S            units\n\nexit codes:\n  0  done\n'
  ;;
"list --help")
  printf 'usage: tr2tool list ARCHIVE\n\nLists.\n\narguments:\n  ARCHIVE  an archive\n\nexit codes:\n  0  done\n'
  ;;
*) exit 2 ;;
esac
EOS
chmod +x tool
python3 "$script" ./tool manual.h2m completion.bash || fail "help_pages.py failed"
grep -qx '.SS import' manual.h2m && grep -qx '.SS list' manual.h2m || fail "no page per command"
grep -q 'tr2tool import camera IN.gltf OUT.tcm' manual.h2m || fail "the import page is not whole"

mkdir -p files/sub && touch files/a.tmb files/b.gltf files/c.txt files/d.tr2
expect_completion() {  # WANT WORDS...
  local want=$1; shift
  local got
  got=$(cd files && bash -c '
    source /usr/share/bash-completion/bash_completion
    source ../completion.bash
    COMP_LINE="$*"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_POINT=${#COMP_LINE}
    COMPREPLY=(); _tr2tool; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' complete "$@")
  [ "$got" = "$want" ] || fail "completing '$*': '$got', not '$want'"
}
expect_completion "import " tr2tool im
expect_completion "--help --version " tr2tool --
expect_completion "model motion " tr2tool import mo
expect_completion "--help camera light model motion stage " tr2tool import ""
expect_completion "--scale --skeleton " tr2tool import model --s
expect_completion "a.tmb sub " tr2tool import motion --skeleton ""
expect_completion "a.tmb b.gltf sub " tr2tool import model ""
expect_completion "d.tr2 sub " tr2tool list ""
echo "PASS"
