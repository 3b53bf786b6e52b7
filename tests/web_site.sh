#!/usr/bin/env bash
# The web site of the example board as a browser, an HTML5 checker, an XML
# parser and a JSON parser see it: every page valid HTML5, the feeds
# well-formed Atom with one entry per new file, files.json and the area
# files (area-<n>.json) the listing of the allfiles list, and in headless Chromium (tests/web/site_check.js) the
# index, the area pages and the search, also for words named as the
# index's entry tables were once (e0 ... e9). Then the refusals: a directory that
# is no site of FELM, and a site whose directory cannot be written, leave
# what was there, with a warning and exit code 1.
#   tests/web_site.sh <felm> <felm-boardgen> <source dir>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$2
src=$3
. "$src/tests/kit_lib.sh"
kit_scratch site
chmod 755 "$scratch"
board=$scratch/board
site=$scratch/www/bbs
web=$src/tests/web
[ -x "$web/node_modules/.bin/html-validate" ] || fail "npm packages missing: run scripts/install-deps.sh"
# read_listing: files.json with each area's entries from its area-<n>.json.
export PYTHONPATH=$web PYTHONDONTWRITEBYTECODE=1

# The board is dated from a fixed day, and felm sees that day too, so that
# the same files are new whatever day the test runs on.
export FELM_TEST_NOW="2026-12-20 12:00:00"
"$boardgen" "$board" --seed 1994 --areas 12 --entries 25 --groups 3 >/dev/null
mkdir -p "$scratch/www"
# write_cfg <site> [line ...]: the further lines go into the section, or
# after it when one is "***".
write_cfg() {
  local site=$1
  shift
  printf '%s\r\n' "COMPRESS_FILEBASE Yes" \
    "OUTPUT_ALLFILES $board/LISTS/ALLFILES.TXT" "OUTPUT_NEWFILES $board/LISTS/NEWFILES.TXT" \
    "HTML_SITE $site" "NEW_DAYS 7" "DATEFORMAT DD-MMM-YY" "INCLUDE_DOWNLOADCOUNTERS Yes" \
    "SORT_BY_GROUPS Yes" "INCLUDE_FGROUPS 1-3" "INCLUDE_FAREAS 1-12" "$@" "***" >"$board/FELM.CFG"
}
run_felm() { (cd "$board" && RA="$board" "$@" "$felm" >"$scratch/out.txt" 2>"$scratch/err.txt"); }
write_cfg "$site"
run_felm || fail "felm: exit $? $(cat "$scratch/err.txt")"
[ -s "$scratch/err.txt" ] && fail "felm wrote to stderr: $(cat "$scratch/err.txt")"
[ -f "$site/.felm-site" ] || fail "no site in $site"
ls -A "$scratch/www" | grep -q '^\.' && fail "hidden directories left: $(ls -A "$scratch/www")"

