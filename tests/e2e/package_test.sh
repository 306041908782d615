#!/usr/bin/env bash
# End-to-end: scripts/package.sh builds the Debian package from the build tree; the package holds
# every file, its dependencies come from dpkg-shlibdeps, lintian finds no error, the menu entry
# and the AppStream file validate; then a `dpkg --root` install starts tr2-launch headless to
# its first frame, `man` reads the pages, the completion completes, and removing the package
# leaves the player's data folder alone.
# usage: package_test.sh SOURCE_DIR BUILD_DIR WORK_FOLDER VERSION
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
src=$(realpath "$1"); build=$(realpath "$2"); work=$3; version=$4
rm -rf "$work"; mkdir -p "$work"; work=$(realpath "$work"); cd "$work"
own_runtime_dir

fail() { echo "FAIL: $*"; exit 1; }

echo "== package"
deb=$("$src/scripts/package.sh" "$build" | tail -n 1)
[ "$(basename "$deb")" = "tr2_${version}_amd64.deb" ] || fail "package named $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"

echo "== contents"
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >contents.txt
for path in /usr/games/tr2 /usr/games/tr2-launch /usr/bin/tr2tool \
            /usr/share/tr2/add-ons/font.tr2 /usr/share/tr2/add-ons/interface.tr2 \
            /usr/share/applications/tr2.desktop \
            /usr/share/icons/hicolor/32x32/apps/tr2.png /usr/share/icons/hicolor/256x256/apps/tr2.png \
            /usr/share/man/man6/tr2.6.gz /usr/share/man/man6/tr2-launch.6.gz \
            /usr/share/man/man1/tr2tool.1.gz \
            /usr/share/bash-completion/completions/tr2tool /usr/share/doc/tr2/copyright \
            /usr/share/doc/tr2/changelog.gz /usr/libexec/tr2/tr2tool-sdl \
            /usr/libexec/tr2/tr2tool-assimp /usr/libexec/tr2/tr2tool-freetype \
            /usr/libexec/tr2/settings-dialog-gtk.so; do
  grep -qx -- "$path" contents.txt || fail "the package lacks $path"
done
grep -q '^/usr/share/metainfo/.*\.metainfo\.xml$' contents.txt || fail "the package lacks the metainfo"

echo "== dependencies from dpkg-shlibdeps"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libsdl2 libepoxy0 libvorbisfile3 libgtk-3-0 libfreetype6 libpng16; do
  [[ $depends == *"$library"* ]] || fail "no dependency on $library"
done
# Every dependency is satisfied by what this Debian 12 machine has installed.
apt-get install -s -q --no-download "$deb" >apt.txt 2>&1 || { cat apt.txt; fail "apt cannot install the package"; }
grep -q '^Inst tr2 ' apt.txt || { cat apt.txt; fail "apt would not install tr2"; }

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >lintian.txt 2>&1 || true
cat lintian.txt
! grep -q '^E: ' lintian.txt || fail "lintian found errors"

echo "== install into a root of its own"
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The libraries come from this machine, not from the root: the dependencies are checked above.
dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >dpkg.txt 2>&1 || { cat dpkg.txt; fail "dpkg -i"; }
[ -x "$root/usr/games/tr2" ] || fail "tr2 not installed"

echo "== menu entry and AppStream"
entry="$root/usr/share/applications/tr2.desktop"
grep -qx 'Exec="/usr/games/tr2-launch"' "$entry" || fail "Exec line: $(grep Exec "$entry")"
desktop-file-validate "$entry" || fail "desktop-file-validate"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo names another version"

echo "== manual pages"
# From the manual folder, where the .so link of tr2-launch(6) resolves as it does in man's path.
for page in man6/tr2.6.gz man6/tr2-launch.6.gz man1/tr2tool.1.gz; do
  (cd "$root/usr/share/man" && MANWIDTH=100 man --warnings -l "$page") >page.txt 2>man.err ||
    fail "man $page: $(cat man.err)"
  [ ! -s man.err ] || fail "man $page warns: $(cat man.err)"
  grep -q "^NAME" page.txt || fail "man $page has no NAME section"
done
MANWIDTH=100 man -l "$root/usr/share/man/man6/tr2.6.gz" >page.txt
grep -q -- "-fullscreen" page.txt && grep -q "tr2 $version" page.txt || fail "tr2(6) lacks the keywords"
MANWIDTH=100 man -l "$root/usr/share/man/man1/tr2tool.1.gz" >page.txt
for c in $("$root/usr/bin/tr2tool" --help | sed -n '/^commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }'); do
  grep -q -- "usage: tr2tool $c" page.txt || fail "tr2tool(1) has no page of $c"
done

echo "== completion"
cat >complete.sh <<EOS
source /usr/share/bash-completion/bash_completion
source "$root/usr/share/bash-completion/completions/tr2tool"
complete_line() {  # prints the completions of the line's last word
  COMP_LINE="\$*"; COMP_WORDS=("\$@"); COMP_CWORD=\$((\$# - 1)); COMP_POINT=\${#COMP_LINE}
  COMPREPLY=(); _tr2tool; printf '%s\n' "\${COMPREPLY[@]}" | sort | tr '\n' ' '
}
EOS
mkdir -p files/sub && touch files/a.psd files/b.txt files/c.tr2
expect_completion() {  # WANT WORDS...
  local want=$1; shift
  local got
  got=$(cd files && bash -c 'source ../complete.sh; complete_line "$@"' complete "$@")
  [ "$got" = "$want" ] || fail "completing '$*': '$got', not '$want'"
}
expect_completion "psd-export " tr2tool ps
expect_completion "--motion " tr2tool render --mo
expect_completion "a.psd sub " tr2tool psd-export ""
expect_completion "c.tr2 sub " tr2tool check ""

echo "== tr2-launch starts the game headless to its first frame"
export XDG_DATA_HOME="$work/data home"
data="$XDG_DATA_HOME/tr2"
TR2_STARTUP_REPORT=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$root/usr/games/tr2-launch" -window >launch.out 2>launch.err || fail "tr2-launch: $(cat launch.err)"
grep -q "first frame" launch.out || fail "no first frame: $(cat launch.out launch.err)"
[ "$(readlink "$data/add-ons/font.tr2")" = "$root/usr/share/tr2/add-ons/font.tr2" ] ||
  fail "font.tr2 not linked into the data folder"
[ -f "$data/tr2state.dat" ] || fail "the game wrote no saved state"
saved=$(md5sum <"$data/tr2state.dat")

echo "== the installed tool starts its helpers"
tool_helpers_start "$root/usr/bin/tr2tool"

echo "== removing the package leaves the player's saves"
dpkg --root="$root" --log=/dev/null --purge tr2 >dpkg.txt 2>&1 || { cat dpkg.txt; fail "dpkg --purge"; }
[ ! -e "$root/usr/games/tr2" ] || fail "tr2 stayed installed"
[ -f "$data/tr2state.dat" ] && [ "$(md5sum <"$data/tr2state.dat")" = "$saved" ] || fail "the saved state went"
echo "PASS"
