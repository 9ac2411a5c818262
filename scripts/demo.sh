#!/usr/bin/env bash
# Sets up, builds and runs calendar-demo. Extra arguments go to the demo (for example --snapshot PATH).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target calendar-demo
exec "$root/build/calendar-demo" "$@"
