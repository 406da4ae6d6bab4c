#!/usr/bin/env bash
# Builds the web version and serves it on localhost: open the address it
# prints. Usage: web/serve.sh [PORT] (default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
web/build.sh
command -v node >/dev/null || { echo "serve-web: node is needed (apt-get install nodejs)" >&2; exit 1; }
exec node web/serve.mjs "${RING_WEB_BUILD:-build-web}/site" "$port"
