#!/usr/bin/env bash
# Whole-process comparison in one interleaved run: dialmap on the sample
# data (a full number, a prefix, an area code listing, a city, 200 full
# numbers), libphonenumber's command line (pnc) on one number, and the
# floor: a static C program that execs, reads both data files and writes
# 100 bytes. Prints medians, ratios to the floor and peak memory.
#
#   bench/whole_process.sh BUILD_DIR [RUNS]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: whole_process.sh BUILD_DIR [RUNS]}" && pwd)"
runs="${2:-300}"
dialmap="$build/src/app/dialmap"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cc -O2 -static -o "$work/floor" "$here/process/floor.c"
cc -O2 -static -o "$work/process_timer" "$here/process/process_timer.c"
cp "$here/../sample/dialmap.dat" "$here/../sample/dmcity.dat" "$work/"

numbers=""
for i in $(seq 0 199); do
  numbers+=" $(printf '818-%03d-%04d' $((201 + i * 7 % 799)) $((i * 37 % 10000)))"
done

commands=(
  "floor (static C)|$work/floor"
  "dialmap 818-555-1234|$dialmap 818-555-1234"
  "dialmap 555|$dialmap 555"
  "dialmap 818|$dialmap 818"
  "dialmap VAN_NUYS|$dialmap VAN_NUYS"
  "dialmap + 200 full numbers|$dialmap$numbers"
)
if command -v pnc >/dev/null; then
  commands+=("pnc info -c US 818-555-1234|pnc info -c US 818-555-1234")
fi

echo "$runs interleaved runs, output to /dev/null, $(nproc) cores, $(uname -r)"
cd "$work"
"$work/process_timer" "$runs" "${commands[@]}"
