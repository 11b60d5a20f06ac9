#!/usr/bin/env bash
# Builds Star Map and opens it on a generated sample map in ./run/
# (made once with the map maker: about 5,000 systems).
# Extra arguments go to the map maker when it makes the map, e.g. --systems 30000.
#   scripts/run.sh --build-only   builds every program the README names and stops.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target starmap starmap-mkmap starmap-import
if [ "${1:-}" = "--build-only" ]; then
  exit 0
fi
mkdir -p "$root/run"
cd "$root/run"
if [ ! -f mapdata.mdb ]; then
  "$root/build/release/tools/starmap-mkmap" "$@" -o mapdata.mdb
fi
exec "$root/build/release/app/starmap"
