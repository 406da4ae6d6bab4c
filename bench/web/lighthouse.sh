#!/usr/bin/env bash
# Lighthouse (npm, pinned in bench/web/package-lock.json) with Debian's
# chromium, mobile preset, on the start page and each viewer page of the built
# site; prints the four scores of each. Reports in build-web/lighthouse/.
# Usage: bench/web/lighthouse.sh (builds the site first).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/packages.sh
install_missing lighthouse chromium
web/build.sh
(cd bench/web && { [ -x node_modules/.bin/lighthouse ] || npm ci --no-audit --no-fund >&2; })
out=${RING_WEB_BUILD:-build-web}
mkdir -p "$out/lighthouse"
port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
node web/serve.mjs "$out/site" "$port" >/dev/null &
server=$!
trap 'kill $server' EXIT
sleep 0.5
flags="--headless --disable-gpu --no-first-run"
[ "$(id -u)" -ne 0 ] || flags="$flags --no-sandbox"
# The start page, then every viewer that the built site offers.
pages=(start:/)
for name in $(node --input-type=module -e "const { siteViewers } = await import('$PWD/web/site_viewers.mjs');
    console.log(Object.keys((await siteViewers(process.argv[1])).viewers).join(' '))" "$out/site/viewers.js"); do
  pages+=("$name:/#$name")
done
for page in "${pages[@]}"; do
  name=${page%%:*}
  CHROME_PATH=$(command -v chromium) bench/web/node_modules/.bin/lighthouse "http://127.0.0.1:$port${page#*:}" \
    --quiet --chrome-flags="$flags" --form-factor=mobile \
    --only-categories=performance,accessibility,best-practices,seo \
    --output=json --output=html --output-path="$out/lighthouse/$name" >/dev/null
  node -e '
    const r = require(process.argv[1]);
    const s = Object.values(r.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`).join(", ");
    console.log(`${process.argv[2]}: ${s}`);
    for (const a of Object.values(r.audits))
      if (a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative" && a.scoreDisplayMode !== "manual")
        console.log(`  ${a.id}: ${a.score} ${a.displayValue || ""}`);
    // Its own list of tasks over 50 ms, estimated for a phone (4 x the time
    // traced, 2 x for a task that lays out). "Unattributable" ones before the
    // page is parsed are of the browser: Lighthouse working in the blank page
    // it starts from, and the commit of the navigation; a page of one line has them too.
    const long = (r.audits["long-tasks"].details || {}).items || [];
    console.log(`  total blocking time ${Math.round(r.audits["total-blocking-time"].numericValue)} ms; long tasks: ` +
      (long.map((t) => `${t.url.replace(/^https?:\/\/[^/]+\//, "") || "(the page)"} ${Math.round(t.duration)} ms`).join(", ") || "none"));
  ' "$PWD/$out/lighthouse/$name.report.json" "$name"
done
