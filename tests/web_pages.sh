#!/usr/bin/env bash
# The web copies of the example board as a browser and an XML parser see
# them: the pages and the feed are well-formed, the feed has the elements
# Atom requires and one entry per new file, headless Chromium finds a block
# and a contents link for every area, and the screenshot is a real picture.
#   tests/web_pages.sh <felm> <felm-boardgen> <source dir>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$2
src=$3
. "$src/tests/kit_lib.sh"
kit_scratch web
board=$scratch/board
lists=$board/LISTS

FELM=$felm FELM_BOARDGEN=$boardgen "$src/scripts/web-screenshot.sh" "$scratch/page.png" "$board" \
  >/dev/null || fail "web-screenshot.sh"

for file in allfiles.html newfiles.html newfiles.atom; do
  xmllint --noout "$lists/$file" || fail "$file is not well-formed"
done
ls -A "$lists" | grep -qE '\$|\.tmp$' && fail "temporary files left: $(ls -A "$lists")"

# Atom: the feed's and every entry's required elements, RFC 3339 dates, and
# as many entries as the newfiles list has files.
xpath() { xmllint --xpath "$1" "$lists/newfiles.atom"; }
feed="/*[local-name()='feed']"
for element in id title updated author; do
  [ "$(xpath "count($feed/*[local-name()='$element'])")" = 1 ] || fail "feed without one $element"
done
incomplete="$feed/*[local-name()='entry'][not(*[local-name()='id']) or not(*[local-name()='title'])"
incomplete+=" or not(*[local-name()='updated']) or not(*[local-name()='content'])]"
[ "$(xpath "count($incomplete)")" = 0 ] || fail "an entry lacks a required element"
entries=$(xpath "count($feed/*[local-name()='entry'])")
new_files=$(iconv -f CP437 -t UTF-8 "$lists/NEWFILES.TXT" | sed -n 's/.*Grand totals: .* in \([0-9,]*\) files.*/\1/p' | tr -d ,)
[ "$entries" -gt 0 ] && [ "$entries" = "$new_files" ] || fail "$entries feed entries for $new_files new files"
bad_dates=$(grep -o '<updated>[^<]*</updated>' "$lists/newfiles.atom" |
  grep -cvE '^<updated>[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}</updated>$' || true)
[ "$bad_dates" = 0 ] || fail "$bad_dates dates are not RFC 3339"

# The page as Chromium builds it: 12 area blocks, each linked from the
# contents, and no element that the board's texts could have smuggled in.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium=$(command -v chromium || command -v chromium-browser) || fail "chromium not on PATH"
"$chromium" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync "${sandbox[@]}" --user-data-dir="$scratch/profile" \
  --dump-dom "file://$lists/allfiles.html" >"$scratch/dom.html" 2>/dev/null || fail "chromium --dump-dom"
blocks=$(grep -o '<pre class="area" id="area-[0-9]*"' "$scratch/dom.html" | wc -l)
links=$(grep -o 'href="#area-[0-9]*"' "$scratch/dom.html" | wc -l)
[ "$blocks" = 12 ] && [ "$links" = 12 ] || fail "$blocks area blocks and $links contents links, not 12"
grep -q '<title>The Test Board: All files, [0-9-]*</title>' "$scratch/dom.html" || fail "page title"
grep -qE '<(script|img|iframe|link)' "$scratch/dom.html" && fail "the page loads something"

# The copies on a phone: axe-core finds nothing (each block reached by
# the keyboard).
CHROMIUM=$chromium node "$src/tests/web/axe_check.js" "$lists/allfiles.html" "$lists/newfiles.html" ||
  fail "axe-core on the web copies"

# The screenshot: a PNG of the window's size, not an empty picture.
[ "$(head -c 8 "$scratch/page.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no PNG"
size=$(od -An -tu1 -j16 -N8 "$scratch/page.png" | awk '{ print ($2 * 65536 + $3 * 256 + $4) "x" ($6 * 65536 + $7 * 256 + $8) }')
[ "$size" = 1000x1100 ] || fail "screenshot is $size"
[ "$(stat -c %s "$scratch/page.png")" -gt 20000 ] || fail "screenshot looks empty"
# A page that cannot be written: the lists are still published, and the run
# says so and ends with warnings.
sed -i "s|^HTML_ALLFILES .*|HTML_ALLFILES $board/NOWHERE/allfiles.html\r|" "$board/FELM.CFG"
set +e
(cd "$board" && RA="$board" "$felm" >"$scratch/out.txt" 2>"$scratch/err.txt")
code=$?
set -e
[ "$code" = 1 ] || fail "exit code $code with an unwritable page"
grep -q "Cannot write $board/NOWHERE/allfiles.html" "$scratch/out.txt" || fail "no word of the page"
grep -q "previous page stays in place" "$scratch/err.txt" || fail "nothing on standard error"
tail -c 200 "$lists/ALLFILES.TXT" | grep -q "Generated with" || fail "allfiles list not published"
echo "web pages: ok"
