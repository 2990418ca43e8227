# SPDX-License-Identifier: MIT
"""scripts/measure-performance in parts: the display servers (displays), running and sampling the
programs (sampling), one module per platform with a run(arguments) entry (linux, wayland, windows),
the figures (report), and Form1's geometry and the beat rate as the build has them (layout)."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SETTLE_SECONDS = 1.0
WAIT_SECONDS = 10.0


class Failure(Exception):
    pass
