#!/usr/bin/python3
"""One channel played for a long time on a player page, resident memory and
CPU sampled each minute.

The channel is a live HLS stream that never ends: ffmpeg encodes a test
pattern and a tone in real time (-re) into a sliding window of six 2-second
segments, and this script serves the folder on 127.0.0.1. The player is
`BUILD_DIR/bench/player_endurance play PAGE MINUTES URL` (the page in a
1280x720 window, audio to nowhere), which prints one line a minute.

Prints a Markdown table (minute, RSS, CPU of the player in cores, frames drawn
in that minute, CPU milliseconds per frame drawn, malloc's held memory,
threads, load average) and a summary: the RSS and CPU of the first and the
last five minutes, and the RSS trend from minute 5 on (least squares, MB per
hour). On a shared machine the player may draw fewer frames than the stream
has; the CPU per frame drawn is the figure that such load changes least.

Usage (under an X display, e.g. xvfb-run -a -s "-screen 0 1280x800x24"):
    bench/long_play.py BUILD_DIR [--page engine|standard] [--minutes 30] [--size 320x180]
"""
import argparse, functools, glob, http.server, os, statistics, subprocess, sys, tempfile, threading, time


def serve(directory):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def handle_error(self, request, client_address):
            pass  # a player closing a connection mid-segment

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def live_stream(directory, size):
    return subprocess.Popen(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-re",
         "-f", "lavfi", "-i", f"testsrc=size={size}:rate=25",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050",
         "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-pix_fmt", "yuv420p",
         "-c:a", "aac", "-b:a", "32k",
         "-f", "hls", "-hls_time", "2", "-hls_list_size", "6",
         "-hls_flags", "delete_segments+omit_endlist",
         os.path.join(directory, "index.m3u8")],
        stdin=subprocess.DEVNULL)


def slope_per_hour(values):
    if len(values) < 2:
        return 0.0
    xs = range(len(values))
    mx, my = statistics.mean(xs), statistics.mean(values)
    den = sum((x - mx) ** 2 for x in xs)
    return 60 * sum((x - mx) * (y - my) for x, y in zip(xs, values)) / den if den else 0.0


def main():
    options = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    options.add_argument("build")
    options.add_argument("--page", choices=["engine", "standard"], default="engine")
    options.add_argument("--minutes", type=int, default=30)
    options.add_argument("--size", default="320x180", help="video size of the stream (default 320x180)")
    args = options.parse_args()
    program = os.path.join(os.path.abspath(args.build), "bench", "player_endurance")

    with tempfile.TemporaryDirectory() as folder:
        encoder = live_stream(folder, args.size)
        try:
            deadline = time.monotonic() + 30
            while len(glob.glob(os.path.join(folder, "*.ts"))) < 3:
                if time.monotonic() > deadline or encoder.poll() is not None:
                    sys.exit("long_play: ffmpeg made no stream")
                time.sleep(0.5)
            server = serve(folder)
            url = f"http://127.0.0.1:{server.server_address[1]}/index.m3u8"
            print(f"{args.page} page, {args.minutes} minutes of {url} ({args.size}, 25 fps, live, 2-second segments)")
            print(time.strftime("started %Y-%m-%d %H:%M UTC", time.gmtime()))
            print()
            print("| minute | RSS MB | CPU cores | frames | CPU ms per frame | malloc held MB | threads | load average |")
            print("|---|---|---|---|---|---|---|---|")
            rows = []
            player = subprocess.Popen([program, "play", args.page, str(args.minutes), url],
                                      stdout=subprocess.PIPE, text=True, bufsize=1)
            for line in player.stdout:
                words = line.split()
                if not words or words[0] != "minute":
                    continue
                fields = dict(zip(words[2::2], words[3::2]))
                load = open("/proc/loadavg").read().split()[0]
                if words[1] == "0":
                    print(f"| 0 (picture shown) | {fields['rss']} | | | | | | {load} |", flush=True)
                    continue
                rows.append((int(words[1]), float(fields["rss"]), float(fields["cpu"]), int(fields["frames"])))
                per_frame = float(fields["cpu"]) * 60000 / max(1, int(fields["frames"]))
                print(f"| {words[1]} | {fields['rss']} | {fields['cpu']} | {fields['frames']}"
                      f"{'' if fields['view'] == 'playing' else ' (stopped)'} | {per_frame:.1f} | {fields['malloc-held']}"
                      f" | {fields['threads']} | {load} |", flush=True)
            if player.wait() != 0 or len(rows) < args.minutes:
                sys.exit(f"long_play: the player stopped after {len(rows)} minutes (status {player.returncode})")
            server.shutdown()
        finally:
            encoder.terminate()
            encoder.wait(10)

    rss = [r[1] for r in rows]
    cpu = [r[2] for r in rows]
    head, tail = slice(0, 5), slice(-5, None)
    print()
    print(f"RSS: first five minutes median {statistics.median(rss[head]):.1f} MB, last five {statistics.median(rss[tail]):.1f} MB, "
          f"most {max(rss):.1f} MB; trend from minute 5 on {slope_per_hour(rss[4:]):+.1f} MB per hour")
    per_frame = [r[2] * 60000 / max(1, r[3]) for r in rows]
    print(f"CPU: first five minutes median {statistics.median(cpu[head]):.3f} cores, last five {statistics.median(cpu[tail]):.3f}; "
          f"per frame drawn {statistics.median(per_frame[head]):.1f} and {statistics.median(per_frame[tail]):.1f} ms; "
          f"frames per minute {min(r[3] for r in rows)} to {max(r[3] for r in rows)}")


if __name__ == "__main__":
    main()
