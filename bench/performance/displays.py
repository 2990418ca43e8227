# SPDX-License-Identifier: MIT
"""The display servers the programs are measured on, each a private one of this run's own: an Xvfb,
reached through Xlib and XTest, and a headless sway, reached through swaymsg, grim and wtype."""

import json
import os
import re
import select
import shutil
import subprocess
import tempfile
import time

from Xlib import X, display as xdisplay, error as xerror, protocol
from Xlib.ext import xtest

from bench.performance import WAIT_SECONDS, Failure


class Xvfb:
    """A private X server on a display number that it picks itself, with a screen large enough for
    the window at its place at the scale."""

    server_name = "X server"

    def __init__(self, scale=1.0):
        read_end, write_end = os.pipe()
        screen = "1920x1080x24" if scale <= 1 else "2800x1400x24"
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
             "-nolisten", "tcp", "-br"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_SECONDS
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if select.select([read_end], [], [], 0.1)[0]:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.endswith(b"\n"):
            self.process.kill()
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.connection = xdisplay.Display(self.name)
        self.root = self.connection.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.connection.sync()

    def close(self):
        self.connection.close()
        self.process.terminate()
        self.process.wait()

    def environment(self):
        return dict(os.environ, DISPLAY=self.name)

    def forget(self, window):
        """Lets the server forget the window before the next one maps."""
        self.connection.sync()
        while self.connection.pending_events():
            self.connection.next_event()

    def mapped_window_of(self, pid, deadline, unmanaged=False):
        """The first top-level window that the process maps, known by its _NET_WM_PID. Wine's
        windows are unmanaged ones, override-redirect, when no window manager runs."""
        pid_atom = self.connection.intern_atom("_NET_WM_PID")
        while time.monotonic() < deadline:
            if not self.connection.pending_events():
                select.select([self.connection.fileno()], [], [], 0.01)
                continue
            event = self.connection.next_event()
            if event.type != X.MapNotify or (event.override and not unmanaged):
                continue
            try:
                owner = event.window.get_full_property(pid_atom, X.AnyPropertyType)
            except xerror.BadWindow:
                continue
            if owner is not None and owner.value[0] == pid:
                return event.window
        raise Failure("no window was mapped")

    def pixel(self, window, x, y):
        image = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        return int.from_bytes(image.data[:4], "little") & 0xFFFFFF

    def click(self, window, x, y):
        place = self.root.translate_coords(window, x, y)
        xtest.fake_input(self.connection, X.MotionNotify, x=place.x, y=place.y)
        xtest.fake_input(self.connection, X.ButtonPress, 1)
        xtest.fake_input(self.connection, X.ButtonRelease, 1)
        self.connection.sync()

    def close_window(self, window):
        protocols = self.connection.intern_atom("WM_PROTOCOLS")
        delete = self.connection.intern_atom("WM_DELETE_WINDOW")
        window.send_event(protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        self.connection.sync()


class Sway:
    """A private headless sway, started as nobody when this runs as root (sway refuses root)."""

    server_name = "compositor"
    BACKGROUND = (0x33, 0x66, 0x99)
    NOBODY = 65534

    def __init__(self, layout, output_scale=1.0):
        self.layout = layout
        for tool in ("sway", "swaymsg", "grim", "wtype"):
            if shutil.which(tool) is None:
                raise Failure(f"{tool} is not installed (scripts/setup.sh installs it)")
        self.scratch = tempfile.mkdtemp(prefix="ringwave-measure-")
        os.chmod(self.scratch, 0o755)
        as_root = os.geteuid() == 0
        self.runtime = os.path.join(self.scratch, "compositor-runtime")
        self.client_runtime = os.path.join(self.scratch, "client-runtime")
        for directory in (self.runtime, self.client_runtime):
            os.mkdir(directory, 0o700)
        if as_root:
            os.chown(self.runtime, self.NOBODY, self.NOBODY)
        config = os.path.join(self.scratch, "sway.config")
        with open(config, "w") as file:
            file.write("xwayland disable\ndefault_border none\ndefault_floating_border none\n"
                       f"output HEADLESS-1 resolution {round(1920 * output_scale)}x"
                       f"{round(1080 * output_scale)} position 0 0 "
                       f"scale {output_scale:g} bg #336699 solid_color\n"
                       "for_window [app_id=\"^ringwave\"] floating enable, "
                       f"move absolute position {layout.form_left} {layout.form_top}\n")
        os.chmod(config, 0o644)
        command = ["sway", "-c", config]
        if as_root:
            command = ["setpriv", f"--reuid={self.NOBODY}", f"--regid={self.NOBODY}",
                       "--clear-groups"] + command
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.scratch,
                       "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
                       "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        self.process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + WAIT_SECONDS
        self.socket = self.ipc = None
        while time.monotonic() < deadline and self.process.poll() is None:
            names = os.listdir(self.runtime)
            sockets = [name for name in names if name.startswith("wayland-")
                       and not name.endswith(".lock")]
            ipcs = [name for name in names if name.startswith("sway-ipc.")]
            if sockets and ipcs:
                self.socket = os.path.join(self.runtime, sockets[0])
                self.ipc = os.path.join(self.runtime, ipcs[0])
                break
            time.sleep(0.01)
        if self.socket is None:
            self.close()
            raise Failure("headless sway did not start")

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def environment(self):
        return dict(os.environ, WAYLAND_DISPLAY=self.socket, XDG_RUNTIME_DIR=self.client_runtime,
                    QT_QPA_PLATFORM="wayland", SWAYSOCK=self.ipc, DISPLAY="")

    def client(self, *command):
        return subprocess.run(command, env=self.environment(), check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    def window_box(self, pid):
        """The client area of the process's window on the output, or None while it has none."""
        def walk(node):
            if node.get("pid") == pid:
                rect, content = node["rect"], node["window_rect"]
                return (rect["x"] + content["x"], rect["y"] + content["y"],
                        content["width"], content["height"])
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None
        return walk(json.loads(self.client("swaymsg", "-r", "-t", "get_tree")))

    def pixels(self, box):
        x, y, width, height = box
        ppm = self.client("grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-")
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if header is None:
            raise Failure("grim gave no picture")
        return int(header.group(1)), ppm[header.end():]

    def painted_window_of(self, pid, deadline, name):
        while time.monotonic() < deadline:
            box = self.window_box(pid)
            if box is not None:
                width, data = self.pixels(box)
                background = bytes(self.BACKGROUND)
                if all(data[3 * (y * width + x):3 * (y * width + x) + 3] != background
                       for x, y in self.layout.painted_pixels):
                    return pid
            time.sleep(0.005)
        raise Failure(f"{name}: the window was never mapped and painted")

    def press(self, pid):
        self.client("wtype", "-s", "300", "-k", "space", "-s", "300")

    def close_window(self, pid):
        self.client("swaymsg", f"[pid={pid}] kill")

    def forget(self, pid):
        pass
