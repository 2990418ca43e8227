# SPDX-License-Identifier: MIT
"""ringwave.exe under Wine: measured against bench/windows_floor_main.cpp, the same floor over the
Windows API, both cross-built (tests/windows/cross-build) and run with a prefix and wineserver of
their own (tests/windows/wine-session); beside each program's CPU time and the X server's it counts
the wineserver's, and beats are not counted. Form1's layout comes from the measured build's host
half, host/bench/ringwave-layout (target ringwave-host-layout), built from the same source."""

import os
import subprocess
import sys

from bench.performance import ROOT, Failure
from bench.performance import linux
from bench.performance.displays import Xvfb
from bench.performance.report import report
from bench.performance.sampling import Program, check_built, measure_all

DEFAULT_BUILD = os.path.join(ROOT, "build-windows")
WINE_SESSION = os.path.join(ROOT, "tests", "windows", "wine-session")


def dpi_of(scale):
    """The screen DPI of a scale: 96 at 1, as Windows counts it."""
    return round(96 * scale)


def in_wine_session(arguments):
    """Runs the script again inside a Wine of its own, unless it already runs in one."""
    if "RINGWAVE_WINESERVER_PID" in os.environ:
        return
    if not arguments.no_build:
        subprocess.run([os.path.join(ROOT, "scripts", "setup.sh"), "--lists",
                        "program,windows,performance"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([os.path.join(ROOT, "tests", "windows", "cross-build"), ROOT,
                        arguments.build], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", arguments.build, "--target", "ringwave-host-layout"],
                       check=True, stdout=subprocess.DEVNULL)
    # A prefix for each DPI: setting another one in a prefix costs a restart of its wineserver.
    dpi = dpi_of(arguments.scale)
    prefix = os.path.join(arguments.build,
                          "wine-prefix-measure" + ("" if dpi == 96 else f"-dpi-{dpi}"))
    again = [sys.executable, os.path.abspath(sys.argv[0])] + sys.argv[1:]
    if "--no-build" not in again:
        again.append("--no-build")
    completed = subprocess.run([WINE_SESSION, prefix, "--dpi", str(dpi), "--"] + again)
    if completed.returncode == 77:
        raise Failure("Wine cannot run here (see the reason above)")
    sys.exit(completed.returncode)


def run(arguments):
    arguments.build = arguments.build or DEFAULT_BUILD
    in_wine_session(arguments)
    layout = linux.layout_of(os.path.join(arguments.build, "host"), dpi_of(arguments.scale) / 96)
    programs = [
        # The floor is not DPI aware: on a scaled screen it still has the form's own pixels.
        Program("floor", os.path.join(arguments.build, "ringwave_floor.exe"), False, ["wine"],
                follows_scale=False),
        Program("ringwave", os.path.join(arguments.build, "ringwave.exe"), True, ["wine"]),
    ]
    if arguments.before:
        programs.append(Program("ringwave before", os.path.join(arguments.before, "build-windows",
                                                                   "ringwave.exe"),
                                True, ["wine"]))
    check_built(programs)
    server = Xvfb(arguments.scale)
    try:
        # Wine's services and desktop start with its first process and stay: started now, on this
        # display, they are not counted in any program's start-up.
        subprocess.run(["wine", "wineboot"], env=dict(os.environ, DISPLAY=server.name),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        measure_all(programs, server, arguments, layout)
    finally:
        server.close()
    report(programs, arguments, server.server_name, layout.beats_per_second)
