#!/usr/bin/env bash
# Throughput of `dialmap-data query` on a million full numbers from a file,
# whole process, output to /dev/null, in one interleaved run with the peer:
# libphonenumber's offline geocoder over the same numbers (geocoder_filter,
# built with the benchmarks when libphonenumber is installed). Prints
# medians, numbers per second, the ratio to the first and peak memory.
#
#   bench/query_throughput.sh BUILD_DIR [RUNS] [NUMBERS]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: query_throughput.sh BUILD_DIR [RUNS] [NUMBERS]}" && pwd)"
runs="${2:-5}"
count="${3:-1000000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cc -O2 -static -o "$work/process_timer" "$here/process/process_timer.c"
# Served area codes, prefixes 201 to 999, every line a full number.
awk -v n="$count" 'BEGIN {
  split("818 213 714 619 805 602 310 909", codes, " ");
  srand(1);
  for (i = 0; i < n; i++)
    printf "%s-%03d-%04d\n", codes[int(rand() * 8) + 1], 201 + int(rand() * 799), int(rand() * 10000);
}' > "$work/numbers.txt"

commands=("dialmap-data query|<$work/numbers.txt $build/tools/dialmap-data query --data $here/../sample")
commands+=("dialmap-data query --format jsonl|<$work/numbers.txt $build/tools/dialmap-data query --format jsonl --data $here/../sample")
if [ -x "$build/bench/geocoder_filter" ]; then
  commands+=("libphonenumber offline geocoder|<$work/numbers.txt $build/bench/geocoder_filter")
else
  echo "(geocoder_filter not built: libphonenumber is not installed)"
fi

echo "$count full numbers, $runs interleaved runs, output to /dev/null, $(nproc) cores"
"$work/process_timer" "$runs" --items "$count" "${commands[@]}"
