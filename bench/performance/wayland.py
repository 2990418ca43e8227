# SPDX-License-Identifier: MIT
"""The Qt program on Wayland: the same three programs on Qt's Wayland platform under a private
headless sway (software rendering), ringwave pressed with wtype's Space, the compositor's CPU time
in the X server's place; start-up is found by screenshots, to about 25 ms. --scale sets
QT_SCALE_FACTOR for every program, --output-scale the scale of sway's output."""

import os

from bench.performance.displays import Sway
from bench.performance.linux import measure_on


def run(arguments):
    if arguments.scale != 1:
        os.environ["QT_SCALE_FACTOR"] = f"{arguments.scale:g}"
    measure_on(lambda layout: Sway(layout, arguments.output_scale), arguments,
               ("performance", "wayland"), arguments.scale * arguments.output_scale)
