#!/usr/bin/env bash
# Resident memory of the whole program with the home page loaded and the
# visible cards' logos shown, against a playlist of ENTRIES channels in 30
# categories (50 distinct logos) served from 127.0.0.1, beside the same program
# with an empty playlist. Each is started twice with the same cache folder: the
# first start finds it empty, the second finds the logos and the graphics
# driver's compiled shaders that the first left there, as a user's later starts
# do. The build's playlist and remote document addresses
# must lie on 127.0.0.1 (its port is read from the build), e.g.:
#   cmake -B build-look -DTELVORA_PLAYLIST_URL=http://127.0.0.1:8765/iptv/languages/mal.m3u \
#         -DTELVORA_REMOTE_DOCUMENT_ROOT=http://127.0.0.1:8765 ...
# or a build made with cmake/loopback_settings.cmake.
# The floor is measured in the same run: the smallest Qt Quick Material window
# (bench/minimal_quick_window, started twice with one cache folder likewise),
# alone and with libmpv mapped into it, as Telvora has it from its first frame.
# With SMAPS_DIR set, a copy of each process's /proc/PID/smaps is left there
# (bench/smaps_summary.py sorts it by mapping).
# Usage: bench/home_memory.sh BUILD_DIR [ENTRIES] (default 16000)
set -euo pipefail
build="$1"
entries="${2:-16000}"
playlist_url="$(sed -n 's/^TELVORA_PLAYLIST_URL:[A-Z]*=//p' "$build/CMakeCache.txt")"
document_root="$(sed -n 's/^TELVORA_REMOTE_DOCUMENT_ROOT:[A-Z]*=//p' "$build/CMakeCache.txt")"
origin="$(echo "$playlist_url" | sed -n 's|^\(http://127\.0\.0\.1:[0-9]*\)/.*|\1|p')"
port="${origin##*:}"
[ -n "$port" ] || { echo "the build's playlist address is not on 127.0.0.1: $playlist_url" >&2; exit 1; }
www="$(mktemp -d)"
caches="$(mktemp -d)"
trap 'kill $server 2>/dev/null || true; rm -rf "$www" "$caches"' EXIT
playlist_file="$www${playlist_url#"$origin"}"
document_dir="$www${document_root#"$origin"}"
mkdir -p "$(dirname "$playlist_file")" "$document_dir" "$www/logo"
echo "{\"streamUrl\":\"$origin/stream/event.m3u8\"}" > "$document_dir/worldcup.json"
for i in $(seq 0 49); do
    convert -size 200x120 "xc:hsl($((i * 7)),60%,40%)" "$www/logo/$i.png"
done
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$www" >/dev/null 2>&1 &
server=$!

# Starts a program twice with one cache folder and prints its resident memory
# after 12 s each time: label, then the program and its arguments.
resident_twice() {
    local label="$1"; shift
    local cache; cache="$(mktemp -d -p "$caches")"
    for start in "first start" "later start"; do
        XDG_CACHE_HOME="$cache" SMAPS_OUT="${SMAPS_DIR:+$SMAPS_DIR/$label, $start.smaps}" \
            xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
            "$@" >/dev/null 2>&1 & app=$!
            sleep 12
            awk "/VmRSS|VmHWM/ {printf \"%s %.1f MB  \", \$1, \$2/1024}" /proc/$app/status
            [ -z "$SMAPS_OUT" ] || cat /proc/$app/smaps > "$SMAPS_OUT"
            kill $app; wait $app || true' bash "$@"
        echo " <- $label, $start"
    done
}

measure() { # label, playlist entries
    python3 - "$2" "$origin" > "$playlist_file" <<'PY'
import sys
n, origin = int(sys.argv[1]), sys.argv[2]
print("#EXTM3U")
for i in range(n):
    print(f'#EXTINF:-1 tvg-id="ch{i}" tvg-logo="{origin}/logo/{i % 50}.png" group-title="Category {i % 30}",Channel {i}')
    print(f"{origin}/stream/{i}.m3u8")
PY
    resident_twice "$1" "$build/bundle/bin/telvora"
}

[ -z "${SMAPS_DIR:-}" ] || mkdir -p "$SMAPS_DIR"
libmpv="$(ldconfig -p | sed -n 's|^\s*libmpv\.so\.[0-9]* .* => ||p' | head -n 1)"
resident_twice "minimal window" "$build/bench/minimal_quick_window"
resident_twice "minimal window + libmpv" env LD_PRELOAD="$libmpv" "$build/bench/minimal_quick_window"
measure "empty playlist" 0
measure "$entries channels, 30 categories" "$entries"
