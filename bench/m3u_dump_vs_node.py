#!/usr/bin/env python3
"""m3u-dump against the npm package iptv-playlist-parser under node, as whole
processes on the same playlist file, run alternately; prints the medians and
their ratio.

Usage:
  npm ci --prefix bench/node          (once: installs the reference parser)
  bench/m3u_dump_vs_node.py [--build BUILD_DIR] [--runs N] [--entries N]
                            [--playlist FILE] [--m3u-dump PROGRAM]

Without --playlist, BUILD_DIR/bench/write-playlist generates one of --entries
entries (16,000 by default, about 2.2 MB; see bench/playlist_generator.h).
Both programs print every entry as one JSON object per line (bench/node/parse.js
for node); the output goes to /dev/null. One untimed run of each warms the page
cache first. Wall-clock time decides the aim; CPU time (user + system) is given
beside it, as it varies less on a shared machine.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
NODE_DIR = os.path.join(BENCH_DIR, "node")
NODE_RUNNER = os.path.join(NODE_DIR, "parse.js")
AIM = 10.0


def fail(message):
    print(f"m3u_dump_vs_node: {message}", file=sys.stderr)
    sys.exit(2)


def run_seconds(command):
    """Wall-clock and CPU (user + system) seconds of one run of command."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        fail(f"{' '.join(command)} exited with {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def output_lines(command):
    return subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout.count(b"\n")


def main():
    options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options.add_argument("--build", default="build", help="build directory (default: build)")
    options.add_argument("--runs", type=int, default=15, help="timed runs of each program (default: 15)")
    options.add_argument("--entries", type=int, default=16000, help="entries of the generated playlist")
    options.add_argument("--playlist", help="an existing playlist file instead of a generated one")
    options.add_argument("--m3u-dump", help="the m3u-dump program (default: BUILD_DIR/tools/m3u-dump)")
    args = options.parse_args()

    build = os.path.abspath(args.build)
    m3u_dump = os.path.abspath(args.m3u_dump or os.path.join(build, "tools", "m3u-dump"))
    node = shutil.which("node")
    if not os.access(m3u_dump, os.X_OK):
        fail(f"no m3u-dump at {m3u_dump}: build it with cmake --build {args.build} --target m3u_dump")
    if node is None:
        fail("node is not installed (Debian: apt-get install -y nodejs npm)")
    if not os.path.isdir(os.path.join(NODE_DIR, "node_modules", "iptv-playlist-parser")):
        fail(f"iptv-playlist-parser is not installed: run npm ci --prefix {os.path.relpath(NODE_DIR)}")

    with tempfile.TemporaryDirectory() as scratch:
        playlist = args.playlist
        if playlist is None:
            playlist = os.path.join(scratch, "playlist.m3u")
            writer = os.path.join(build, "bench", "write-playlist")
            if not os.access(writer, os.X_OK):
                fail(f"no write-playlist at {writer}: build it with cmake --build {args.build} --target write_playlist")
            subprocess.run([writer, str(args.entries), playlist], check=True)

        programs = {
            "m3u-dump": [m3u_dump, playlist],
            "node iptv-playlist-parser": [node, NODE_RUNNER, playlist],
        }
        print(f"playlist: {playlist}, {os.path.getsize(playlist) / 1e6:.2f} MB")
        for name, command in programs.items():  # warm-up, and what each prints
            print(f"  {name}: {output_lines(command)} lines")

        load_before = os.getloadavg()[0]
        wall = {name: [] for name in programs}
        cpu = {name: [] for name in programs}
        for _ in range(args.runs):
            for name, command in programs.items():
                seconds, cpu_seconds = run_seconds(command)
                wall[name].append(seconds)
                cpu[name].append(cpu_seconds)
        load_after = os.getloadavg()[0]

    # The machine may be shared: CPU time is the steadier figure when others
    # run too, and the load average tells how busy it was.
    print(f"whole process, median of {args.runs} alternate runs (load average {load_before:.1f} before, {load_after:.1f} after):")
    print(f"  {'':<26} {'wall ms':>8}  {'(min to max)':<16} {'CPU ms':>8}")
    for name in programs:
        times = wall[name]
        print(f"  {name:<26} {statistics.median(times) * 1e3:8.1f}  ({min(times) * 1e3:.1f} to {max(times) * 1e3:.1f})"
              f"{'':<3} {statistics.median(cpu[name]) * 1e3:8.1f}")
    node, ours = "node iptv-playlist-parser", "m3u-dump"
    ratio = statistics.median(wall[node]) / statistics.median(wall[ours])
    cpu_ratio = statistics.median(cpu[node]) / statistics.median(cpu[ours])
    verdict = "met" if ratio >= AIM else "not met"
    print(f"node / m3u-dump: {ratio:.1f} x wall-clock (aim: at least {AIM:.0f} x, {verdict}), {cpu_ratio:.1f} x CPU")


if __name__ == "__main__":
    main()
