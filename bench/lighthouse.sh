#!/usr/bin/env bash
# Lighthouse's scores of the page, as a phone (its default: a mid-range phone's view, a slowed
# CPU and network) and as a desktop sees it, during a game of the bundled animal list. Builds the
# page into build/web first (tools/web.sh), installs Lighthouse as package-lock.json pins it
# (tools/setup.sh pagecheck), serves the site with tools/webServer.py on a free port and runs
# Debian's Chromium headless. Writes each report as JSON into build/web/lighthouse/ and prints
# one table.
#
#   bench/lighthouse.sh
#
# NOTE: Lighthouse 12.2.3's largest-contentful-paint-element and layout-shifts audits (and the
# few that need them) fail on Chromium 156's traces with "reading 'frame_sequence'"; that is
# Lighthouse's fault, and those audits count in no score.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/setup.sh" web pagecheck
"$root/tools/web.sh" >/dev/null
site="$root/build/web/site"
reports="$root/build/web/lighthouse"
mkdir -p "$reports"

log=$(mktemp)
python3 "$root/tools/webServer.py" "$site" 0 >"$log" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q "^Open " "$log" && break
  sleep 0.1
done
address=$(sed -n 's/^Open \(http:[^ ]*\) .*/\1/p' "$log")
[ -n "$address" ] || { echo "The site's server did not start" >&2; exit 1; }

for form in mobile desktop; do
  preset=()
  [ "$form" = desktop ] && preset=(--preset=desktop)
  CHROME_PATH=/usr/bin/chromium "$root/node_modules/.bin/lighthouse" "$address?list=animals" \
    "${preset[@]}" --quiet --output=json --output-path="$reports/$form.json" \
    --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu"
done

python3 - "$reports" <<'EOF'
import json
import os
import sys

print("| Lighthouse 12.2.3 | performance | accessibility | best practices | SEO |")
print("| --- | --- | --- | --- | --- |")
for form in ("mobile", "desktop"):
    with open(os.path.join(sys.argv[1], form + ".json")) as file:
        categories = json.load(file)["categories"]
    scores = [categories[name]["score"] for name in
              ("performance", "accessibility", "best-practices", "seo")]
    print("| %s | %s |" % (form, " | ".join("%.2f" % score for score in scores)))
EOF
