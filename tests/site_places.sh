#!/usr/bin/env bash
# Where the web site may lie, as real runs see it. HTML_SITE naming the
# board directory (with a marker planted there), a directory that holds
# the board, a file base directory by a DOS name in another case, a
# symbolic link, the lists' directory; lists and web copies inside a site;
# web copies sharing one name. Each is refused with a warning that names
# both, by felm --check and by the run alike, with exit code 1; the board
# is left as it was and no site is built or removed.
#   tests/site_places.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/felm-site-places.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

board=$work/bbs/board
mkdir -p "$work/bbs"
www=$work/www
lists=$work/lists
"$boardgen" "$board" --seed 3 --areas 4 --entries 6 --packed --area-files \
  --dos-drive E="$board" >/dev/null
export RA='E:\' FELM_DRIVE_E="$board"
mkdir -p "$www" "$lists"

# One section: both lists beside the board, then the case's own lines.
write_cfg() {
  {
    printf '%s\r\n' "COMPRESS_FILEBASE No" "OUTPUT_ALLFILES $lists/ALL.TXT" \
      "OUTPUT_NEWFILES $lists/NEW.TXT" "NEW_DAYS 7" "INCLUDE_FAREAS 1-4" "$@" "***"
  } >"$board/FELM.CFG"
}
# Every name, kind, size, time and link of a tree; the board's log and
# run lock, which a run may write, left out.
tree() {
  (cd "$1" && find . -path ./SYSTEM.LOG -prune -o -path ./FELM.RUN -prune -o \
     -printf '%p %y %s %T@ %l\n' | sort)
}
run_both() {
  set +e
  (cd "$board" && "$felm" --check >"$work/check.out" 2>"$work/check.err")
  check_rc=$?
  (cd "$board" && "$felm" --quiet >/dev/null 2>"$work/run.err")
  run_rc=$?
  set -e
}

# A site as last night left it, and a link to it.
write_cfg "HTML_SITE $www/real"
run_both
[ "$check_rc" = 0 ] && [ "$run_rc" = 0 ] || fail "a good site: exit $check_rc and $run_rc: $(cat "$work/run.err")"
[ -f "$www/real/index.html" ] || fail "no site in $www/real"
ln -s "$www/real" "$www/link"
touch "$board/.felm-site"  # planted in the board directory

# refused <case> <what follows "Cannot write "> <lines...>: the check and
# the run say so, both end with 1, and neither the board nor the sites
# changed (with keep_www= only the board).
keep_www=yes
refused() {
  local what=$1 text=$2
  shift 2
  write_cfg "$@"
  local board_before www_before
  board_before=$(tree "$board")
  www_before=$(tree "$www")
  run_both
  [ "$check_rc" = 1 ] && [ "$run_rc" = 1 ] ||
    fail "$what: exit $check_rc in --check, $run_rc in the run: $(cat "$work/run.err")"
  grep -qF -- "! Cannot write $text" "$work/check.out" || fail "$what: --check says: $(cat "$work/check.out")"
  grep -qF -- "felm: Cannot write $text" "$work/run.err" || fail "$what: the run says: $(cat "$work/run.err")"
  [ "$(tree "$board")" = "$board_before" ] || fail "$what: the board changed"
  if [ -n "$keep_www" ]; then
    [ "$(tree "$www")" = "$www_before" ] || fail "$what: a site changed"
  fi
  return 0
}

refused "the board directory" "$board: it is the board directory $board" "HTML_SITE $board"
refused "the board by its DOS name" 'e:\: it is the board directory '"$board" 'HTML_SITE e:\'
refused "around the board" "$work/bbs: it holds the board directory $board" "HTML_SITE $work/bbs"
refused "a file base directory in another case" \
  'e:\fdb\hdr\www: it lies inside the board directory '"$board" 'HTML_SITE e:\fdb\hdr\www'
mkdir "$www/pages"
refused "the pages' directory" "$www/pages: it is the directory $www/pages of the allfiles page" \
  "HTML_ALLFILES $www/pages/all.html" "HTML_SITE $www/pages"
grep -qF "felm: Cannot write $www/pages/all.html: it lies inside the web site $www/pages" \
  "$work/run.err" || fail "the page inside the site: $(cat "$work/run.err")"

refused "a symbolic link" \
  "$www/link: it is a symbolic link to $www/real; HTML_SITE must name the directory itself" \
  "HTML_SITE $www/link"
grep -q "File access denied" "$work/run.err" && fail "the link: the site was built"
[ -L "$www/link" ] || fail "the link went"

# Lists and web copies inside a site (and the site that holds them).
for line in "OUTPUT_ALLFILES $www/real/ALL.TXT" "OUTPUT_NEWFILES $www/real/NEW.TXT" \
            "HTML_ALLFILES $www/real/allfiles.html" "HTML_NEWFILES $www/real/newfiles.html" \
            "FEED_NEWFILES $www/real/newfiles.atom"; do
  name=${line#* }
  refused "${line%% *} in the site" "$name: it lies inside the web site $www/real" \
    "$line" "HTML_SITE $www/real"
  [ ! -e "$name" ] || fail "$name was written into the site"
done
grep -qF "! Cannot write $www/real: it is the directory $www/real of the feed" "$work/check.out" ||
  fail "the site holding the feed: $(cat "$work/check.out")"

# Three web copies of one name: the allfiles page is written, once.
keep_www=
refused "copies of one name" \
  "$www/same.html: it names the allfiles page too; only the allfiles page is written" \
  "HTML_ALLFILES $www/same.html" "HTML_NEWFILES $www/same.html" "FEED_NEWFILES $www/same.html"
[ "$(grep -c "Cannot write $www/same.html" "$work/run.err")" = 2 ] ||
  fail "copies of one name: $(cat "$work/run.err")"
grep -q '<pre class="area"' "$www/same.html" || fail "same.html is not the allfiles page"
grep -q '<feed' "$www/same.html" && fail "same.html is the feed"

# The board with its own marker was never taken for a site.
for file in CONFIG.RA FILES.RA FELM.CFG SYSTEM.LOG FDB/HDR FILES/AREA1; do
  [ -e "$board/$file" ] || fail "$file went"
done
ls -A "$www" "$work" | grep -q '^\..*\.tmp$' && fail "hidden site directories left"
echo "site places: ok"
