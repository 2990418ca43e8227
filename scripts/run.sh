#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts ringwave.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" default
exec "$root/build/ringwave" "$@"
