#!/usr/bin/env bash
# The main job: builds the Linux module and shows what a host sees of it.
# Usage: tools/demo.sh [language]   (a Windows language number: 9 English, 12 French, ...)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target zorvanel-demo >/dev/null
ZORVANEL_MODULE_DIR="$PWD/build/linux/modules" build/linux/tools/zorvanel-demo "${1:-9}"
