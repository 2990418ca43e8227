# SPDX-License-Identifier: MIT
"""Form1's geometry, the beat rate, the beats in a turn and the web page's window background, as the
program has them: printed by the build's bench/ringwave-layout from the program's own description
of Form1 and its board, never written again here."""

import json
import subprocess
from dataclasses import dataclass, replace

from bench.performance import Failure


@dataclass(frozen=True)
class Layout:
    form_left: int
    form_top: int
    client_width: int
    client_height: int
    paint_box: dict
    button: dict
    beats_per_second: int
    beats_in_a_turn: int
    # The form's background on the web page, as a CSS colour.
    window_colour: str
    # The bench/ringwave-layout that printed it, which also reads geometry lines.
    program: str = ""
    # Device pixels to one of the form's own on the screen measured on.
    scale: float = 1.0

    def scaled(self, scale):
        return replace(self, scale=scale)

    def geometry(self, line):
        """The window geometry of a geometry line (platform/WindowGeometry.h), read by the program's
        own parser: {"window": box, "client": box, "dpi": DPI}, each box by left, top, width and
        height."""
        try:
            read = subprocess.run([self.program, "--geometry", line.strip()], check=True,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            return json.loads(read.stdout)
        except (OSError, subprocess.CalledProcessError, ValueError) as failure:
            raise Failure(f"no geometry line but {line!r}") from failure

    def _device(self, x, y):
        return round(x * self.scale), round(y * self.scale)

    @property
    def button_pixel(self):
        """The middle of Button1, in the client area's device pixels."""
        return self._device(self.button["left"] + self.button["width"] // 2,
                            self.button["top"] + self.button["height"] // 2)

    @property
    def painted_pixels(self):
        """A pixel of the paint box, which may be a window of its own that paints after the rest, one
        of the strip right of it, and Button1's middle: all three differ from an unpainted window."""
        box = self.paint_box
        strip_left = box["left"] + box["width"]
        return (self._device(box["left"] + 10, box["top"] + 10),
                self._device((strip_left + self.client_width) // 2, self.client_height // 2),
                self.button_pixel)


def read_layout(program):
    """The layout that PROGRAM (a build's bench/ringwave-layout) prints."""
    try:
        printed = json.loads(subprocess.run([program], check=True, stdout=subprocess.PIPE).stdout)
    except (OSError, subprocess.CalledProcessError, ValueError) as failure:
        raise Failure(f"cannot read Form1's layout from {program}: {failure}") from failure
    form = printed["form"]
    return Layout(form["left"], form["top"], form["width"], form["height"], printed["paint_box"],
                  printed["button"], printed["beats_per_second"], printed["beats_in_a_turn"],
                  printed["window_colour"], program)
