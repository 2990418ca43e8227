# SPDX-License-Identifier: MIT
"""The Qt program on Wayland: the same three programs on Qt's Wayland platform under a private
headless sway (software rendering), ringwave pressed with wtype's Space, the compositor's CPU time
in the X server's place; start-up is found by screenshots, to about 25 ms."""

from bench.performance.displays import Sway
from bench.performance.linux import measure_on


def run(arguments):
    measure_on(Sway, arguments, ("performance", "wayland"))