# HTML5, and nothing that names another host.
(cd "$web" && node_modules/.bin/html-validate "$site"/*.html) || fail "pages are not valid HTML5"
grep -l 'https\?://' "$site"/*.html "$site"/s/*.js && fail "a page names another host"

# Atom: well-formed, the required elements, one entry per new file in the
# feed of all, and as many in the area feeds together.
for feed in "$site"/*.xml; do xmllint --noout "$feed" || fail "$feed is not well-formed"; done
count() { xmllint --xpath "count(/*[local-name()='feed']/*[local-name()='entry'])" "$1"; }
new_files=$(iconv -f CP437 -t UTF-8 "$board/LISTS/NEWFILES.TXT" |
  sed -n 's/.*Grand totals: .* in \([0-9,]*\) files.*/\1/p' | tr -d ,)
[ "${new_files:-0}" -gt 0 ] || fail "the newfiles list holds no file: the board's day and felm's differ"
[ "$(count "$site/feed.xml")" = "$new_files" ] || fail "feed.xml: $(count "$site/feed.xml") entries for $new_files new files"
sum=0
for feed in "$site"/area-*.xml; do sum=$((sum + $(count "$feed"))); done
[ "$sum" = "$new_files" ] || fail "area feeds: $sum entries for $new_files new files"

# The feeds as a feed reader's parser (feedparser) reads them: each area
# feed titled with its area, each entry linked to the row of its file on
# the area page (relative without HTML_SITE_URL, and then no rel="self"),
# its content the description's lines; every page names its feeds.
# Debian's python3, which python3-feedparser installs for, whatever other
# python3 comes first on PATH.
feeds_as_read() {  # feeds_as_read <site> <address or "">
  /usr/bin/python3 - "$1" "$2" "$board/LISTS/NEWFILES.TXT" <<'PY'
import feedparser, glob, html, json, os, re, sys
from site_listing import read_listing
site, address, newfiles = sys.argv[1:]
listing = read_listing(site)
board = listing["board"]
# The new files, by area, as the newfiles list names them.
new_by_area, area = {}, None
for line in open(newfiles, encoding="cp437", newline="").read().split("\r\n"):
    m = re.search(r"Area\s+#\s*(\d+)", line)
    if m:
        area = int(m.group(1)); new_by_area[area] = []; continue
    m = re.match(r"([A-Z0-9]{1,8}\.[A-Z0-9]{1,3})\s", line)
    if m and area is not None:
        new_by_area[area].append(m.group(1))
def fail(text):
    sys.exit(text)
def expect(what, got, want):
    if got != want:
        fail("%s: %r, not %r" % (what, got, want))
def parse(name):
    feed = feedparser.parse(open(os.path.join(site, name), "rb").read())
    if feed.bozo:
        fail("%s: %s" % (name, feed.bozo_exception))
    return feed
def self_links(feed):
    return [l.href for l in feed.feed.links if l.rel == "self"]
rows = {}  # area page -> anchor -> file name
for area in listing["areas"]:
    n = area["number"]
    page = open(os.path.join(site, "area-%d.html" % n), encoding="utf-8").read()
    rows[n] = {a: html.unescape(f) for a, f in re.findall(r'<tr id="([^"]+)"><td class="n">([^<]*)<', page)}
    links = re.findall(r'<link rel="alternate" type="application/atom\+xml" href="([^"]*)" title="([^"]*)">', page)
    expect("feeds named by area-%d.html" % n, [(h, html.unescape(t)) for h, t in links],
           [("area-%d.xml" % n, "%s: new files in %d \u00b7 %s" % (board, n, area["name"])),
            ("feed.xml", board + ": new files")])
    feed = parse("area-%d.xml" % n)
    expect("title of area-%d.xml" % n, feed.feed.title, "%s: new files in %d \u00b7 %s" % (board, n, area["name"]))
    expect("self of area-%d.xml" % n, self_links(feed), [address + "area-%d.xml" % n] if address else [])
    new = new_by_area.get(n, [])
    expect("entries of area-%d.xml" % n, [e.title for e in feed.entries], new)
    expect("new files of area %d in files.json" % n, area["new"], len(new))
    for entry in feed.entries:
        start = address + "area-%d.html#" % n
        if not entry.link.startswith(start):
            fail("%s in area-%d.xml links to %s" % (entry.title, n, entry.link))
        expect("the row %s links to" % entry.link, rows[n].get(entry.link[len(start):]), entry.title)
        content = entry.content[0]
        expect("content type", content.type, "text/html")
        lines = re.split(r"<br ?/?>\n", content.value)
        expect("content of %s" % entry.title, lines[:2],
               [html.escape("Area %d: %s" % (n, area["name"]), quote=False), "File: " + entry.title])
whole = parse("feed.xml")
expect("title of feed.xml", whole.feed.title, board + ": new files")
expect("self of feed.xml", self_links(whole), [address + "feed.xml"] if address else [])
for entry in whole.entries:
    m = re.match(re.escape(address) + r"area-(\d+)\.html#(.+)$", entry.link)
    if not m or rows[int(m.group(1))].get(m.group(2)) != entry.title:
        fail("%s in feed.xml links to %s" % (entry.title, entry.link))
for name in ("index.html", "new.html", "search.html"):
    page = open(os.path.join(site, name), encoding="utf-8").read()
    expect("feeds named by " + name,
           re.findall(r'<link rel="alternate" type="application/atom\+xml" href="([^"]*)"', page), ["feed.xml"])
PY
}
feeds_as_read "$site" "" || fail "the feeds as a reader reads them"

# The activity log and the screen tell that the site was published, with
# its directory, the files in it and the files it lists.
site_files=$(find "$site" -type f | wc -l)
listed=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["files"])' "$site/files.json")
published="Published web site : $site ($site_files files, $listed files listed)"
tr -d '\r' <"$board/SYSTEM.LOG" | grep -F " FELM $published" | grep -q "^+ .* FELM $published\$" || fail "no log line '$published': $(tail -5 "$board/SYSTEM.LOG")"
grep -qF "$published" "$scratch/out.txt" || fail "no screen line '$published'"

