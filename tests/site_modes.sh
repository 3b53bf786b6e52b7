#!/usr/bin/env bash
# The web site keeps what the sysop set, as a replaced list does: under
# umask 077, a site the sysop gave to nobody and a group of its own with
# mode 2750 and pages 0640 comes back so, every directory and file of it,
# and the allfiles list beside it keeps its own; a first site follows the
# umask. Run as root, which may give files away.
#   tests/site_modes.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "site modes: skipped (not root)"; exit 0; }
scratch=$(mktemp -d /tmp/felm-modes.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
export FELM_TEST_NOW="2026-12-20 12:00:00"
board=$scratch/board
"$boardgen" "$board" --seed 5 --areas 3 --entries 6 >/dev/null
# A group of its own: a number no group of the host has.
group=$(python3 -c 'import grp
g = 4242
while True:
    try: grp.getgrgid(g); g += 1
    except KeyError: break
print(g)')
mkdir "$scratch/www"
site=$scratch/www/site
printf '%s\r\n' "COMPRESS_FILEBASE Yes" "OUTPUT_ALLFILES $scratch/www/ALLFILES.TXT" \
  "HTML_SITE $site" "INCLUDE_FAREAS 1-3" "***" >"$board/FELM.CFG"
run_felm() { (cd "$board" && umask 077 && RA="$board" "$felm" >"$scratch/out.txt" 2>&1) || fail "felm: exit $? $(cat "$scratch/out.txt")"; }
# modes <what>: "<kind> <owner>:<group> <mode>" of each kind in the site.
modes() { (cd "$site" && find . \( -type d -printf 'd %u:%g %m\n' \) -o \( -type f -printf 'f %u:%g %m\n' \)) | sort -u; }

run_felm
[ "$(modes)" = "$(printf 'd root:root 700\nf root:root 600')" ] || fail "a first site under umask 077: $(modes)"

chown -R "nobody:$group" "$site" "$scratch/www/ALLFILES.TXT"
find "$site" -type d -exec chmod 2750 {} +
find "$site" -type f -exec chmod 0640 {} +
chmod 0640 "$scratch/www/ALLFILES.TXT"
run_felm
[ "$(modes)" = "$(printf "d nobody:$group 2750\nf nobody:$group 640")" ] || fail "the site under umask 077: $(modes)"
[ "$(stat -c '%U:%g %a' "$scratch/www/ALLFILES.TXT")" = "nobody:$group 640" ] || fail "the list"
[ "$(find "$site" -type f | wc -l)" -gt 10 ] || fail "the site is not whole"
# The web server's group reads it: a user of that group only.
setpriv --reuid=65533 --regid="$group" --clear-groups cat "$site/index.html" "$site/s/e/1-0.js" >/dev/null ||
  fail "the group cannot read the site"
echo "site modes: ok"
