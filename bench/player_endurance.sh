#!/usr/bin/env bash
# Opens and closes each player page CYCLES times in a row (live and dead
# channels in turn, each closed at another moment) under Xvfb, and prints a
# Markdown table of what the process holds along the way and whether anything
# was left behind (a live player, keep-awake, the media keys' bus name).
# The full output of each run goes to BUILD_DIR/player_endurance-PAGE.log.
# Usage: bench/player_endurance.sh BUILD_DIR [CYCLES] (default 200)
# With a sanitizer build, set ASAN_OPTIONS / LSAN_OPTIONS before (see
# bench/player_endurance_asan.sh).
set -euo pipefail
build="$(cd "$1" && pwd)"
cycles="${2:-200}"
status=0
echo "| Page | RSS before the first page, after 10 closes | RSS after every 50th close | RSS settled at the end | malloc at the end: held / in use / free, arenas | threads, open files at the end | pages that played / showed their error | most players alive at once | left behind |"
echo "|---|---|---|---|---|---|---|---|---|"
for page in engine standard; do
    log="$build/player_endurance-$page.log"
    if ! xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
            "$build/bench/player_endurance" cycles "$page" "$cycles" > "$log" 2>&1; then
        status=1
    fi
    python3 - "$page" "$cycles" "$log" <<'PY'
import re, sys
page, cycles, log = sys.argv[1], int(sys.argv[2]), open(sys.argv[3], errors="replace").read()
def rss(line):
    return re.search(r"rss ([\d.]+) MB", line)[1] + " MB"
lines = {l.split()[1]: l for l in log.splitlines() if l.startswith("cycle ")}
settled = next((l for l in log.splitlines() if l.startswith("settled ")), "")
summary = re.search(r"played (\d+), errors shown (\d+), most players alive at once (\d+)", log)
verdict = next((l for l in log.splitlines() if l == "ok" or l.startswith("FAILED")), "no verdict (crashed?)")
marks = [str(n) for n in range(50, cycles + 1, 50)] or [str(cycles)]
along = ", ".join(rss(lines[n]) for n in marks if n in lines)
m = re.search(r"malloc ([\d.]+) held, ([\d.]+) in use, ([\d.]+) free in (\d+) arenas; (\d+) threads, (\d+) files", settled)
first = rss(lines["10"]) if "10" in lines else "?"
print(f"| {'engine (libmpv)' if page == 'engine' else 'standard (Qt Multimedia)'}, {cycles} cycles "
      f"| {rss(lines['0']) if '0' in lines else '?'} before, {first} after 10 | {along} | {rss(settled) if settled else '?'} "
      f"| {f'{m[1]} / {m[2]} / {m[3]} MB, {m[4]}' if m else '?'} | {f'{m[5]}, {m[6]}' if m else '?'} "
      f"| {summary[1] + ' / ' + summary[2] if summary else '?'} | {summary[3] if summary else '?'} "
      f"| {'nothing' if verdict == 'ok' else verdict} |")
PY
done
exit $status