# The JSON files against the allfiles list: the same areas, and in each the
# file names in the list's order with their sizes; the areas' counts and
# totals those of their entries.
python3 - "$site" "$board/LISTS/ALLFILES.TXT" <<'PY' || fail "the JSON files differ from the allfiles list"
import re, sys
from site_listing import read_listing
site = read_listing(sys.argv[1])
text = open(sys.argv[2], encoding="cp437", newline="").read()
listed, area = {}, None
for line in text.split("\r\n"):
    m = re.search(r"Area\s+#\s*(\d+)", line)
    if m:
        area = int(m.group(1)); listed[area] = []; continue
    # An offline file shows MISSING_TEXT ("<n/a>") where its size would be.
    m = re.match(r"([A-Z0-9]{1,8}\.[A-Z0-9]{1,3})\s+(\d+|<n/a>)\s", line)
    if m and area is not None:
        listed[area].append((m.group(1), int(m.group(2)) if m.group(2).isdigit() else 0))
got = {a["number"]: [(e["name"], e["size"]) for e in a["entries"]] for a in site["areas"]}
if got != listed:
    bad = [a for a in set(got) | set(listed) if got.get(a) != listed.get(a)]
    sys.exit("area %s: files.json %s, list %s" % (bad[0], got.get(bad[0]), listed.get(bad[0])))
if not all(isinstance(a["group"], int) and a["name"] for a in site["areas"]):
    sys.exit("area without group or name")
for a in site["areas"]:
    counted = (len(a["entries"]), sum(e["size"] for e in a["entries"]))
    if (a["files"], a["bytes"]) != counted:
        sys.exit("area %d: files.json counts %s, its entries %s" % (a["number"], (a["files"], a["bytes"]), counted))
    dates = [e["date"] for e in a["entries"]]
    if dates and a["newest"] not in dates:
        sys.exit("area %d: newest %s is no entry's date" % (a["number"], a["newest"]))
if (site["files"], site["bytes"]) != (sum(a["files"] for a in site["areas"]), sum(a["bytes"] for a in site["areas"])):
    sys.exit("files.json's totals are not its areas'")
PY

# The browser: the index, the area pages and the search.
CHROMIUM=$(command -v chromium || command -v chromium-browser) ||
  fail "chromium not on PATH"
export CHROMIUM
node "$web/site_check.js" "$site" "${FELM_SITE_SHOTS:-}" 5 mouse || fail "the site in chromium"
node "$web/axe_check.js" "$site"/index.html "$site"/area-5.html "$site"/new.html "$site"/search.html ||
  fail "axe-core on the site"

