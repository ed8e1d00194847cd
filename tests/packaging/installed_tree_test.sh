#!/usr/bin/env bash
# The installed program as a user gets it: `cmake --install` into a scratch root,
# then the tree, the desktop entry and the AppStream metadata are checked, the
# installed program's libraries are looked up only where it names (no current
# directory), it is started from its bin/ link and closed, and the Debian
# package is made and its declared dependencies read.
# Usage: installed_tree_test.sh BUILD_DIR   (needs the X display of scripts/test)
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr --strip > /dev/null
prefix="$root/usr"
for f in bin/telvora lib/telvora/bin/telvora lib/telvora/lib/libApp.so \
         share/applications/tv.telvora.Telvora.desktop share/metainfo/tv.telvora.Telvora.metainfo.xml \
         share/icons/hicolor/scalable/apps/tv.telvora.Telvora.svg \
         share/icons/hicolor/48x48/apps/tv.telvora.Telvora.png share/icons/hicolor/256x256/apps/tv.telvora.Telvora.png; do
    [[ -e "$prefix/$f" ]] || fail "missing $f"
done
[[ "$(readlink "$prefix/bin/telvora")" == ../lib/telvora/bin/telvora ]] || fail "bin/telvora is not a relative link"
if grep -q -a -F "$(cd "$build" && pwd)" "$prefix/lib/telvora/bin/telvora" "$prefix/lib/telvora/lib/libApp.so"; then
    fail "the installed files name the build folder"
fi
desktop-file-validate "$prefix/share/applications/tv.telvora.Telvora.desktop"
grep -q '^Categories=AudioVideo;Video;TV;$' "$prefix/share/applications/tv.telvora.Telvora.desktop" || fail "desktop categories"
validation="$(appstreamcli validate --no-net "$prefix/share/metainfo/tv.telvora.Telvora.metainfo.xml" 2>&1)" ||
    { echo "$validation"; fail "AppStream metadata"; }
"$(dirname "$0")/runpath_check.sh" "$prefix/lib/telvora" > /dev/null

# The installed program starts in its window and ends with status 0 when closed.
log="$root/console.txt"
"$prefix/bin/telvora" > "$log" 2>&1 &
pid=$!
for _ in $(seq 1 150); do
    [[ "$(xwininfo -root -tree)" == *'"Telvora"'* ]] && break
    sleep 0.1
done
[[ "$(xwininfo -root -tree)" == *'"Telvora"'* ]] || { cat "$log"; fail "no Telvora window"; }
kill -0 "$pid" || { cat "$log"; fail "the program ended"; }
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
grep -q "cannot start" "$log" && { cat "$log"; fail "start-up failed"; }
[[ $status -eq 0 ]] || { cat "$log"; fail "exit status $status"; }

# The Debian package declares what the program opens at run time.
(cd "$build" && cpack -G DEB > /dev/null)
deb="$(ls "$build"/telvora_*_amd64.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for p in libmpv2 libqt6quick6 qml6-module-qtquick-controls gstreamer1.0-plugins-bad fonts-smc-manjari qt6-qpa-plugins qt6-wayland; do
    [[ "$depends" == *"$p"* ]] || fail "the package does not depend on $p"
done
contents="$(dpkg-deb -c "$deb")"
[[ "$contents" == *"./usr/share/applications/tv.telvora.Telvora.desktop"* ]] || fail "package lacks the desktop entry"
echo "installed tree, desktop entry, metadata, start and package: ok"
