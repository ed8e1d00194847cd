#!/usr/bin/env python3
"""Standard player page (Qt Multimedia over GStreamer) beside the engine player
page (libmpv) and a bare GStreamer pipeline, on one local HLS stream (640x360,
25 fps, 1-second segments) served from 127.0.0.1, in one run:

1. First frame: from the push of the page to the first video frame, for both
   pages, alternately.
2. Playing: CPU (share of one core, from /proc) and RSS while the stream
   plays in a 1280x720 window, in alternate rounds, medians: both pages; the
   smallest Qt Quick window playing the address (MediaPlayer + VideoOutput,
   build/bench/minimal_video_window), the floor of any Qt Multimedia page;
   `gst-launch-1.0 playbin` with the video sink it picks itself (under Xvfb
   glimagesink, drawing through the same software OpenGL), its window resized
   to 1280x720 with xdotool; and playbin scaling into an X image sink
   (`videoscale ! ximagesink`, a CPU copy with no OpenGL at all).
   For the Qt Quick programs also the CPU per rendered frame: the scene
   graph's frames are counted from its own log (QSG_RENDER_TIMING=1), so a
   loaded run that drops frames does not look cheaper than it is.

Usage (under an X display, e.g. xvfb-run -a -s "-screen 0 1280x800x24"):
    bench/standard_player_bench.py BUILD_DIR [RUNS] [ROUNDS]
"""
import functools, http.server, os, statistics, subprocess, sys, tempfile, threading, time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 6
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
ticks = os.sysconf("SC_CLK_TCK")

standard_bench = os.path.join(build, "bench", "standard_player_bench")
engine_bench = os.path.join(build, "bench", "player_bench")
minimal_window = os.path.join(build, "bench", "minimal_video_window")
gst = ["gst-launch-1.0", "-q", "playbin"]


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
    class Server(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            pass  # a player that closes mid-segment is not news
    server = Server(("127.0.0.1", 0), functools.partial(Quiet, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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


def rendered_frames(log):
    """Frames the Qt Quick scene graph has rendered so far, from its timing log."""
    log.flush()
    with open(log.name, errors="replace") as f:
        return sum("frame rendered" in line.lower() for line in f)


def playing_cost(command, settle=5.0, window=15.0, resize_title=None, counts_frames=False):
    """CPU in cores and median RSS while the command plays, and for a Qt Quick
    program the CPU milliseconds per rendered frame (else None)."""
    with tempfile.NamedTemporaryFile("w+", suffix=".log") as log:
        env = dict(os.environ, QSG_RENDER_TIMING="1") if counts_frames else None
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=log if counts_frames else subprocess.DEVNULL,
                                env=env)
        try:
            time.sleep(settle)
            if resize_title:  # a sink that opens its own window at the video's size
                subprocess.run(["xdotool", "search", "--sync", "--name", resize_title, "windowsize", "1280", "720"],
                               check=True, timeout=10)
                time.sleep(1.0)
            c0, t0 = cpu_seconds(proc.pid), time.monotonic()
            f0 = rendered_frames(log) if counts_frames else 0
            samples = []
            while time.monotonic() - t0 < window:
                time.sleep(1.0)
                samples.append(rss_mb(proc.pid))
            used = cpu_seconds(proc.pid) - c0
            cpu = used / (time.monotonic() - t0)
            frames = rendered_frames(log) - f0 if counts_frames else 0
            per_frame = used * 1000 / frames if frames else None
            return cpu, statistics.median(samples), per_frame
        finally:
            proc.terminate()
            proc.wait(10)


def zaps_ms(program, url, count):
    out = subprocess.run([program, "zap", str(count), url], capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise RuntimeError(out.stderr)
    return [float(line.split()[1]) for line in out.stdout.splitlines() if line.startswith("zap ")]


def summary(values):
    return f"median {statistics.median(values):6.1f} ms  min {min(values):6.1f}  max {max(values):6.1f}  (n={len(values)})"


with tempfile.TemporaryDirectory() as tmp:
    make_stream(tmp)
    server = serve(tmp)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.m3u8"

    standard_ms, engine_ms = [], []
    for _ in range(2):
        standard_ms += zaps_ms(standard_bench, url, max(1, runs // 2))
        engine_ms += zaps_ms(engine_bench, url, max(1, runs // 2))
    print("First frame: push of the page -> first video frame")
    print(f"  standard page {summary(standard_ms)}")
    print(f"  engine page   {summary(engine_ms)}")
    ratio = statistics.median(standard_ms) / statistics.median(engine_ms)
    print(f"  ratio standard/engine: {ratio:.2f} (aim <= 1.5); load average {os.getloadavg()[0]:.1f}")

    commands = {
        "standard page": dict(command=[standard_bench, "play", "25", url], counts_frames=True),
        "engine page": dict(command=[engine_bench, "play", "25", url], counts_frames=True),
        "minimal Qt window": dict(command=[minimal_window, url], counts_frames=True),
        "playbin (own sink)": dict(command=gst + [f"uri={url}"], resize_title="OpenGL renderer"),
        "playbin ximagesink": dict(command=gst + [f"uri={url}", "audio-sink=fakesink",
                                                  "video-sink=videoscale ! video/x-raw,width=1280,height=720 ! ximagesink"]),
    }
    costs = {name: [] for name in commands}
    for _ in range(rounds):
        for name, how in commands.items():
            costs[name].append(playing_cost(**how))
    print(f"Playing 640x360 @ 25 fps in a 1280x720 window, {rounds} alternate rounds "
          f"(CPU in cores: median, min to max; RSS median); load average {os.getloadavg()[0]:.1f}")
    median_cpu = {}
    for name, values in costs.items():
        cpus = [cpu for cpu, _, _ in values]
        median_cpu[name] = statistics.median(cpus)
        per_frame = [ms for _, _, ms in values if ms is not None]
        print(f"  {name:20s} cpu {median_cpu[name]:.2f} ({min(cpus):.2f} to {max(cpus):.2f})"
              f"  rss {statistics.median(rss for _, rss, _ in values):.0f} MB"
              + (f"  per rendered frame {statistics.median(per_frame):.1f} ms ({min(per_frame):.1f} to {max(per_frame):.1f})"
                 if per_frame else ""))
    print(f"  cpu ratio standard page / playbin with its own sink: "
          f"{median_cpu['standard page'] / median_cpu['playbin (own sink)']:.2f} (aim <= 1.15)")
    print(f"  cpu ratio standard page / minimal Qt window: "
          f"{median_cpu['standard page'] / median_cpu['minimal Qt window']:.2f}")
    server.shutdown()
