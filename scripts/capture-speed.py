#!/usr/bin/python3
"""Prints how many beats a second ringwave-capture renders for --png of 100,000 beats, against two
baselines measured in the same run: the tool with no output at all, and the bare fill of a full
turn's rectangles (from ringwave-bench). Usage: scripts/capture-speed.py [build-dir]"""

import json
import os
import subprocess
import sys
import tempfile
import time

BEATS = 100_000
TRIES = 5

build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
tool = os.path.join(build, "tools", "capture", "ringwave-capture")
bench = os.path.join(build, "bench", "ringwave-bench")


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
