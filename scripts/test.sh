#!/usr/bin/env bash
# Builds everything and runs every test (unit, in-process program and
# window tests; the window tests start their own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
