#!/usr/bin/env bash
# Every JSON file of a web site against the schema in doc/ (Debian's
# python3-jsonschema, its dates read by Python's own parser), on a board
# with the hard cases: an offline file, an area under a download mapping
# and one outside every mapping, an area that lists no file, damaged and
# far-off file dates in a time zone with summer time, CP437 letters and
# lone CR and LF bytes in a description, an area name with a quote. Then
# what the files say: the areas of files.json are those with a page, each
# with its area file, counts and links (absolute under an HTML_SITE_URL
# that holds an "&"); and an area file holds nothing of the run's day: a
# run two weeks later, with other new files, leaves every one the same.
#   tests/site_json.sh <felm> <felm-boardgen> <source dir>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$2
src=$3
. "$src/tests/kit_lib.sh"
kit_scratch site-json; [ -n "${KEEP:-}" ] && trap - EXIT
# The board on a drive C:, so that the areas' paths fit FILES.RA.
drive=$scratch/drive
board=$drive/board
site=$scratch/www/bbs
schema=$src/doc/felm-site.schema.json
export PYTHONPATH=$src/tests/web PYTHONDONTWRITEBYTECODE=1
# Summer time begins on 31 March and ends on 27 October 2024 there.
export TZ=Europe/Berlin

"$boardgen" "$board" --seed 30 --areas 5 --entries 12 --packed --area-files \
  --today 2026-12-20 --dos-drive "C=$drive" >/dev/null
mkdir -p "$scratch/www"
# The cases, written into the board's files in place: the expected texts
# go to cases.json for the checks below.
/usr/bin/python3 - "$board" "$scratch/cases.json" <<'PY'
import json, struct, sys
board, out = sys.argv[1:]
REC = 194
def records(n):
    return bytearray(open("%s/FDB/HDR/FDB%d.HDR" % (board, n), "rb").read())
