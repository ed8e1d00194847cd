#!/usr/bin/env python3
"""A player page against what it is compared with, on one local HLS stream
(640x360, 25 fps, 1-second segments) served from 127.0.0.1, in one run.
PAGE chooses the page and its comparisons:

engine: the engine player page (libmpv) against the mpv command line.
1. Zapping time: Telvora from PlayerScreenFactory.navigate to the first drawn
   video frame (in one process, as a viewer zaps), beside mpv from process
   start to its "first video frame shown", alternately in the same run.
2. Playing: CPU (share of one core) and RSS while the stream plays, beside
   `mpv --vo=gpu --gpu-sw=yes` in a window of the same size (1280x720).
3. Memory over 50 openings and closings of the page (each until its first
   frame): resident memory after every tenth.

standard: the standard player page (Qt Multimedia over GStreamer) beside the
engine player page and a bare GStreamer pipeline.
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

switch: changing channel on a player page, in alternate rounds: on the
   engine page, Page Down on a page that plays -> the next channel's first
   drawn frame, and opening the page fresh (PlayerScreenFactory.navigate, as
   from the home page) -> its first frame; libmpv alone in a running process,
   in its own 1280x720 window (build/bench/bare_mpv_loadfile): `loadfile` ->
   "first video frame after restart shown", and its mpv_terminate_destroy
   while playing (what a page's release of its player waits for); and the
   same two measures on the standard page (its first frame handed to the
   video view). The next channel is the same stream under a second address.
   Aim: an engine page switch costs at most 1.2 x libmpv's own loadfile ->
   first frame.

All drive BUILD_DIR/bench/player_bench. RUNS defaults to 9 for engine and
switch and 6 for standard; ROUNDS (standard only) to 3.

Usage (under an X display, e.g. xvfb-run -a -s "-screen 0 1280x800x24"):
    bench/player_bench.py engine BUILD_DIR [RUNS]
    bench/player_bench.py standard BUILD_DIR [RUNS] [ROUNDS]
    bench/player_bench.py switch BUILD_DIR [RUNS]
"""
import functools, http.server, os, statistics, subprocess, sys, tempfile, threading, time

if len(sys.argv) < 2 or sys.argv[1] not in ("engine", "standard", "switch"):
    sys.exit(__doc__)
page = sys.argv[1]
build = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build")
runs = int(sys.argv[3]) if len(sys.argv) > 3 else (9 if page == "engine" else 6)
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
ticks = os.sysconf("SC_CLK_TCK")

