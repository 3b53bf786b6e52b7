#!/usr/bin/env bash
# Makes the pictures of the web site in doc/screenshots/ again: the index,
# a search typed into the search page, and an area page on a phone, taken
# by headless Chromium while tests/web_site.sh walks the example board's
# site. FELM and FELM_BOARDGEN name the programs (default: build/).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
felm=${FELM:-$src/build/felm}
boardgen=${FELM_BOARDGEN:-$src/build/felm-boardgen}
mkdir -p "$src/doc/screenshots"
FELM_SITE_SHOTS=$src/doc/screenshots "$src/tests/web_site.sh" "$felm" "$boardgen" "$src"
ls "$src"/doc/screenshots/site-*.png
