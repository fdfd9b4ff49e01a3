#!/usr/bin/env bash
# Sets up, builds and starts the desktop program; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh
exec build/bin/wendolin "$@"