# Links kept from this run (a bookmark, a shared search) still land on
# their files once the first entry of the area has been deleted and the
# file base compacted: the files after it have moved up one place.
kept=$(python3 - "$site/area-5.json" <<'PY'
import json, sys
area = json.load(open(sys.argv[1], encoding="utf-8"))
for e in area["entries"][1::6]:
    print("area-5.html#%s %s" % (e["anchor"], e["name"]))
PY
)
first=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["entries"][0]["name"])' "$site/area-5.json")
python3 - "$board/FDB/HDR/FDB5.HDR" <<'PY'
import sys
hdr = bytearray(open(sys.argv[1], "rb").read())
hdr[71] |= 0x01  # the first entry's attribute: deleted
open(sys.argv[1], "wb").write(hdr)
PY
run_felm || fail "felm after a deletion: exit $? $(cat "$scratch/err.txt")"
grep -q "\"name\":\"$first\"" "$site/area-5.json" && fail "$first was not deleted"
# shellcheck disable=SC2086
node "$web/bookmark_check.js" "$site" $kept || fail "links kept from the last run"

# With the site's address the feeds' links are absolute and each feed
# names itself.
write_cfg "$site" "HTML_SITE_URL https://bbs.example.org/files"
run_felm || fail "felm with HTML_SITE_URL: exit $? $(cat "$scratch/err.txt")"
feeds_as_read "$site" "https://bbs.example.org/files/" || fail "the feeds with HTML_SITE_URL"

# The site is the section's own: a second section (the download area's
# list) without HTML_SITE leaves the grouped site of the first as it is,
# and the check tells which section writes it.
write_cfg "$site" "HTML_DOWNLOAD $board/FILES https://bbs.example.org/dl/" "***" \
  "OUTPUT_ALLFILES $board/LISTS/AREA1.TXT" "INCLUDE_FAREAS 1"
before=$(cd "$site" && find . -type f -exec md5sum {} + | sort)
(cd "$board" && RA="$board" "$felm" --check >"$scratch/check.txt" 2>&1) || fail "check: $(cat "$scratch/check.txt")"
grep -qxF "  Not carried over: HTML_SITE $site (section 1 only)" "$scratch/check.txt" ||
  fail "the check does not tell whose site it is: $(cat "$scratch/check.txt")"
grep -qxF "                  HTML_DOWNLOAD $board/FILES https://bbs.example.org/dl/ (section 1 only)" \
  "$scratch/check.txt" || fail "the check does not tell whose download links they are"
[ "$(grep -c '^  Web site:' "$scratch/check.txt")" = 1 ] || fail "a site in both sections: $(cat "$scratch/check.txt")"
run_felm || fail "felm with two sections: exit $? $(cat "$scratch/err.txt")"
[ "$(grep -c 'Published web site' "$scratch/out.txt")" = 1 ] || fail "the site was published twice"
grep -q "<h2>Group " "$site/index.html" || fail "the second section rebuilt the site ungrouped"
[ "$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["areas"]))' "$site/files.json")" = 12 ] ||
  fail "the second section's areas in the site"

