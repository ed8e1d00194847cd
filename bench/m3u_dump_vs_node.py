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
cache first.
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
    start = time.perf_counter()
    completed = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if completed.returncode != 0:
        fail(f"{' '.join(command)} exited with {completed.returncode}: {completed.stderr.decode(errors='replace')}")
    return seconds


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

        seconds = {name: [] for name in programs}
        for _ in range(args.runs):
            for name, command in programs.items():
                seconds[name].append(run_seconds(command))

    medians = {name: statistics.median(times) for name, times in seconds.items()}
    print(f"whole process, median of {args.runs} alternate runs (min to max):")
    for name, times in seconds.items():
        print(f"  {name:<26} {medians[name] * 1e3:8.1f} ms  ({min(times) * 1e3:.1f} to {max(times) * 1e3:.1f})")
    ratio = medians["node iptv-playlist-parser"] / medians["m3u-dump"]
    verdict = "met" if ratio >= AIM else "not met"
    print(f"node / m3u-dump: {ratio:.1f} x (aim: at least {AIM:.0f} x, {verdict})")


if __name__ == "__main__":
    main()
