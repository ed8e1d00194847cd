#!/usr/bin/env bash
# Resident memory of the whole program with the home page loaded, against a
# playlist of ENTRIES channels in 30 categories served from 127.0.0.1, beside
# the same program with an empty playlist. The build must have been configured
# with the loopback playlist and document addresses:
#   cmake -B build-look -DTELVORA_PLAYLIST_URL=http://127.0.0.1:8765/iptv/languages/mal.m3u \
#         -DTELVORA_REMOTE_DOCUMENT_ROOT=http://127.0.0.1:8765 ...
# Usage: bench/home_memory.sh BUILD_DIR [ENTRIES] (default 16000)
set -euo pipefail
build="$1"
entries="${2:-16000}"
www="$(mktemp -d)"
cache="$(mktemp -d)"
trap 'kill $server 2>/dev/null || true; rm -rf "$www" "$cache"' EXIT
mkdir -p "$www/iptv/languages"
echo '{"streamUrl":"http://127.0.0.1:8765/stream/event.m3u8"}' > "$www/worldcup.json"
python3 -m http.server 8765 --bind 127.0.0.1 --directory "$www" >/dev/null 2>&1 &
server=$!

measure() { # label, playlist entries
    python3 - "$2" > "$www/iptv/languages/mal.m3u" <<'PY'
import sys
n = int(sys.argv[1])
print("#EXTM3U")
for i in range(n):
    print(f'#EXTINF:-1 tvg-id="ch{i}" tvg-logo="http://127.0.0.1:8765/logo/{i}.png" group-title="Category {i % 30}",Channel {i}')
    print(f"http://127.0.0.1:8765/stream/{i}.m3u8")
PY
    XDG_CACHE_HOME="$cache" xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        "$0" >/dev/null 2>&1 & app=$!
        sleep 12
        awk "/VmRSS|VmHWM/ {printf \"%s %.1f MB  \", \$1, \$2/1024}" /proc/$app/status
        kill $app' "$build/bundle/bin/telvora"
    echo " <- $1"
}
measure "empty playlist" 0
measure "$entries channels, 30 categories" "$entries"
