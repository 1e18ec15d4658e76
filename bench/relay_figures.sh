#!/usr/bin/env bash
# The relay benchmark's figures from one interleaved run: each session of
# bench/relay_bench (the relay at both sizes, the echo, the memory at
# rest, the menu and the restore, the idle CPU) RUNS times, all of them
# in one random order, so that the machine's ups and downs fall on every
# way alike; then the medians, with the relay's throughput as a share of
# the direct run's and the echo's time over it. The load of the machine
# is printed before and after: run it when the machine is quiet.
#
#   bench/relay_figures.sh BUILD_DIR [RUNS] [FILTER]
#
# DIALMAP_BASELINE=/path/to/an/earlier/dialmap adds that build beside
# this one ("baseline"; more, separated by colons, as "baseline2" and
# on); DIALMAP_RELAY_MB sets the relay's megabytes.
set -euo pipefail

build="$(cd "${1:?usage: relay_figures.sh BUILD_DIR [RUNS] [FILTER]}" && pwd)"
runs="${2:-5}"
filter="${3:-BM_Relay|BM_Echo|BM_IdleMemory|BM_ChordToMenu/|BM_IdleCpu/kitty}"
out="$(mktemp)"
trap 'rm -f "$out" "$out.log"' EXIT

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, $runs interleaved runs"
"$build/bench/relay_bench" --benchmark_filter="$filter" --benchmark_repetitions="$runs" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>"$out.log" \
  || { cat "$out.log" >&2; exit 1; }
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

jq -r '
  def medians: [.benchmarks[] | select(.aggregate_name == "median")] as $m
    | if ($m | length) > 0 then $m else [.benchmarks[] | select(.run_type == "iteration")] end;
  def way: .run_name | split("/")[1];
  def size: .run_name | split("/") | "\(.[3])x\(.[2])";
  def fixed(n): (. * pow(10; n) | round) / pow(10; n) | tostring;
  medians as $m
  | ($m | map(select(.run_name | startswith("BM_Relay/direct/")))
        | map({key: size, value: .bytes_per_second}) | from_entries) as $direct
  | ($m | map(select(.run_name | startswith("BM_Echo/direct"))) | .[0].median_us // 0) as $echo
  | ( ($m[] | select(.run_name | startswith("BM_Relay/"))
       | "relay \(way) \(size): \(.bytes_per_second / 1e6 | fixed(1)) MB/s, "
         + "\(.bytes_per_second / ($direct[size] // .bytes_per_second) | fixed(2))x direct"
         + (if .host_ms_per_MB then ", host \(.host_ms_per_MB | fixed(1)) ms/MB"
              + " (system \(.host_sys_ms_per_MB | fixed(1)))" else "" end)
         + (if .program_ms_per_MB then ", program \(.program_ms_per_MB | fixed(1)) ms/MB" else "" end)),
      ($m[] | select(.run_name | startswith("BM_Echo/"))
       | "echo \(way): \(.median_us | fixed(1)) us"
         + (if $echo > 0 then ", \(.median_us - $echo | fixed(1)) us over direct" else "" end)),
      ($m[] | select(.run_name | startswith("BM_IdleMemory/"))
       | "memory at rest \(way): \(.rss_MB | fixed(2)) MB RSS, \(.pss_MB | fixed(2)) MB PSS"),
      ($m[] | select(.run_name | startswith("BM_ChordToMenu"))
       | "\(.run_name | sub("/iterations.*"; "")): to the menu \(.median_ms | fixed(3)) ms"
         + (if .restore_median_ms then ", restore \(.restore_median_ms | fixed(3)) ms" else "" end)),
      ($m[] | select(.run_name | startswith("BM_IdleCpu/"))
       | "\(.run_name | sub("/iterations.*"; "")): \(.cpu_s | fixed(4)) CPU s over 2 s") )
' "$out"
