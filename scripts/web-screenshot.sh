#!/usr/bin/env bash
# Makes the example board's web page and photographs it in headless Chromium.
#
#   scripts/web-screenshot.sh [png] [board dir]
#
# Defaults: doc/screenshots/web-page.png and a board in a temporary
# directory. The board is the example board of scripts/run-example.sh with
# its file dates counted back from a fixed day, and a FELM.CFG that also
# asks for the HTML pages and the feed. FELM and FELM_BOARDGEN name the programs (default: build/).
# The board directory is left in place when named, for a test to look into.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
png=$(realpath -m "${1:-$src/doc/screenshots/web-page.png}")
felm=$(realpath "${FELM:-$src/build/felm}")
boardgen=$(realpath "${FELM_BOARDGEN:-$src/build/felm-boardgen}")
if [ -n "${2:-}" ]; then
  board=$(realpath -m "$2")
else
  board=$(mktemp -d /tmp/felm-web.XXXXXX)
  trap 'rm -rf "$board"' EXIT
fi
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || { echo "web-screenshot: chromium not found on PATH" >&2; exit 1; }

rm -rf "$board"
# The board is dated from a fixed day and felm sees that day too
# (FELM_TEST_NOW), so that the page is the same whatever day it is made.
export FELM_TEST_NOW="2026-12-20 12:00:00"
"$boardgen" "$board" --seed 1994 --areas 12 --entries 25 --groups 3 >/dev/null
# One section: every area, both lists, both pages and the feed. The file
# base is compacted first, so the run works on a packed or unpacked board.
printf '%s\r\n' "COMPRESS_FILEBASE Yes" \
  "OUTPUT_ALLFILES $board/LISTS/ALLFILES.TXT" \
  "OUTPUT_NEWFILES $board/LISTS/NEWFILES.TXT" \
  "HTML_ALLFILES $board/LISTS/allfiles.html" \
  "HTML_NEWFILES $board/LISTS/newfiles.html" \
  "FEED_NEWFILES $board/LISTS/newfiles.atom" \
  "NEW_DAYS 7" "DATEFORMAT DD-MMM-YY" "INCLUDE_SITEINFO Yes" "INCLUDE_FAREAS 1-12" "***" \
  >"$board/FELM.CFG"
(cd "$board" && RA="$board" "$felm" >/dev/null)

# Chromium refuses to run as root without --no-sandbox; nobody else needs it.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
profile=$(mktemp -d /tmp/felm-chromium.XXXXXX)
mkdir -p "$(dirname "$png")"
"$chromium" --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  "${sandbox[@]}" --user-data-dir="$profile" --hide-scrollbars \
  --window-size=1000,1100 --screenshot="$png" "file://$board/LISTS/allfiles.html" \
  >/dev/null 2>"$profile.log" || { cat "$profile.log" >&2; rm -rf "$profile" "$profile.log"; exit 1; }
rm -rf "$profile" "$profile.log"
echo "$png"
