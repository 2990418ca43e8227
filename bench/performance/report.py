# SPDX-License-Identifier: MIT
"""The figures of a run as a table, each a ratio to the floor measured in the same run; with
--json, the same figures in a file for a run of every platform to gather."""

import json
import statistics


def cpu_with_server(program):
    """The program's CPU time and its display server's (under Wine, the wineserver's)."""
    server = program.wineserver_cpu_seconds if program.launcher else program.server_cpu_seconds
    return statistics.mean(program.cpu_seconds) + statistics.mean(server)


def write_figures(programs, path):
    figures = {program.name: {"cpu": statistics.mean(program.cpu_seconds),
                              "with_server": cpu_with_server(program),
                              "startup": statistics.median(program.startup_seconds)}
               for program in programs}
    with open(path, "w") as file:
        json.dump(figures, file)


def ratio(value, base):
    return value / base if base else float("nan")


def rounds_against(seconds, floor_seconds):
    """Each round's ratio of SECONDS to the floor's, and their median."""
    ratios = [ratio(value, base) for value, base in zip(seconds, floor_seconds)]
    return (" ".join(f"{value:.3f}" for value in ratios)
            + f"  (median {statistics.median(ratios):.3f})")


def report(programs, arguments, server_name, beats_per_second):
    seconds, rounds = arguments.duration, arguments.rounds
    floor = programs[0]

    mean = statistics.mean
    under_wine = bool(floor.launcher)
    print(f"\nOver {seconds:g} s per program, {rounds} round(s); ratios are to the floor.")
    if under_wine:
        print(f"{'':16}{'CPU s':>9}{'ratio':>8}{'wineserver s':>14}{'program+server':>16}"
              f"{'ratio':>8}{'X server s':>12}{'peak KiB':>10}{'ratio':>8}{'start ms':>10}"
              f"{'ratio':>8}")
    else:
        print(f"{'':16}{'CPU s':>9}{'ratio':>8}{server_name + ' s':>14}{'both s':>9}{'ratio':>8}"
              f"{'peak KiB':>10}{'ratio':>8}"
              f"{'beats/s':>9}{'vs ' + str(beats_per_second):>8}{'ratio':>8}{'start ms':>10}{'ratio':>8}")
    floor_with_server = mean(floor.cpu_seconds) + mean(floor.server_cpu_seconds)
    for program in programs:
        cpu = mean(program.cpu_seconds)
        peak = mean(program.peak_kib)
        startup = statistics.median(program.startup_seconds)
        columns = f"{program.name:16}{cpu:9.3f}{ratio(cpu, mean(floor.cpu_seconds)):8.3f}"
        if under_wine:
            # The program's work is split between its own process and the wineserver.
            wineserver = mean(program.wineserver_cpu_seconds)
            both = cpu + wineserver
            floor_both = mean(floor.cpu_seconds) + mean(floor.wineserver_cpu_seconds)
            columns += f"{wineserver:14.3f}{both:16.3f}{ratio(both, floor_both):8.3f}"
        if under_wine:
            columns += f"{mean(program.server_cpu_seconds):12.3f}"
        else:
            # The display server's share counts too: the program and its server, against the
            # floor and its server.
            with_server = cpu + mean(program.server_cpu_seconds)
            columns += (f"{mean(program.server_cpu_seconds):14.3f}{with_server:9.3f}"
                        f"{ratio(with_server, floor_with_server):8.3f}")
        columns += f"{peak:10.0f}{ratio(peak, mean(floor.peak_kib)):8.3f}"
        if not under_wine:
            beats = mean(program.beats_per_second)
            columns += (f"{beats:9.2f}{100 * (beats / beats_per_second - 1):+7.2f}%"
                        f"{ratio(beats, mean(floor.beats_per_second)):8.3f}")
        columns += (f"{1000 * startup:10.1f}"
                    f"{ratio(startup, statistics.median(floor.startup_seconds)):8.3f}")
        print(columns)
    # The machine's load drifts over a run; a round's programs ran one after another, so the ratio
    # within each round shows how much of the spread is the drift.
    if rounds > 1:
        # Under Wine the wineserver's share counts too, as in the program + server column.
        extras = [(server_name, lambda program: program.server_cpu_seconds)]
        if under_wine:
            extras.append(("wineserver", lambda program: program.wineserver_cpu_seconds))
        print("\nCPU against the floor, round by round (and with the "
              + " and with the ".join(f"{name}'s" for name, _ in extras) + "):")
        for program in programs[1:]:
            line = f"{program.name:16}" + rounds_against(program.cpu_seconds, floor.cpu_seconds)
            for name, seconds_of in extras:
                line += f"; with the {name}: " + rounds_against(
                    [cpu + extra for cpu, extra in zip(program.cpu_seconds, seconds_of(program))],
                    [cpu + extra for cpu, extra in zip(floor.cpu_seconds, seconds_of(floor))])
            print(line)
    # ringwave against the other references of the run: an earlier build, the raw limit.
    by_name = {program.name: program for program in programs}
    ringwave = by_name["ringwave"]
    for name in ("ringwave before", "xcb limit"):
        if name in by_name:
            other = by_name[name]
            print(f"\nringwave against {name}: "
                  f"{ratio(mean(ringwave.cpu_seconds), mean(other.cpu_seconds)):.3f} alone, "
                  f"{ratio(cpu_with_server(ringwave), cpu_with_server(other)):.3f} with the "
                  f"{'wineserver' if under_wine else server_name}"
                  f" (start-up {ratio(statistics.median(ringwave.startup_seconds), statistics.median(other.startup_seconds)):.3f})")
    if getattr(arguments, "json", None):
        write_figures(programs, arguments.json)