def listed(hdr):
    # Records with a name, neither deleted nor unlisted.
    return [i for i in range(len(hdr) // REC)
            if hdr[i * REC] and not hdr[i * REC + 71] & 0x03]
def name(hdr, i):
    return hdr[i * REC + 1:i * REC + 1 + hdr[i * REC]].decode("ascii")
def pack(year, month, day, hour, minute, second):
    date = (year - 1980) << 9 | month << 5 | day
    time = hour << 11 | minute << 5 | second // 2
    return struct.pack("<I", date << 16 | time)
cases = {}

# Area 1 lies under the download mapping: its first listed file offline,
# the second with a description of the bytes that need a change.
hdr = records(1)
first, second = listed(hdr)[:2]
hdr[first * REC + 71] |= 0x20
cases["offline"] = name(hdr, first)
open("%s/FDB/HDR/FDB1.HDR" % board, "wb").write(hdr)
pointer = lambda i: struct.unpack_from("<i", hdr, i * REC + 170)[0]
txt = bytearray(open("%s/FDB/TXT/FDB1.TXT" % board, "rb").read())
odd = b'A\rB\nC\x82\x94"\\\x01\x7f\x1aD'
at = pointer(second)
assert pointer(second + 1) - at > len(odd) if second + 1 < len(hdr) // REC else len(txt) - at > len(odd)
txt[at:at + len(odd)] = odd
open("%s/FDB/TXT/FDB1.TXT" % board, "wb").write(txt)
cases["description"] = [name(hdr, second), 'A\u266aB\u25d9C\u00e9\u00f6"\\\u263a\u2302D']

# Area 2 lies outside every mapping: damaged and far-off dates, and the
# day summer time begins.
dates = [
    (pack(2024, 0, 15, 10, 0, 0), "2024-01-15T10:00:00+01:00"),    # month 0
    (pack(2024, 13, 5, 12, 0, 0), "2024-12-05T12:00:00+01:00"),    # month 13
    (pack(2024, 2, 31, 8, 30, 0), "2024-02-29T08:30:00+01:00"),    # 31 February
    (pack(2024, 7, 1, 31, 63, 62), "2024-07-01T23:59:59+02:00"),   # hour 31, minute 63
    (b"\0\0\0\0", "1980-01-01T00:00:00+01:00"),                    # nothing
    (pack(2107, 12, 31, 23, 58, 58), "2107-12-31T23:58:58+01:00"), # the last DOS year
    (pack(2024, 3, 31, 1, 30, 0), "2024-03-31T01:30:00+01:00"),
    (pack(2024, 3, 31, 3, 30, 0), "2024-03-31T03:30:00+02:00"),
]
hdr = records(2)
cases["dates"] = {}
for i, (packed, text) in zip(listed(hdr), dates):
    hdr[i * REC + 61:i * REC + 65] = packed
    cases["dates"][name(hdr, i)] = text
assert len(cases["dates"]) == len(dates)
open("%s/FDB/HDR/FDB2.HDR" % board, "wb").write(hdr)

# Area 3 lists no file: each is unlisted.
hdr = records(3)
for i in range(len(hdr) // REC):
    hdr[i * REC + 71] |= 0x02
open("%s/FDB/HDR/FDB3.HDR" % board, "wb").write(hdr)

# Area 4's name holds a CP437 letter and a quote (FILES.RA, in place).
ra = bytearray(open("%s/FILES.RA" % board, "rb").read())
ra[168 * 3 + 5:168 * 3 + 7] = b'\x8e"'
open("%s/FILES.RA" % board, "wb").write(ra)
cases["area4"] = "\u00c4\"" + ra[168 * 3 + 7:168 * 3 + 5 + ra[168 * 3 + 4]].decode("cp437")
json.dump(cases, open(out, "w"))
PY

# run_felm <day> [line ...]: a run on that day, the lines added to the section.
run_felm() {
  local day=$1
  shift
  printf '%s\r\n' "COMPRESS_FILEBASE No" 'OUTPUT_ALLFILES C:\BOARD\LISTS\ALLFILES.TXT' \
    'OUTPUT_NEWFILES C:\BOARD\LISTS\NEWFILES.TXT' "NEW_DAYS 7" "INCLUDE_FAREAS 1-5" \
    "HTML_SITE $site" 'HTML_DOWNLOAD c:\board\files\area1 https://dl.example.org/a1' "$@" \
    "***" >"$board/FELM.CFG"
  (cd "$board" && FELM_TEST_NOW="$day 12:00:00" FELM_DRIVE_C=$drive RA='C:\BOARD' "$felm" \
    >"$scratch/out.txt" 2>&1) ||
    fail "felm on $day: exit $? $(cat "$scratch/out.txt")"
}

# validate <site> <address>: every JSON file of the site against the schema,
# then what the files say.
validate() {
  /usr/bin/python3 - "$1" "$2" "$schema" "$scratch/cases.json" <<'PY'
import datetime, glob, json, os, sys
import jsonschema
from site_listing import read_listing
site, address, schema_file, cases_file = sys.argv[1:]
schema = json.load(open(schema_file, encoding="utf-8"))
cases = json.load(open(cases_file))
jsonschema.Draft202012Validator.check_schema(schema)
checker = jsonschema.FormatChecker()
@checker.checks("date-time", raises=ValueError)
def date_time(text):
    # A format speaks only of strings.
    return not isinstance(text, str) or datetime.datetime.fromisoformat(text).utcoffset() is not None
for needed in ("uri-reference", "iri-reference"):
    if needed not in checker.checkers:
        sys.exit("jsonschema cannot check %s: python3-rfc3987 missing" % needed)
def validator(part):
    return jsonschema.Draft202012Validator({"$ref": "#/$defs/" + part, "$defs": schema["$defs"]},
                                           format_checker=checker)
by_kind = {"index": validator("index"), "area": validator("area"),
           "any": jsonschema.Draft202012Validator(schema, format_checker=checker)}
names = sorted(os.path.relpath(p, site) for p in glob.glob(site + "/**/*.json", recursive=True))
if not names:
    sys.exit("no JSON files in " + site)
for name in names:
    kind = "index" if name == "files.json" else "area" if name.startswith("area-") else None
    if kind is None:
        sys.exit("a JSON file the schema does not describe: " + name)
    data = json.load(open(os.path.join(site, name), encoding="utf-8"))
    for check in (kind, "any"):
        errors = sorted(by_kind[check].iter_errors(data), key=lambda e: list(e.path))
        if errors:
            sys.exit("%s against %s: %s at %s" % (name, check, errors[0].message, list(errors[0].path)))

def expect(what, got, want):
    if got != want:
        sys.exit("%s: %r, not %r" % (what, got, want))
listing = read_listing(site)
numbers = [a["number"] for a in listing["areas"]]
expect("areas of files.json", numbers, [1, 2, 3, 4, 5])
expect("area files", sorted(n for n in names if n != "files.json"),
       sorted("area-%d.json" % n for n in numbers))
expect("area pages", sorted(os.path.basename(p) for p in glob.glob(site + "/area-*.html")),
       sorted("area-%d.html" % n for n in numbers))
for a in listing["areas"]:
    n = a["number"]
    area = json.load(open("%s/area-%d.json" % (site, n), encoding="utf-8"))
    expect("area-%d.json's number and name" % n, (area["number"], area["name"]), (n, a["name"]))
    entries = area["entries"]
    expect("area %d's counts" % n, (a["files"], a["bytes"], area["files"], area["bytes"]),
           (len(entries), sum(e["size"] for e in entries)) * 2)
    for key, ext in (("page", "html"), ("feed", "xml"), ("json", "json")):
        expect("area %d's %s" % (n, key), a[key], "%sarea-%d.%s" % (address, n, ext))
    for e in entries:
        if e["offline"]:
            expect("size of the offline " + e["name"], e["size"], 0)
        if n == 1 and not e["offline"]:
            link = e.get("download", "")
            if not link.startswith("https://dl.example.org/a1/") or link[26:].upper() != e["name"]:
                sys.exit("%s links to %r" % (e["name"], link))
        elif "download" in e:
            sys.exit("%s in area %d links to %s" % (e["name"], n, e["download"]))
    if n == 1:
        expect("the offline file", [e["name"] for e in entries if e["offline"]], [cases["offline"]])
        name, text = cases["description"]
        expect("description of " + name, [e["description"][:len(text)] for e in entries if e["name"] == name], [text])
    if n == 2:
        expect("the dates", {e["name"]: e["date"] for e in entries if e["name"] in cases["dates"]}, cases["dates"])
    if n == 3:
        expect("the empty area", (entries, a["newest"]), ([], None))
    if n == 4:
        expect("area 4's name", a["name"], cases["area4"])
expect("totals", (listing["files"], listing["bytes"]),
       (sum(a["files"] for a in listing["areas"]), sum(a["bytes"] for a in listing["areas"])))
print("%d JSON files valid" % len(names))
PY
}

run_felm 2026-12-20
validate "$site" "" || fail "the site's JSON files"
cp -r "$site" "$scratch/first"

# Two weeks later, with the site's address: files.json changes (its date,
# the new files, the links), no area file does.
run_felm 2027-01-03 "HTML_SITE_URL https://bbs.example.org/a&b"
validate "$site" "https://bbs.example.org/a&b/" || fail "the JSON files with HTML_SITE_URL"
for file in "$scratch/first"/area-*.json; do
  cmp -s "$file" "$site/${file##*/}" || fail "${file##*/} changed with the run's day: $(diff "$file" "$site/${file##*/}" | head -5)"
done
cmp -s "$scratch/first/files.json" "$site/files.json" && fail "files.json kept the first run's date"
echo "site json: ok"
