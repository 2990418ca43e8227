# SPDX-License-Identifier: MIT
"""Running the programs on a display server and sampling them: start-up from exec to the window
mapped and painted, CPU time and the timerfd re-arms (one per beat served) through perf stat, peak
memory from VmHWM."""

import os
import select
import subprocess
import sys
import tempfile
import time

from Xlib import X, error as xerror
from Xlib.ext import xtest

from bench.performance import SETTLE_SECONDS, WAIT_SECONDS, Failure
from bench.performance.displays import Sway


class Program:
    def __init__(self, name, path, pressed, launcher=(), follows_scale=True):
        self.name = name
        self.path = path
        self.pressed = pressed
        # Whether the window grows with the screen's scale; one that does not keeps its pixels.
        self.follows_scale = follows_scale
        # What runs the program: wine for a Windows one, which then says where its client area lies
        # inside the X window, its whole frame.
        self.launcher = list(launcher)
        self.client_offset = (0, 0)
        self.cpu_seconds = []
        self.wineserver_cpu_seconds = []
        self.server_cpu_seconds = []
        self.peak_kib = []
        self.beats_per_second = []
        self.startup_seconds = []


def layout_of(program, layout):
    return layout if program.follows_scale else layout.scaled(1.0)


def start(program, server, layout):
    """Starts the program; returns the process, its window and the seconds to mapped and painted."""
    layout = layout_of(program, layout)
    environment = server.environment()
    if program.launcher:
        environment["RINGWAVE_PRINT_GEOMETRY"] = "1"
    began = time.monotonic()
    process = subprocess.Popen(program.launcher + [program.path], env=environment,
                               stdout=subprocess.PIPE if program.launcher else subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = began + WAIT_SECONDS
    try:
        if isinstance(server, Sway):
            return process, server.painted_window_of(process.pid, deadline, program.name), \
                time.monotonic() - began
        window = server.mapped_window_of(process.pid, deadline, unmanaged=bool(program.launcher))
        if program.launcher:
            program.client_offset = reported_client_offset(program, process, deadline, layout)
        # Unpainted, the window shows the black root beneath it.
        dx, dy = program.client_offset
        while any(server.pixel(window, x + dx, y + dy) == 0 for x, y in layout.painted_pixels):
            if time.monotonic() > deadline:
                raise Failure(f"{program.name}: the window was never painted")
            time.sleep(0.0005)
    except (Failure, xerror.XError, subprocess.CalledProcessError):
        process.kill()
        process.wait()
        raise
    return process, window, time.monotonic() - began


def reported_client_offset(program, process, deadline, layout):
    """Where the client area lies in the window, from the geometry line the program writes under
    Wine (platform/WindowGeometry.h), which the build's own parser reads."""
    line = b""
    while not line.endswith(b"\n"):
        if time.monotonic() > deadline or not select.select([process.stdout], [], [], 0.1)[0]:
            if time.monotonic() > deadline:
                raise Failure(f"{program.name} did not report its geometry")
            continue
        chunk = os.read(process.stdout.fileno(), 256)
        if not chunk:
            raise Failure(f"{program.name} ended before reporting its geometry")
        line += chunk
    try:
        geometry = layout.geometry(line.decode(errors="replace"))
    except Failure as failure:
        raise Failure(f"{program.name} reported {failure}") from failure
    window, client = geometry["window"], geometry["client"]
    return client["left"] - window["left"], client["top"] - window["top"]


def stop(program, process, window, server):
    server.close_window(window)
    try:
        code = process.wait(WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise Failure(f"{program.name} did not end when its window was closed")
    if process.stdout is not None:
        process.stdout.close()
    if code != 0:
        raise Failure(f"{program.name} ended with code {code}")
    server.forget(window)


def perf_counts(pid, events, seconds):
    """Counts the events of one process over the next seconds, with perf stat."""
    with tempfile.NamedTemporaryFile("r", suffix=".perf") as output:
        completed = subprocess.run(
            ["perf", "stat", "-x", ",", "-o", output.name, "-e", ",".join(events),
             "-p", str(pid), "--", "sleep", str(seconds)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if completed.returncode != 0:
            raise Failure("perf stat failed: " + completed.stderr.strip().splitlines()[-1])
        counts = {}
        for line in output.read().splitlines():
            fields = line.split(",")
            if len(fields) >= 3 and fields[2] in events:
                if fields[0].startswith("<"):
                    raise Failure(f"perf could not count {fields[2]}")
                counts[fields[2]] = float(fields[0])
    return counts


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise Failure("no VmHWM")


def task_clock_of(pid, seconds):
    """Starts perf counting the CPU time of one process for the next seconds."""
    return subprocess.Popen(
        ["perf", "stat", "-x", ",", "-e", "task-clock", "-p", str(pid), "--", "sleep",
         str(seconds)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def task_clock_seconds(perf):
    output = perf.communicate()[1]
    return next(float(line.split(",")[0]) for line in output.splitlines()
                if ",task-clock," in line) / 1000


def measure(program, server, seconds, layout):
    process, window, _ = start(program, server, layout)
    try:
        if program.pressed and isinstance(server, Sway):
            server.press(window)
        elif program.pressed:
            button_x, button_y = layout_of(program, layout).button_pixel
            server.click(window, button_x + program.client_offset[0],
                         button_y + program.client_offset[1])
            if program.launcher:
                # While the pointer rests on a themed button, Wine polls it for the hover effect,
                # X round trips that Windows does not make: the hand moves off.
                xtest.fake_input(server.connection, X.MotionNotify, x=0, y=0)
                server.connection.sync()
        time.sleep(SETTLE_SECONDS)
        # Wine's timers live in its server: there is no timerfd re-arm a beat to count.
        events = ["task-clock"] if program.launcher else [
            "task-clock", "syscalls:sys_enter_timerfd_settime"]
        wineserver = os.environ.get("RINGWAVE_WINESERVER_PID") if program.launcher else None
        with task_clock_of(server.process.pid, seconds) as server_perf:
            wineserver_perf = task_clock_of(int(wineserver), seconds) if wineserver else None
            counts = perf_counts(process.pid, events, seconds)
            program.server_cpu_seconds.append(task_clock_seconds(server_perf))
            if wineserver_perf is not None:
                program.wineserver_cpu_seconds.append(task_clock_seconds(wineserver_perf))
        program.cpu_seconds.append(counts["task-clock"] / 1000)
        if "syscalls:sys_enter_timerfd_settime" in counts:
            program.beats_per_second.append(
                counts["syscalls:sys_enter_timerfd_settime"] / seconds)
        program.peak_kib.append(peak_kib(process.pid))
    finally:
        stop(program, process, window, server)


def measure_all(programs, server, arguments, layout):
    """Each program's start-up, then its figures over the duration, round by round, each round
    in another order."""
    for _ in range(arguments.startups):
        for program in programs:
            process, window, seconds = start(program, server, layout)
            program.startup_seconds.append(seconds)
            stop(program, process, window, server)
    for round_number in range(arguments.rounds):
        # Each round begins one program further on: under Wine the program measured right after
        # another pays some of that one's ending, and no program should always be the one.
        first = round_number % len(programs)
        for program in programs[first:] + programs[:first]:
            print(f"round {round_number + 1}: {program.name}", file=sys.stderr, flush=True)
            measure(program, server, arguments.duration, layout)


def check_built(programs):
    for program in programs:
        if not os.access(program.path, os.X_OK):
            raise Failure(f"{program.path} is not built")
