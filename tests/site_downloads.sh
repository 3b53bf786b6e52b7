#!/usr/bin/env bash
# The web site's download links (HTML_DOWNLOAD) on a board whose areas lie
# on drive C: and whose files the disk spells in lower and mixed case: an
# area under a DOS mapping and one under a host mapping link every file to
# its URL, which a real web server (python3 -m http.server) answers with
# the file's bytes, and area-<n>.json gives the same URL; offline files get
# no link, nor the files of an area outside every mapping.
#   tests/site_downloads.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
# read_listing: files.json with each area's entries from its area-<n>.json.
PYTHONPATH=$(cd "$(dirname "$0")/web" && pwd)
export PYTHONPATH PYTHONDONTWRITEBYTECODE=1
scratch=$(mktemp -d /tmp/felm-downloads.XXXXXX)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
  [ -n "${KEEP:-}" ] || rm -rf "$scratch"
}
trap cleanup EXIT
export FELM_TEST_NOW="2026-12-20 12:00:00"
drive=$scratch/drive
"$boardgen" "$drive/board" --seed 3 --areas 3 --entries 12 --area-files --mixed-case \
  --dos-drive "C=$drive" >/dev/null
mkdir -p "$scratch/www"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$drive/board" "$port" >/dev/null 2>&1 &
server=$!
url=http://127.0.0.1:$port
printf '%s\r\n' "COMPRESS_FILEBASE Yes" 'OUTPUT_ALLFILES C:\BOARD\LISTS\ALLFILES.TXT' \
  "HTML_SITE $scratch/www/site" "INCLUDE_FAREAS 1-3" \
  "HTML_DOWNLOAD c:\\board\\files\\area1 $url/FILES/AREA1/" \
  "HTML_DOWNLOAD $drive/board/FILES/AREA2 $url/FILES/AREA2" "***" >"$drive/board/FELM.CFG"
(cd "$drive/board" && FELM_DRIVE_C=$drive RA='C:\BOARD' "$felm" >"$scratch/out.txt" 2>&1) ||
  fail "felm: exit $? $(cat "$scratch/out.txt")"

for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('$url/')" 2>/dev/null && break
  sleep 0.1
done
python3 - "$scratch/www/site" "$drive/board/FILES" <<'PY' || fail "download links"
import html, json, os, re, sys, urllib.request
from site_listing import read_listing
site, files = sys.argv[1:]
listing = {a["number"]: a["entries"] for a in read_listing(site)["areas"]}
linked = offline = other_case = 0
for area in (1, 2, 3):
    page = open("%s/area-%d.html" % (site, area), encoding="utf-8").read()
    cells = re.findall(r'<td class="n">(.*?)</td>', page)
    on_disk = {n.upper(): n for n in os.listdir("%s/AREA%d" % (files, area))}
    assert len(cells) == len(listing[area]), "area %d: %d rows" % (area, len(cells))
    for cell, entry in zip(cells, listing[area]):
        m = re.fullmatch(r'<a href="([^"]*)">(.*)</a>', cell)
        disk = on_disk.get(entry["name"].upper())
        if area == 3:
            assert m is None and "download" not in entry, "area 3 is outside every mapping: " + cell
            continue
        if entry["offline"]:  # no link, on the page or in area-<n>.json
            assert m is None and "download" not in entry, "offline %s linked: %s" % (entry["name"], cell)
            offline += 1
            continue
        assert m, "no link for " + entry["name"]
        if disk is None:  # listed, but not on the disk: the link is all there is
            continue
        link = html.unescape(m.group(1))
        assert entry.get("download") == link, "%s: area-%d.json %s, page %s" % (entry["name"], area, entry.get("download"), link)
        assert link.endswith("/FILES/AREA%d/%s" % (area, disk)), link
        got = urllib.request.urlopen(link).read()
        assert got == open("%s/AREA%d/%s" % (files, area, disk), "rb").read(), link
        linked += 1
        other_case += disk != entry["name"]
assert linked and offline and other_case, "the board lacks a case: %d %d %d" % (linked, offline, other_case)
print("downloads: %d files fetched, %d offline without a link" % (linked, offline))
PY
echo "site downloads: ok"
