#!/usr/bin/env python3
"""Engine player against the mpv command line, on a local HLS stream
(640x360, 25 fps, 1-second segments) served from 127.0.0.1:

1. Zapping time: Telvora from PlayerScreenFactory.navigate to the first drawn
   video frame (in one process, as a viewer zaps), beside mpv from process
   start to its "first video frame shown", alternately in the same run.
2. Playing: CPU (share of one core) and RSS while the stream plays, beside
   `mpv --vo=gpu --gpu-sw=yes` in a window of the same size (1280x720).
3. Memory over 50 openings and closings of the page (each until its first
   frame): resident memory after every tenth.

Usage (under an X display, e.g. xvfb-run -a -s "-screen 0 1280x800x24"):
    bench/player_bench.py BUILD_DIR [RUNS]
"""
import functools, http.server, os, statistics, subprocess, sys, tempfile, threading, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
player_bench = os.path.join(build, "bench", "player_bench")
mpv_common = ["mpv", "--no-config", "--vo=gpu", "--gpu-sw=yes", "--ao=null", "--geometry=1280x720",
              "--force-window=yes", "--msg-level=all=warn,cplayer=v"]
ticks = os.sysconf("SC_CLK_TCK")


def make_stream(directory):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25",
                    "-f", "lavfi", "-i", "sine=frequency=440",
                    "-t", "60", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p",
                    "-c:a", "aac", "-b:a", "64k", "-f", "hls", "-hls_time", "1", "-hls_list_size", "0",
                    "-hls_playlist_type", "vod", os.path.join(directory, "index.m3u8")], check=True)


def serve(directory):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def mpv_first_frame_ms(url):
    start = time.monotonic()
    proc = subprocess.Popen(mpv_common + [url], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
    try:
        for line in proc.stdout:
            if "first video frame after restart shown" in line:
                return (time.monotonic() - start) * 1000
        raise RuntimeError("mpv showed no frame")
    finally:
        proc.terminate()
        proc.wait(10)


def telvora_zaps_ms(url, count):
    out = subprocess.run([player_bench, "zap", str(count), url], capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise RuntimeError(out.stderr)
    return [float(line.split()[1]) for line in out.stdout.splitlines() if line.startswith("zap ")]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def playing_cost(command, settle=5.0, window=15.0):
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        samples = []
        while time.monotonic() - t0 < window:
            time.sleep(1.0)
            samples.append(rss_mb(proc.pid))
        cpu = (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
        return cpu, statistics.median(samples)
    finally:
        proc.terminate()
        proc.wait(10)


def summary(values):
    return f"median {statistics.median(values):6.1f} ms  min {min(values):6.1f}  max {max(values):6.1f}  (n={len(values)})"


with tempfile.TemporaryDirectory() as tmp:
    make_stream(tmp)
    server = serve(tmp)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.m3u8"

    mpv_first_frame_ms(url)  # warm-up: page cache, shader cache
    mpv_ms, telvora_ms = [], []
    for _ in range(3):
        for _ in range(max(1, runs // 3)):
            mpv_ms.append(mpv_first_frame_ms(url))
        telvora_ms += telvora_zaps_ms(url, max(1, runs // 3))

    print("Zapping: navigate -> first frame (Telvora) vs process start -> first frame (mpv)")
    print(f"  telvora {summary(telvora_ms)}")
    print(f"  mpv     {summary(mpv_ms)}")
    aim = 250 + 1.2 * statistics.median(mpv_ms)
    print(f"  aim: <= 250 ms + 1.2 x mpv = {aim:.0f} ms -> {'met' if statistics.median(telvora_ms) <= aim else 'missed'}")

    t_cpu, t_rss = playing_cost([player_bench, "play", "25", url])
    m_cpu, m_rss = playing_cost(mpv_common + [url])
    print("Playing 640x360 @ 25 fps in a 1280x720 window (CPU in cores, RSS median)")
    print(f"  telvora cpu {t_cpu:.2f}  rss {t_rss:.0f} MB")
    print(f"  mpv     cpu {m_cpu:.2f}  rss {m_rss:.0f} MB")
    print(f"  cpu ratio telvora/mpv: {t_cpu / m_cpu:.2f} (aim <= 1.15)")
    out = subprocess.run([player_bench, "cycle", "50", url], capture_output=True, text=True, timeout=600)
    rss = [line.split() for line in out.stdout.splitlines() if line.startswith("rss ")]
    print("Open and close 50 times, RSS: " + ", ".join(
        f"{'after warm-up' if n == '0' else 'after ' + n} {float(mb):.0f} MB" for _, n, mb in rss))
    server.shutdown()