player_bench = os.path.join(build, "bench", "player_bench")
bare_mpv = os.path.join(build, "bench", "bare_mpv_loadfile")
minimal_window = os.path.join(build, "bench", "minimal_video_window")
mpv_common = ["mpv", "--no-config", "--vo=gpu", "--gpu-sw=yes", "--ao=null", "--geometry=1280x720",
              "--force-window=yes", "--msg-level=all=warn,cplayer=v"]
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
    program asked to count them the CPU milliseconds per rendered frame (else None)."""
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


def zaps_ms(kind, url, count):
    out = subprocess.run([player_bench, kind, "zap", str(count), url], capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise RuntimeError(out.stderr)
    return [float(line.split()[1]) for line in out.stdout.splitlines() if line.startswith("zap ")]


def summary(values):
    return f"median {statistics.median(values):6.1f} ms  min {min(values):6.1f}  max {max(values):6.1f}  (n={len(values)})"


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


def engine_against_mpv(url):
    mpv_first_frame_ms(url)  # warm-up: page cache, shader cache
    mpv_ms, telvora_ms = [], []
    for _ in range(3):
        for _ in range(max(1, runs // 3)):
            mpv_ms.append(mpv_first_frame_ms(url))
        telvora_ms += zaps_ms("engine", url, max(1, runs // 3))

    print("Zapping: navigate -> first frame (Telvora) vs process start -> first frame (mpv)")
    print(f"  telvora {summary(telvora_ms)}")
    print(f"  mpv     {summary(mpv_ms)}")
    aim = 250 + 1.2 * statistics.median(mpv_ms)
    print(f"  aim: <= 250 ms + 1.2 x mpv = {aim:.0f} ms -> {'met' if statistics.median(telvora_ms) <= aim else 'missed'}")

    t_cpu, t_rss, _ = playing_cost([player_bench, "engine", "play", "25", url])
    m_cpu, m_rss, _ = playing_cost(mpv_common + [url])
    print("Playing 640x360 @ 25 fps in a 1280x720 window (CPU in cores, RSS median)")
    print(f"  telvora cpu {t_cpu:.2f}  rss {t_rss:.0f} MB")
    print(f"  mpv     cpu {m_cpu:.2f}  rss {m_rss:.0f} MB")
    print(f"  cpu ratio telvora/mpv: {t_cpu / m_cpu:.2f} (aim <= 1.15)")
    out = subprocess.run([player_bench, "engine", "cycle", "50", url], capture_output=True, text=True, timeout=600)
    rss = [line.split() for line in out.stdout.splitlines() if line.startswith("rss ")]
    print("Open and close 50 times, RSS: " + ", ".join(
        f"{'after warm-up' if n == '0' else 'after ' + n} {float(mb):.0f} MB" for _, n, mb in rss))


def standard_against_engine_and_gstreamer(url):
    standard_ms, engine_ms = [], []
    for _ in range(2):
        standard_ms += zaps_ms("standard", url, max(1, runs // 2))
        engine_ms += zaps_ms("engine", url, max(1, runs // 2))
    print("First frame: push of the page -> first video frame")
    print(f"  standard page {summary(standard_ms)}")
    print(f"  engine page   {summary(engine_ms)}")
    ratio = statistics.median(standard_ms) / statistics.median(engine_ms)
    print(f"  ratio standard/engine: {ratio:.2f} (aim <= 1.5); load average {os.getloadavg()[0]:.1f}")

    commands = {
        "standard page": dict(command=[player_bench, "standard", "play", "25", url], counts_frames=True),
        "engine page": dict(command=[player_bench, "engine", "play", "25", url], counts_frames=True),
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


def timings(command, *kinds):
    """Each kind's times in ms from a program that prints "KIND MS" lines."""
    out = subprocess.run(command, capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise RuntimeError(f"{command[0]}: {out.stderr}")
    lines = [line.split() for line in out.stdout.splitlines()]
    return [[float(ms) for kind, ms in lines if kind == wanted] for wanted in kinds]


def switch_against_open_and_libmpv(url, next_url):
    kinds = ("switch", "open")
    page_ms = {page: {kind: [] for kind in kinds} for page in ("engine", "standard")}
    bare_ms, terminate_ms = [], []
    per_round = max(1, runs // 3)
    for _ in range(3):
        for page in page_ms:
            measured = timings([player_bench, page, "switch", str(per_round), url, next_url], *kinds)
            for kind, values in zip(kinds, measured):
                page_ms[page][kind] += values
        loads, terminations = timings([bare_mpv, str(per_round), url, next_url], "loadfile", "terminate")
        bare_ms += loads
        terminate_ms += terminations
    engine, standard = page_ms["engine"], page_ms["standard"]
    print("Changing channel, 1280x720 window")
    print(f"  engine page: Page Down -> next channel's first frame    {summary(engine['switch'])}")
    print(f"  engine page: opened fresh -> first frame                {summary(engine['open'])}")
    print(f"  libmpv alone: loadfile -> first frame                   {summary(bare_ms)}")
    print(f"  libmpv alone: terminate_destroy, playing                {summary(terminate_ms)}")
    print(f"  standard page: Page Down -> next channel's first frame  {summary(standard['switch'])}")
    print(f"  standard page: opened fresh -> first frame              {summary(standard['open'])}")
    ratio = statistics.median(engine["switch"]) / statistics.median(bare_ms)
    print(f"  aim: engine page switch <= 1.2 x libmpv -> {ratio:.2f} x, {'met' if ratio <= 1.2 else 'missed'}; "
          f"load average {os.getloadavg()[0]:.1f}")


with tempfile.TemporaryDirectory() as tmp:
    make_stream(tmp)
    os.symlink(".", os.path.join(tmp, "next"))  # the same stream under a second address
    server = serve(tmp)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.m3u8"
    if page == "engine":
        engine_against_mpv(url)
    elif page == "switch":
        switch_against_open_and_libmpv(url, f"http://127.0.0.1:{server.server_address[1]}/next/index.m3u8")
    else:
        standard_against_engine_and_gstreamer(url)
    server.shutdown()
