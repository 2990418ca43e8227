# SPDX-License-Identifier: MIT
"""The Qt program on X11: ringwave against the floor and the full repaint, on a private Xvfb,
ringwave pressed through XTest, the X server's CPU time beside each program's."""

import os
import subprocess

from bench.performance import ROOT
from bench.performance.displays import Xvfb
from bench.performance.layout import read_layout
from bench.performance.report import report
from bench.performance.sampling import Program, check_built, measure_all

DEFAULT_BUILD = os.path.join(ROOT, "build")
# What the measurement runs, besides the program: the baselines and Form1's layout.
TARGETS = ("ringwave", "ringwave_floor", "ringwave_full_repaint", "ringwave-layout",
           "ringwave_xcb_limit")


def build(arguments, lists):
    """Installs the lists and builds what is measured. The default preset builds in build/; any
    other build directory is built as it is set up."""
    setup = [os.path.join(ROOT, "scripts", "setup.sh"), "--lists", ",".join(("program",) + lists)]
    if os.path.abspath(arguments.build) == DEFAULT_BUILD:
        setup.append("default")
    subprocess.run(setup, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", arguments.build, "--target", *TARGETS], check=True,
                   stdout=subprocess.DEVNULL)


def layout_of(build_directory, scale=1.0):
    return read_layout(os.path.join(build_directory, "bench", "ringwave-layout")).scaled(scale)


def programs_of(build_directory, before=None, xcb_limit=False):
    """The floor first, ringwave, the full repaint; ringwave as another source tree (BEFORE) built
    it in its build/ beside it, and on X11 at scale 1 the raw xcb limit (bench/xcb_limit_main.cpp)."""
    programs = [
        Program("floor", os.path.join(build_directory, "bench", "ringwave_floor"), False),
        Program("ringwave", os.path.join(build_directory, "ringwave"), True),
    ]
    if before:
        programs.append(Program("ringwave before", os.path.join(before, "build", "ringwave"),
                                True))
    programs.append(Program("full repaint",
                            os.path.join(build_directory, "bench", "ringwave_full_repaint"), False))
    if xcb_limit:
        programs.append(Program("xcb limit",
                                os.path.join(build_directory, "bench", "ringwave_xcb_limit"),
                                False))
    return programs


def measure_on(server_type, arguments, lists, scale, xcb_limit=False):
    """Builds unless told not to, then measures the programs on a server of the type, whose screen
    has SCALE device pixels to a pixel of the form's."""
    arguments.build = arguments.build or DEFAULT_BUILD
    if not arguments.no_build:
        build(arguments, lists)
    layout = layout_of(arguments.build, scale)
    programs = programs_of(arguments.build, arguments.before, xcb_limit)
    check_built(programs)
    server = server_type(layout)
    try:
        measure_all(programs, server, arguments, layout)
    finally:
        server.close()
    report(programs, arguments, server.server_name, layout.beats_per_second)


def run(arguments):
    # Every program measured, the baselines too, on the same scaled screen.
    if arguments.scale != 1:
        os.environ["QT_SCALE_FACTOR"] = f"{arguments.scale:g}"
    measure_on(lambda layout: Xvfb(arguments.scale), arguments, ("performance",), arguments.scale,
               xcb_limit=arguments.scale == 1)
