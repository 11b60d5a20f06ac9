#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop gets: exactly
# the expected files, icons of the sizes their folders name, a desktop entry and
# AppStream metadata the real validators accept, man pages groff formats without
# a warning, and installed programs that run.
#   check_install.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when a validator is not installed.
set -uo pipefail
build="$1" source="$2"
id=io.github.starmap.StarMap

for tool in desktop-file-validate appstreamcli groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh installs it)"; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
indent() { while IFS= read -r line; do echo "    $line"; done <<<"$1"; }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Exactly these files: a missing one breaks the desktop, a stray one (a test
# program, a static library) does not belong on a user's machine.
expected="bin/starmap
bin/starmap-import
bin/starmap-mkmap
share/applications/$id.desktop
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/starmap-import.1
share/man/man1/starmap-mkmap.1
share/man/man1/starmap.1
share/metainfo/$id.metainfo.xml"
actual="$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  fail "installed files differ from the expected list:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") | sed 's/^/    /'
fi

for program in starmap starmap-import starmap-mkmap; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# Each PNG is square and as large as its folder says.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo not-a-png; return; }
  local b
  read -ra b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for size in 16 32 48 64 128 256; do
  file="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$file" ] || continue
  got="$(png_size "$file")"
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# The desktop entry: no error and no warning (hints are advice, not faults).
entry="$prefix/share/applications/$id.desktop"
if [ -f "$entry" ]; then
  out="$(desktop-file-validate "$entry" 2>&1)"; rc=$?
  if [ $rc -ne 0 ] || grep -qE ': (error|warning): ' <<<"$out"; then
    fail "desktop-file-validate:"; indent "$out"
  fi
  exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  [ -x "$prefix/bin/$exec_program" ] || fail "Exec= names '$exec_program', which is not installed in bin/"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [ "$icon" = "$id" ] || fail "Icon= is '$icon', not the installed icon's name $id"
fi

# The metadata: the validator without the network, and a screenshot whose
# stated size is the committed picture's.
meta="$prefix/share/metainfo/$id.metainfo.xml"
if [ -f "$meta" ]; then
  out="$(appstreamcli validate --no-net "$meta" 2>&1)" || { fail "appstreamcli validate:"; indent "$out"; }
  # "WIDTHxHEIGHT path-under-desktop/" for each screenshot image.
  stated="$(sed -n 's|.*<image [^>]*width="\([0-9]*\)" height="\([0-9]*\)"[^>]*>[^<]*/desktop/\([^<]*\)</image>.*|\1x\2 \3|p' "$meta")"
  [ -n "$stated" ] || fail "the metadata has no screenshot"
  while read -r size path; do
    [ -f "$source/desktop/$path" ] || { fail "the screenshot desktop/$path is not in the source tree"; continue; }
    got="$(png_size "$source/desktop/$path")"
    [ "$got" = "$size" ] || fail "the metadata says the screenshot is $size, desktop/$path is $got"
  done <<<"$stated"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" ||
    fail "the metadata does not launch $id.desktop"
fi

# Man pages: groff formats each without a single warning, and each names its
# options, exit statuses and an example.
for page in starmap starmap-import starmap-mkmap; do
  file="$prefix/share/man/man1/$page.1"
  [ -f "$file" ] || continue
  out="$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 "$file" 2>&1)"
  [ -z "$out" ] || { fail "groff warns on $page.1:"; indent "$out"; }
  for section in OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -q "^\.SH $section\$" "$file" || fail "$page.1 has no $section section"
  done
done

# The installed programs run from their new home.
out="$("$prefix/bin/starmap" --help 2>&1)"; rc=$?
{ [ $rc -eq 0 ] && grep -q '^Usage: starmap' <<<"$out"; } || fail "installed starmap --help: status $rc, output: $out"
for program in starmap-import starmap-mkmap; do
  out="$("$prefix/bin/$program" --help 2>&1)"; rc=$?
  { [ $rc -eq 0 ] && grep -q "^Usage: $program" <<<"$out"; } || fail "installed $program --help: status $rc"
done
out="$("$prefix/bin/starmap-import" --systems "$source/examples/lanterns-systems.csv" \
        --jumps "$source/examples/lanterns-jumps.csv" -o "$work/lanterns.mdb" 2>&1)"; rc=$?
{ [ $rc -eq 0 ] && [ "$out" = "$work/lanterns.mdb: 30 systems, 9 constellations, 3 regions, 80 jump rows" ]; } ||
  fail "installed starmap-import on the examples: status $rc, output: $out"
out="$("$prefix/bin/starmap-mkmap" --systems 50 -o "$work/small.mdb" 2>&1)"; rc=$?
{ [ $rc -eq 0 ] && [ -s "$work/small.mdb" ]; } || fail "installed starmap-mkmap: status $rc, output: $out"

[ $failures -eq 0 ] && echo "install check passed: $(wc -l <<<"$actual") files in $prefix"
exit $((failures > 0))
