#!/usr/bin/env python3
"""Time from process start to the first presented frame, for Telvora and for a
minimal Qt Quick window, measured alternately in the same run.

Usage, under an X display and a D-Bus session like a desktop's:
  dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" bench/startup_time.py BUILD_DIR [RUNS]
(Without a session bus, Qt itself spends about 20 ms looking for one in both programs.)
"""
import os, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
probe = os.path.join(build, "bench", "libfirst_frame_probe.so")
programs = {
    "telvora": [os.path.join(build, "bundle", "bin", "telvora")],
    "minimal": [os.path.join(build, "bench", "minimal_quick_window")],
}

def first_frame_ms(command):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "frame")
        env = dict(os.environ, LD_PRELOAD=probe, FIRST_FRAME_PROBE_OUT=out)
        start = time.monotonic_ns()
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                if os.path.exists(out) and os.path.getsize(out) > 0:
                    with open(out) as f:
                        return (int(f.read().split()[1]) - start) / 1e6
                time.sleep(0.002)
            raise RuntimeError(f"no frame from {command[0]}")
        finally:
            proc.terminate()
            proc.wait(10)

results = {name: [] for name in programs}
for name, command in programs.items():  # one warm-up each: page cache, font cache
    first_frame_ms(command)
for _ in range(runs):
    for name, command in programs.items():
        results[name].append(first_frame_ms(command))

medians = {name: statistics.median(values) for name, values in results.items()}
for name, values in results.items():
    print(f"{name:8s} median {medians[name]:7.1f} ms  min {min(values):7.1f}  max {max(values):7.1f}  (n={len(values)})")
print(f"ratio telvora/minimal: {medians['telvora'] / medians['minimal']:.2f}")