# Words that begin with "e" and a digit have index pieces of those names
# (s/e0.js), beside the entry tables: a search for one finds its entries.
# The board's "OS" becomes e0 ... e9 and E1 in turn, "VGA" e2e: words of
# the same length, so the description offsets stay.
"$boardgen" "$board" --seed 1994 --areas 12 --entries 25 --groups 3 --today 2026-12-20 >/dev/null
python3 - "$board"/FDB/TXT/*.TXT <<'PY'
import re, sys
words = ["e%d" % k for k in range(10)] + ["E1"]
n = 0
def swap(match):
    global n
    if match.group(0) == b"VGA":
        return b"e2e"
    n += 1
    return words[n % len(words)].encode()
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    open(name, "wb").write(re.sub(rb"(?<![A-Za-z0-9])(OS|VGA)(?![A-Za-z0-9])", swap, data))
PY
write_cfg "$site"
run_felm || fail "felm on e0 ... e9: exit $? $(cat "$scratch/err.txt")"
grep -q '"e0":' "$site/s/e0-0.js" || fail "no piece e0"
node "$web/site_check.js" "$site" "" 5 e0 || fail "the search for e0 in chromium"

# Prefixes, accents and the results beyond the first 200: "packer" becomes
# MÜLLER and müller in turn, "cache" École (CP437, words of the same
# length).
"$boardgen" "$board" --seed 1994 --areas 12 --entries 25 --groups 3 --today 2026-12-20 >/dev/null
python3 - "$board"/FDB/TXT/*.TXT <<'PY'
import re, sys
n = 0
def swap(match):
    global n
    if match.group(0).lower() == b"cache":
        return b"\x90cole"
    n += 1
    return b"M\x9aLLER" if n % 2 else b"m\x81ller"
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    open(name, "wb").write(re.sub(rb"(?<![A-Za-z0-9])(packer|cache)(?![A-Za-z0-9])", swap, data, flags=re.I))
PY
write_cfg "$site"
run_felm || fail "felm on accented words: exit $? $(cat "$scratch/err.txt")"
node "$web/search_check.js" "$site" co "MÜLLER" "müller" "mül" "éCOL" "ÉCOLE" || fail "the search in chromium"

# A board of 80,000 entries, whose index has two blocks of areas, listed
# group by group: the results come from both in the order of the listing.
# Every 150th "packer" becomes "quokka", a word of about 270 entries.
"$boardgen" "$board" --seed 1994 --areas 80 --entries 1000 --groups 3 --today 2026-12-20 >/dev/null
python3 - "$board"/FDB/TXT/*.TXT <<'PY'
import re, sys
n = 0
def swap(match):
    global n
    n += 1
    return b"quokka" if n % 150 == 0 else match.group(0)
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    open(name, "wb").write(re.sub(rb"(?<![A-Za-z0-9])packer(?![A-Za-z0-9])", swap, data))
PY
write_cfg "$site" "INCLUDE_FAREAS 1-80"
run_felm || fail "felm on 80 areas: exit $? $(cat "$scratch/err.txt")"
grep -q 'AREA_BLOCKS = \[0,1\]' "$site/search.html" || fail "not two blocks of areas"
ls "$site"/s/qu-0.js "$site"/s/qu-1.js >/dev/null || fail "no piece qu of each block"
node "$web/search_check.js" "$site" qu || fail "the search of two blocks in chromium"

# A directory that holds something else is never replaced.
mkdir "$scratch/www/mine"
echo "the sysop's own page" >"$scratch/www/mine/index.html"
write_cfg "$scratch/www/mine"
set +e
run_felm
code=$?
set -e
[ "$code" = 1 ] || fail "exit $code for a directory that is no site"
grep -q "Cannot write $scratch/www/mine: it holds files" "$scratch/err.txt" || fail "no warning: $(cat "$scratch/err.txt")"
[ "$(cat "$scratch/www/mine/index.html")" = "the sysop's own page" ] || fail "the sysop's page changed"

# A site whose directory the run may not write: the old site stays whole.
# As root every write is allowed, so the run is made by nobody, who owns
# the board but not the directory of the site.
write_cfg "$site"
chown -R nobody:nogroup "$board"
before=$(cd "$site" && find . -type f -exec md5sum {} + | sort | md5sum)
set +e
run_felm setpriv --reuid=nobody --regid=nogroup --clear-groups
code=$?
set -e
[ "$code" = 1 ] || fail "exit $code for a site that cannot be written"
grep -q "Cannot write $site: .*the previous site stays in place" "$scratch/err.txt" ||
  fail "no warning: $(cat "$scratch/err.txt")"
[ "$(cd "$site" && find . -type f -exec md5sum {} + | sort | md5sum)" = "$before" ] || fail "the old site changed"
tail -c 200 "$board/LISTS/ALLFILES.TXT" | grep -q "Generated with" || fail "the lists were not written"
echo "web site: ok"
