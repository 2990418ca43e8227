# SPDX-License-Identifier: MIT
"""The web figures of scripts/measure-performance: the site in headless Chromium against a floor.

The floor (bench/web-floor/index.html.in, written with the layout that the Linux build's
bench/ringwave-layout prints) is a page laid out as ringwave's whose button starts a timer
woken at the beat rate that repaints one 25 x 25 square of its canvas from JavaScript. Each page
runs in a Chromium of its own, started as the web tier's tests start it (tests/web/browser-driver),
and they take turns in the same run, each round beginning one page further on; --before TREE adds
the site that another source tree built in its build-web/. After a real click on Button1 and a
second to settle, the CPU time of all of the browser's processes (user and system, with that of
the children they have reaped) is counted for the duration, and apart that of the renderers and of
the GPU process (the display compositor); peak memory is the sum of the processes' VmHWM, beside
their PSS at the end. Start-up is the time from navigation to the first paint and the first
contentful paint, as the page's own Performance API has them, the median of several loads. The
site's bytes are given raw and gzipped.
"""

import gzip
import importlib.machinery
import os
import string
import statistics
import subprocess
import sys
import tempfile
import time

from bench.performance import ROOT, SETTLE_SECONDS, Failure
from bench.performance import linux

DEFAULT_BUILD = os.path.join(ROOT, "build-web")
FLOOR_TEMPLATE = os.path.join(ROOT, "bench", "web-floor", "index.html.in")
# A browser takes longer to start than a window.
WAIT_SECONDS = 30.0
TARGET_RATIO = 1.2
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def browser_driver():
    """The web tier's browser driver, whose Chromium this measures."""
    path = os.path.join(ROOT, "tests", "web", "browser-driver")
    return importlib.machinery.SourceFileLoader("browser_driver", path).load_module()


def descendants(root):
    """The pids of every process below root."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", encoding="ascii") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(name))
    found, waiting = [], [root]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child)
    return found


def process_kind(pid):
    """"renderer", "gpu-process" or another --type of a Chromium process; "browser" for the one
    without. Chromium writes its arguments into its title, one string with spaces."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as command:
            arguments = command.read().replace(b"\0", b" ").decode(errors="replace").split()
    except OSError:
        return "gone"
    for argument in arguments:
        if argument.startswith("--type="):
            return argument[len("--type="):]
    return "browser"


def cpu_seconds(pids):
    """User and system time of the processes and of the children they have reaped."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # utime, stime, cutime, cstime: fields 14 to 17 of stat, 12 to 15 after the name.
        total += sum(int(value) for value in fields[11:15])
    return total / CLOCK_TICKS


def memory_kib(pids, field):
    """The sum of a /proc status or smaps_rollup field over the processes, in KiB."""
    total = 0
    for pid in pids:
        source = "smaps_rollup" if field == "Pss" else "status"
        try:
            with open(f"/proc/{pid}/{source}", encoding="ascii") as text:
                for line in text:
                    if line.startswith(field + ":"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


class Page:
    def __init__(self, name, folder):
        self.name = name
        self.folder = folder
        self.cpu_seconds = []
        self.renderer_seconds = []
        self.gpu_seconds = []
        self.peak_kib = []
        self.pss_kib = []
        self.first_paint_ms = []
        self.first_contentful_paint_ms = []


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            raise Failure(f"{what} within {WAIT_SECONDS:.0f} s")
        time.sleep(0.05)


def load(browser, page):
    """Loads the page afresh; returns its first paint and first contentful paint in ms."""
    browser.open("index.html")
    # The site shows its button from the first paint, disabled until its module has started.
    wait_for(lambda: browser.driver.execute_script(
        "const button = document.getElementById('Button1');"
        "return document.readyState === 'complete' && !!button && !button.disabled"),
        f"{page.name}: the page did not start")
    paints = {}

    def painted():
        for entry in browser.driver.execute_script(
                "return performance.getEntriesByType('paint')"
                ".map(e => [e.name, e.startTime])"):
            paints[entry[0]] = entry[1]
        return "first-paint" in paints and "first-contentful-paint" in paints

    wait_for(painted, f"{page.name}: no first paint")
    return paints["first-paint"], paints["first-contentful-paint"]


def measure(page, module, duration, loads):
    with tempfile.TemporaryDirectory(prefix="ringwave-web-bench-") as output:
        browser = module.Browser(page.folder, output)
        try:
            for _ in range(loads):
                first_paint, first_contentful = load(browser, page)
                page.first_paint_ms.append(first_paint)
                page.first_contentful_paint_ms.append(first_contentful)
            browser.click("Button1")
            time.sleep(SETTLE_SECONDS)
            root = browser.driver.service.process.pid
            pids = descendants(root)
            kinds = {pid: process_kind(pid) for pid in pids}
            before = {pid: cpu_seconds([pid]) for pid in pids}
            time.sleep(duration)
            pids = descendants(root)
            spent = {pid: cpu_seconds([pid]) - before.get(pid, 0) for pid in pids}
            page.cpu_seconds.append(sum(spent.values()))

            def spent_by(kind):
                return sum(seconds for pid, seconds in spent.items()
                           if (kinds.get(pid) or process_kind(pid)) == kind)

            page.renderer_seconds.append(spent_by("renderer"))
            page.gpu_seconds.append(spent_by("gpu-process"))
            page.peak_kib.append(memory_kib(pids, "VmHWM"))
            page.pss_kib.append(memory_kib(pids, "Pss"))
            errors = [entry["message"] for entry in browser.driver.get_log("browser")
                      if entry["level"] == "SEVERE"]
            if errors:
                raise Failure(f"{page.name}: console error: {errors[0]}")
        finally:
            browser.close()


def write_floor(folder, layout):
    """Writes the floor page into FOLDER, laid out as the program lays out Form1."""
    box, button = layout.paint_box, layout.button
    with open(FLOOR_TEMPLATE, encoding="utf-8") as template:
        page = string.Template(template.read()).substitute(
            form_width=layout.client_width, form_height=layout.client_height,
            window_colour=layout.window_colour, beats_per_second=layout.beats_per_second,
            box_left=box["left"], box_top=box["top"], box_width=box["width"],
            box_height=box["height"], button_left=button["left"], button_top=button["top"],
            button_width=button["width"], button_height=button["height"])
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as output:
        output.write(page)


def site_bytes(folder):
    """Each file's size, raw and gzipped at the highest level, by name."""
    sizes = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as content:
                data = content.read()
            sizes[name] = (len(data), len(gzip.compress(data, compresslevel=9, mtime=0)))
    return sizes


