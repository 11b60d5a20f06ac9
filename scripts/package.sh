#!/usr/bin/env bash
# Builds the Debian package: a release build of the three programs in
# build/package (no tests, no benchmarks), then `cpack -G DEB`. Prints the
# package's path on the last line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/package"
"$root/scripts/deps.sh"
# The hardening flags Debian builds its own packages with.
cmake --preset release -S "$root" -B "$build" \
  -DSTARMAP_BUILD_TESTS=OFF -DSTARMAP_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro -Wl,-z,now" >/dev/null
cmake --build "$build" --target starmap starmap-import starmap-mkmap
rm -f "$build"/starmap_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/starmap_*.deb
