#!/usr/bin/env bash
# Peak memory of parsing a large playlist, as a multiple of its size: m3u-dump
# reads the file, decodes it and parses it as the application does.
# Usage: bench/catalogue_memory.sh [BUILD_DIR] [ENTRIES] (default: build 710000, about 100 MB)
set -euo pipefail
build="${1:-build}"
entries="${2:-710000}"
file="$(mktemp --suffix=.m3u)"
trap 'rm -f "$file"' EXIT
"$build/bench/write-playlist" "$entries" "$file"
bytes=$(stat -c %s "$file")
report=$(/usr/bin/time -v "$build/tools/m3u-dump" "$file" 2>&1 >/dev/null)
rss_kb=$(grep "Maximum resident set size" <<<"$report" | awk '{print $NF}')
seconds=$(grep "Elapsed (wall clock)" <<<"$report" | awk '{print $NF}')
awk -v b="$bytes" -v r="$rss_kb" -v s="$seconds" 'BEGIN {
    printf "playlist %.1f MB, peak RSS %.1f MB (%.2f x the playlist), wall %s\n", b/1e6, r*1024/1e6, r*1024/b, s }'