def ratio(value, floor):
    return f"{value / floor:.2f} x" if floor > 0 else "-"


def report(pages, duration, rounds, sizes, floor_bytes):
    """The figures of each page, the floor's last, and each page's ratios against the floor."""
    floor = pages[-1]
    print(f"Chromium (headless), {rounds} round(s) of {duration:g} s after a click, "
          "all of the browser's processes:")
    print(f"{'':24}" + "".join(f"{page.name:>17}{'vs floor':>10}" for page in pages[:-1])
          + f"{floor.name:>17}")
    rows = [
        ("CPU time (s)", lambda page: statistics.mean(page.cpu_seconds), "{:.2f}"),
        ("  of it the renderers", lambda page: statistics.mean(page.renderer_seconds), "{:.2f}"),
        ("  the GPU process", lambda page: statistics.mean(page.gpu_seconds), "{:.2f}"),
        ("CPU (% of a core)", lambda page: 100 * statistics.mean(page.cpu_seconds) / duration,
         "{:.1f}"),
        ("peak memory (MiB)", lambda page: max(page.peak_kib) / 1024, "{:.1f}"),
        ("PSS at the end (MiB)", lambda page: max(page.pss_kib) / 1024, "{:.1f}"),
        ("first paint (ms)", lambda page: statistics.median(page.first_paint_ms), "{:.0f}"),
        ("first contentful (ms)",
         lambda page: statistics.median(page.first_contentful_paint_ms), "{:.0f}"),
    ]
    for name, figure, form in rows:
        print(f"{name:24}" + "".join(f"{form.format(figure(page)):>17}"
                                     f"{ratio(figure(page), figure(floor)):>10}"
                                     for page in pages[:-1])
              + f"{form.format(figure(floor)):>17}")
    if rounds > 1:
        print("CPU time against the floor's, round by round:")
        for page in pages[:-1]:
            print(f"  {page.name}: " + ", ".join(
                f"{ours / theirs:.2f}"
                for ours, theirs in zip(page.cpu_seconds, floor.cpu_seconds)))
    print(f"target: CPU time and peak memory within {TARGET_RATIO:g} x the floor's")
    print(f"start-up: median of {len(floor.first_paint_ms)} loads, from navigation")
    print("site (bytes):")
    total_raw = total_gzipped = 0
    for name, (raw, gzipped) in sizes.items():
        print(f"  {name:22}{raw:>10}{gzipped:>10} gzipped")
        if name.endswith((".html", ".js", ".wasm")):
            total_raw += raw
            total_gzipped += gzipped
    print(f"  {'HTML, script, module':22}{total_raw:>10}{total_gzipped:>10} gzipped"
          " (target: 100 KB gzipped)")
    floor_raw, floor_gzipped = floor_bytes
    print(f"  {'floor page':22}{floor_raw:>10}{floor_gzipped:>10} gzipped")


def built_site(build):
    site = os.path.join(build, "site")
    if not os.path.isfile(os.path.join(site, "index.html")):
        raise Failure(f"{site}/index.html is not built (cmake --build --preset web)")
    return site


def run(arguments):
    """Builds the site unless told not to (the web preset, in build-web/), then measures it in
    arguments.build/site, and the one in arguments.before/build-web/site as it is, against the
    floor and prints the figures."""
    arguments.build = arguments.build or DEFAULT_BUILD
    if not arguments.no_build:
        setup = [os.path.join(ROOT, "scripts", "setup.sh"), "--lists", "web"]
        if os.path.abspath(arguments.build) == DEFAULT_BUILD:
            setup.append("web")
        subprocess.run(setup, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", arguments.build], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", linux.DEFAULT_BUILD, "--target", "ringwave-layout"],
                       check=True, stdout=subprocess.DEVNULL)
    site = built_site(arguments.build)
    sites = [Page("ringwave", site)]
    if arguments.before:
        sites.append(Page("ringwave before", built_site(os.path.join(arguments.before,
                                                                     "build-web"))))
    module = browser_driver()
    reason = module.missing()
    if reason:
        raise Failure(reason)
    from selenium.common.exceptions import WebDriverException  # pylint: disable=C0415
    with tempfile.TemporaryDirectory(prefix="ringwave-web-floor-") as floor:
        write_floor(floor, linux.layout_of(linux.DEFAULT_BUILD))
        pages = sites + [Page("floor", floor)]
        for round_number in range(arguments.rounds):
            # Each round begins one page further on, so that none is always first or last.
            shift = round_number % len(pages)
            for page in pages[shift:] + pages[:shift]:
                print(f"round {round_number + 1}: {page.name}", file=sys.stderr, flush=True)
                try:
                    measure(page, module, arguments.duration, arguments.startups)
                except WebDriverException as error:
                    raise Failure(f"{page.name}: {error.msg}") from error
        floor_bytes = site_bytes(floor)["index.html"]
    report(pages, arguments.duration, arguments.rounds, site_bytes(site), floor_bytes)
