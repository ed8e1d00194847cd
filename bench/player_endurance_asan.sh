#!/usr/bin/env bash
# The player endurance run (bench/player_endurance.sh) under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer: configures and builds
# BUILD_DIR (default build-asan, RelWithDebInfo: a Debug build takes far longer
# to compile on a small machine, and the stacks stay readable) with
# -DTELVORA_SANITIZE=ON, then opens and
# closes each player page CYCLES times (default 200). A memory error stops the
# run; leaks are reported when the program ends, less those of
# bench/lsan_suppressions.txt (libraries outside this project only).
# Reports go to BUILD_DIR/player_endurance-PAGE.log.
# Usage: bench/player_endurance_asan.sh [BUILD_DIR] [CYCLES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-asan}"
cycles="${2:-200}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVORA_SANITIZE=ON \
    -C "$root/cmake/loopback_settings.cmake" > /dev/null
nice -n 10 cmake --build "$build" --target player_endurance -j 2
# Stacks are taken by frame pointers (fast_unwind_on_malloc=1). The slow
# unwinder (=0) deadlocks here: libgcc's _Unwind_Find_FDE allocates while it
# holds its lock, the allocation unwinds again and waits on that same lock
# (seen in the render thread before the first page opened). A leak stack
# through a library built without frame pointers ends early, but its first
# frames still name the library that allocated.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=1:malloc_context_size=30:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/bench/lsan_suppressions.txt:print_suppressions=1"
export UBSAN_OPTIONS="print_stacktrace=1"
status=0
"$root/bench/player_endurance.sh" "$build" "$cycles" || status=$?
for page in engine standard; do
    log="$build/player_endurance-$page.log"
    echo
    echo "$page page: $(grep -c 'ERROR: AddressSanitizer' "$log" || true) memory errors," \
         "$(grep -c 'runtime error:' "$log" || true) undefined behaviours;" \
         "$(grep -E '^SUMMARY: AddressSanitizer: [0-9]+ byte' "$log" || echo 'no leaks reported')"
    grep -A3 -E '^Suppressions used:' "$log" | sed 's/^/    /' || true
done
exit $status
