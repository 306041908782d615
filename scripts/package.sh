#!/usr/bin/env bash
# Builds the Debian package tr2_VERSION_amd64.deb with CPack from a build tree (default build/,
# configured when missing), into BUILD/package/, and prints its path.
# usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  ./scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" >"$build/package-build.log" 2>&1 || { cat "$build/package-build.log"; exit 1; }
rm -f "$build"/package/tr2_*.deb
(cd "$build" && cpack --config CPackConfig.cmake -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
ls "$(realpath "$build")"/package/tr2_*.deb
