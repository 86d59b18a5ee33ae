#!/bin/sh
# Times `tessary-cli files` and `tessary-cli levels` on the 32 MiB, 2,000-file benchmark ROM
# against one plain read of the whole file (dd, warm page cache), and `tessary-cli files` on a
# 30,000-file ROM against the program's start alone (--version), and prints the best of several
# runs with the maximum resident memory of each command.
# Usage: bench/rom-open-figures.sh [BUILD_DIR] [RUNS]   (defaults: build, 15)
set -eu

build=${1:-build}
runs=${2:-15}
cli="$build/bin/tessary-cli"
writer="$build/bin/tessary-write-bench-rom"
for program in "$cli" "$writer"; do
    [ -x "$program" ] || { echo "$program is missing; build it first (make build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
command -v python3 > /dev/null || { echo "python3 is missing" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
rom="$dir/bench.nds"
many="$dir/many.nds"
"$writer" "$rom"
"$writer" --many-files "$many"
cat "$rom" "$many" > /dev/null  # into the page cache

# The best wall time of $runs runs of the command, in microseconds. Python's clock around each run
# costs no extra process, which a date before and after would add to every command alike.
best() {
    python3 - "$runs" "$@" <<'PY'
import subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
best = None
for _ in range(runs):
    start = time.perf_counter_ns()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    took = (time.perf_counter_ns() - start) // 1000
    best = took if best is None else min(best, took)
print(best)
PY
}

# The maximum resident memory of one run, in KiB.
max_rss() {
    /usr/bin/time -f %M -o "$dir/rss" "$@" > /dev/null 2>&1
    tail -n 1 "$dir/rss"
}

dd_us=$(best dd if="$rom" of=/dev/null bs=1M)
files_us=$(best "$cli" files "$rom")
levels_us=$(best "$cli" levels "$rom")
start_us=$(best "$cli" --version)
many_us=$(best "$cli" files "$many")
dd_kib=$(max_rss dd if="$rom" of=/dev/null bs=1M)
files_kib=$(max_rss "$cli" files "$rom")
levels_kib=$(max_rss "$cli" levels "$rom")
many_kib=$(max_rss "$cli" files "$many")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.2f", a / 1000 }'; }
mb() { awk -v a="$1" 'BEGIN { printf "%.1f", a * 1024 / 1000000 }'; }

echo "32 MiB benchmark ROM, 2,000 files; best of $runs runs, warm page cache"
printf '%-26s %10s %12s %12s\n' "command" "time (ms)" "vs dd" "max RSS (MB)"
printf '%-26s %10s %12s %12s\n' "dd bs=1M (whole file)" "$(ms "$dd_us")" "1.00" "$(mb "$dd_kib")"
printf '%-26s %10s %12s %12s\n' "tessary-cli files" "$(ms "$files_us")" "$(ratio "$files_us" "$dd_us")" "$(mb "$files_kib")"
printf '%-26s %10s %12s %12s\n' "tessary-cli levels" "$(ms "$levels_us")" "$(ratio "$levels_us" "$dd_us")" "$(mb "$levels_kib")"
printf '%-26s %10s %12s\n' "tessary-cli --version" "$(ms "$start_us")" "$(ratio "$start_us" "$dd_us")"
echo "targets: at most 0.50 of dd, under 16 MB (--version: the program's start alone)"
echo
echo "30,000-file ROM; best of $runs runs"
printf '%-26s %10s %12s %12s\n' "command" "time (ms)" "vs --version" "max RSS (MB)"
printf '%-26s %10s %12s %12s\n' "tessary-cli files" "$(ms "$many_us")" "$(ratio "$many_us" "$start_us")" "$(mb "$many_kib")"
echo "target: at most 3.00 of the program's start"
