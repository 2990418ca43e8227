#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints how much CPU time ringwave spends while it waits for the first press: it starts the
# program under an Xvfb of its own, lets start-up settle, then reads the process's CPU time and
# wake-ups (context switches, all threads) from /proc before and after the wait.
# Usage: scripts/idle-cpu.sh [program] [seconds]   (defaults: build/ringwave, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-"$root/build/ringwave"}
seconds=${2:-10}

fail() {
  echo "idle-cpu: $*" >&2
  exit 1
}
[[ -x $program && ! -d $program ]] || fail "no program at $program (build it first)"
[[ $seconds =~ ^[1-9][0-9]*$ ]] || fail "seconds must be a whole number above 0, not '$seconds'"
command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/setup.sh --lists performance installs it)"
command -v xwininfo >/dev/null || fail "xwininfo is not installed (scripts/setup.sh --lists performance installs it)"

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
[[ -s $scratch/display ]] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
display=$(head -n1 "$scratch/display")
export DISPLAY=":$display"

XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=xcb "$program" >"$scratch/program.log" 2>&1 &
pid=$!
pids+=("$pid")
for _ in $(seq 200); do xwininfo -name Form1 >/dev/null 2>&1 && break; sleep 0.05; done
xwininfo -name Form1 >/dev/null 2>&1 || fail "no window Form1 appeared: $(cat "$scratch/program.log")"
sleep 1

# utime and stime, in clock ticks, for all threads: fields 14 and 15 of /proc/PID/stat, counted
# after the command name, which may hold spaces.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$pid/stat")
  read -r -a fields <<<"${stat##*) }"
  echo $((fields[11] + fields[12]))
}
wakeups() {
  cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { sum += $2 } END { print sum }'
}

ticks_before=$(cpu_ticks)
wakeups_before=$(wakeups)
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting: $(cat "$scratch/program.log")"
ticks_after=$(cpu_ticks)
wakeups_after=$(wakeups)

hertz=$(getconf CLK_TCK)
milliseconds=$(((ticks_after - ticks_before) * 1000 / hertz))
awk -v ms="$milliseconds" -v s="$seconds" -v w=$((wakeups_after - wakeups_before)) -v tick=$((1000 / hertz)) \
  'BEGIN { printf "ringwave waiting for the first press: %d ms CPU time over %d s (%.3f %% of one core, resolution %d ms), %d context switches\n", ms, s, ms / (s * 10), tick, w }'
