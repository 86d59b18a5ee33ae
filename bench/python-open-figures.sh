#!/bin/sh
# Times opening the sample ROM and one area from Python (tessary.open_rom, Rom.open_area) against
# `tessary-cli dump` of the same area, best of several runs: the opening alone inside one Python
# process (the module already imported), and whole processes (python3 importing the module and
# opening, against the tool's run), with the maximum resident memory of each. The figure is the
# import and the opening; a whole run also holds the interpreter's own start.
# Usage: bench/python-open-figures.sh [BUILD_DIR] [RUNS]   (defaults: build, 30)
set -eu

build=${1:-build}
runs=${2:-30}
cli="$build/bin/tessary-cli"
sample="$build/bin/sample.nds"
module_dir="$build/python"
area="World 1-1 area 1"
for file in "$cli" "$sample"; do
    [ -e "$file" ] || { echo "$file is missing; build it first (make build)" >&2; exit 1; }
done
ls "$module_dir"/tessary*.so > /dev/null 2>&1 || { echo "The module is missing from $module_dir" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
rom="$dir/sample.nds"
cp "$sample" "$rom"
open="import tessary; tessary.open_rom('$rom').open_area('$area')"

PYTHONPATH="$module_dir" PYTHONDONTWRITEBYTECODE=1 python3 - "$runs" "$rom" "$area" "$cli" > "$dir/times" <<'PY'
import subprocess, sys, time
runs, rom, area, cli = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
import tessary

def best(run):
    times = []
    for _ in range(runs):
        start = time.perf_counter_ns()
        run()
        times.append(time.perf_counter_ns() - start)
    return min(times) // 1000

def process(*command):
    return lambda: subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

opening = f"import tessary; tessary.open_rom({rom!r}).open_area({area!r})"
print(best(lambda: tessary.open_rom(rom).open_area(area)))
print(best(process(cli, "dump", rom, area)))
print(best(process(sys.executable, "-c", opening)))
print(best(process(sys.executable, "-c", "pass")))
# The import and the opening in a fresh interpreter, timed inside it: the first open, cold caches
# of the process, without the interpreter's own start.
fresh = ("import time; start = time.perf_counter_ns(); " + opening +
         "; print((time.perf_counter_ns() - start) // 1000)")
print(min(int(subprocess.run([sys.executable, "-c", fresh], capture_output=True, text=True, check=True).stdout)
          for _ in range(runs)))
PY

max_rss() {
    /usr/bin/time -f %M -o "$dir/rss" env PYTHONPATH="$module_dir" "$@" > /dev/null 2>&1
    tail -n 1 "$dir/rss"
}
in_us=$(sed -n 1p "$dir/times")
dump_us=$(sed -n 2p "$dir/times")
py_us=$(sed -n 3p "$dir/times")
bare_us=$(sed -n 4p "$dir/times")
fresh_us=$(sed -n 5p "$dir/times")
dump_kib=$(max_rss "$cli" dump "$rom" "$area")
py_kib=$(max_rss python3 -c "$open")
bare_kib=$(max_rss python3 -c pass)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.2f", a / 1000 }'; }
mb() { awk -v a="$1" 'BEGIN { printf "%.1f", a * 1024 / 1000000 }'; }

echo "The sample ROM and \"$area\"; best of $runs runs, warm page cache"
printf '%-44s %10s %10s %13s\n' "what" "time (ms)" "vs dump" "max RSS (MB)"
printf '%-44s %10s %10s %13s\n' "tessary-cli dump (the whole run)" "$(ms "$dump_us")" "1.00" "$(mb "$dump_kib")"
printf '%-44s %10s %10s\n' "open_rom + open_area in Python" "$(ms "$in_us")" "$(ratio "$in_us" "$dump_us")"
printf '%-44s %10s %10s\n' "import tessary + open, fresh python3" "$(ms "$fresh_us")" "$(ratio "$fresh_us" "$dump_us")"
printf '%-44s %10s %10s %13s\n' "python3: import tessary, open (whole run)" "$(ms "$py_us")" "$(ratio "$py_us" "$dump_us")" "$(mb "$py_kib")"
printf '%-44s %10s %10s %13s\n' "python3 -c pass (the interpreter's start)" "$(ms "$bare_us")" "$(ratio "$bare_us" "$dump_us")" "$(mb "$bare_kib")"
echo "target: opening from Python at most 2.00 of the tool's dump"
