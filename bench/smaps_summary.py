#!/usr/bin/env python3
"""Resident memory of a process by kind of mapping, from a copy of its
/proc/PID/smaps: the heap and anonymous maps, the graphics driver, Qt, the
libraries only libmpv brings, fonts, the program's own code and so on.
  smaps_summary.py SMAPS_FILE [SMAPS_FILE...]   one column per file
"""
import re
import sys

# First match wins; the patterns are matched against the mapping's path.
KINDS = [
    ("heap ([heap] and anonymous maps)", r"^$|^\[heap\]|^\[anon"),
    ("thread stacks", r"^\[stack"),
    ("Mesa: libLLVM", r"libLLVM"),
    ("Mesa: drivers, GL, X", r"_dri\.so|libGL|libEGL|libgbm|libglapi|libX|libxcb|libdrm|libxshmfence|libwayland"),
    ("Qt Quick, QML and Controls", r"libQt6(Quick|Qml)"),
    ("other Qt", r"libQt6|/qt6/plugins/"),
    ("fonts", r"\.(ttf|otf|pfb|woff2?|ttc)$|fontconfig"),
    ("the program's own code", r"/telvora$|libtelvora|/App$"),
    ("libmpv and FFmpeg", r"libmpv|libav|libsw|libpostproc"),
    ("C/C++ runtime", r"/libc\.so|libstdc\+\+|libm\.so|libgcc|ld-linux"),
    ("shared memory, caches, other files", r"^/(dev|memfd|SYSV|tmp|var|home|root|run)|\.cache|mesa_shader"),
    ("other libraries", r"\.so"),
    ("other", r"."),
]


def summary(path):
    totals = {kind: 0 for kind, _ in KINDS}
    total = 0
    name = ""
    with open(path) as f:
        for line in f:
            header = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if header:
                name = header.group(1).strip()
                continue
            rss = re.match(r"^Rss:\s+(\d+) kB", line)
            if rss:
                kb = int(rss.group(1))
                total += kb
                for kind, pattern in KINDS:
                    if re.search(pattern, name):
                        totals[kind] += kb
                        break
    return totals, total


def main():
    columns = [summary(p) for p in sys.argv[1:]]
    print("| Mapping | " + " | ".join(sys.argv[1:]) + " |")
    print("|---|" + "---|" * len(columns))
    for kind, _ in KINDS:
        print(f"| {kind} | " + " | ".join(f"{c[0][kind] / 1024:.1f} MB" for c in columns) + " |")
    print("| **all** | " + " | ".join(f"**{c[1] / 1024:.1f} MB**" for c in columns) + " |")


if __name__ == "__main__":
    main()
