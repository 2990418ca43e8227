#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints how many beats a second ringwave-capture renders for --png of 100,000 beats, against two
baselines measured in the same run: the tool with no output at all, and the bare fill of a full
turn's rectangles (from ringwave-bench). Then the same for --video of a full turn and of ten turns
into each format, against the same run with no output, with the size of each file. A full turn's
length comes from the build (bench/ringwave-layout).
Usage: scripts/capture-speed.py [build-dir]"""

import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from bench.performance import Failure  # noqa: E402
from bench.performance.layout import read_layout  # noqa: E402

BEATS = 100_000
TRIES = 5
VIDEO_TURNS = (1, 10)
VIDEO_FORMATS = ("mp4", "webm", "mkv", "apng")
# The encodes are long, and the lead of one try over another small.
VIDEO_TRIES = 2

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
tool = os.path.join(build, "tools", "capture", "ringwave-capture")
bench = os.path.join(build, "bench", "ringwave-bench")
try:
    FULL_TURN = read_layout(os.path.join(build, "bench", "ringwave-layout")).beats_in_a_turn
except Failure as failure:
    sys.exit(f"capture-speed.py: {failure}")


def seconds(arguments):
    start = time.perf_counter()
    subprocess.run([tool, *arguments], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def bare_fill_beats_per_second(report):
    subprocess.run([bench, "--benchmark_filter=BareFill", "--benchmark_repetitions=1",
                    "--benchmark_min_time=0.3", f"--benchmark_out={report}"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as file:
        return json.load(file)["benchmarks"][0]["items_per_second"]


with tempfile.TemporaryDirectory() as scratch:
    # The three take turns, and each keeps its best: other work on the machine only ever adds
    # time, and so weighs on all three alike.
    with_png = ["--beats", str(BEATS), "--png", os.path.join(scratch, "board.png")]
    without_output = ["--beats", str(BEATS)]
    png = bare_run = float("inf")
    fill = 0.0
    for _ in range(TRIES):
        png = min(png, seconds(with_png))
        bare_run = min(bare_run, seconds(without_output))
        fill = max(fill, bare_fill_beats_per_second(os.path.join(scratch, "bench.json")))

png_rate = BEATS / png
print(f"ringwave-capture --beats {BEATS} --png: {png:.3f} s, {png_rate:,.0f} beats/s")
print(f"  baseline, the same run with no output: {BEATS / bare_run:,.0f} beats/s"
      f" (--png takes {png / bare_run:.2f} times as long)")
print(f"  baseline, bare fill of a full turn's rectangles: {fill:,.0f} beats/s"
      f" (the tool takes {fill / png_rate:.2f} times as long)")


def video_figures(scratch):
    """Per turns: the best time with no output, then per format the best time and the file size."""
    figures = {}
    for turns in VIDEO_TURNS:
        beats = ["--beats", str(FULL_TURN * turns)]
        bare = float("inf")
        formats = {name: float("inf") for name in VIDEO_FORMATS}
        sizes = {}
        for _ in range(VIDEO_TRIES):
            for name in VIDEO_FORMATS:
                bare = min(bare, seconds(beats))
                path = os.path.join(scratch, f"run.{name}")
                formats[name] = min(formats[name], seconds([*beats, "--video", path]))
                sizes[name] = os.path.getsize(path)
        figures[turns] = (bare, formats, sizes)
    return figures


with tempfile.TemporaryDirectory() as scratch:
    videos = video_figures(scratch)

print(f"\nringwave-capture --video, best of {VIDEO_TRIES}, against the same run with no output:")
print(f"{'beats':>6} {'format':>6} {'seconds':>8} {'beats/s':>8} {'x no output':>12} {'bytes':>11}")
for turns, (bare, formats, sizes) in videos.items():
    beats = FULL_TURN * turns
    print(f"{beats:>6} {'none':>6} {bare:>8.3f} {beats / bare:>8,.0f} {1:>12.2f} {'':>11}")
    for name in VIDEO_FORMATS:
        took = formats[name]
        print(f"{beats:>6} {name:>6} {took:>8.3f} {beats / took:>8,.0f} {took / bare:>12.1f}"
              f" {sizes[name]:>11,}")

# Per beat, from the difference between the shortest and the longest runs, so that start-up drops
# out: what the board costs beside what each format's frame costs.
first, last = VIDEO_TURNS[0], VIDEO_TURNS[-1]
more_beats = FULL_TURN * (last - first)
run_per_beat = (videos[last][0] - videos[first][0]) / more_beats
per_frame = ", ".join(
    f"{name} {1e6 * (videos[last][1][name] - videos[first][1][name]) / more_beats:.0f} us"
    for name in VIDEO_FORMATS)
print(f"Per beat, the run with no output takes {1e6 * run_per_beat:.1f} us; with a frame:"
      f" {per_frame}.")
