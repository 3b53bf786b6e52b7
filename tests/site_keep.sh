#!/usr/bin/env bash
# The web site keeps what did not change: after a change to the board the
# site of the next run is byte for byte the site a run of the changed board
# makes with no site before it, and the areas that did not change keep their
# files (the same inodes: hard links into the new tree), while those that
# did get new ones. A damaged manifest, and old files changed behind its
# back (another size, a symbolic link put in), only cost the files they
# touch, which are written anew.
#   tests/site_keep.sh <felm> <felm-boardgen> <source dir>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
src=$3
. "$src/tests/kit_lib.sh"
kit_scratch site-keep
edit() { python3 "$src/tests/site_keep_edit.py" "$@"; }
board=$scratch/board
www=$scratch/www
site=$www/site
day="2026-12-20 12:00:00"

make_board() {
  rm -rf "$board" "$www"
  mkdir -p "$www"
  "$boardgen" "$board" --seed 11 --areas 6 --entries 30 --packed --today 2026-12-20 --groups 2 >/dev/null
  sed -i "0,/^INCLUDE_FAREAS .*\r\$/s||&\nHTML_SITE $site\r|" "$board/FELM.CFG"
  grep -q "^HTML_SITE" "$board/FELM.CFG" || fail "no HTML_SITE in FELM.CFG"
}
run_felm() {
  (cd "$board" && FELM_TEST_NOW=$day RA="$board" "$felm" >"$scratch/out.txt" 2>&1) ||
    fail "felm: exit $? $(cat "$scratch/out.txt")"
  [ -z "$(find "$www" -maxdepth 1 -name '.*')" ] || fail "left beside the site: $(ls -A "$www")"
}
# inodes <dir>: "<path> <inode>" of every file but the run's own.
inodes() { (cd "$1" && find . -type f ! -name '.felm-*' -printf '%P %i\n' | sort); }
areas() { (cd "$site" && ls area-*.html | sed 's/^area-\([0-9]*\)\.html$/\1/' | sort -n); }
# same_site <a> <b>: the same files with the same bytes, the manifest aside
# (it records the files' times).
same_site() { diff -r --exclude=.felm-files "$1" "$2" >"$scratch/diff.txt" || fail "$3: $(head -20 "$scratch/diff.txt")"; }
# area_files_differ <old site> <new site> <area>
area_files_differ() {
  local f
  for f in "$1"/area-"$3".*; do
    cmp -s "$f" "$2/${f##*/}" || return 0
  done
  return 1
}
# kept_as <before> <after> <path>: "kept" when the file is the same inode.
kept_as() {
  local a b
  a=$(grep "^$3 " "$1" | cut -d' ' -f2)
  b=$(grep "^$3 " "$2" | cut -d' ' -f2)
  [ -n "$a" ] && [ "$a" = "$b" ] && echo kept || echo new
}

# name|change|the areas it changes ("all", or "" for none, or "some")
cases=(
  "nothing changed||"
  "an area gains a file|edit \$board gain 2 NEWONE.ZIP 2026-12-20|2"
  "a description changes|edit \$board describe 3|3"
  "an entry is deleted|edit \$board delete 4 2; sed -i 's#^COMPRESS_FILEBASE No#COMPRESS_FILEBASE Yes#' \$board/FELM.CFG|4"
  "a setting changes|sed -i 's#^HTML_SITE .*\r\$#&\nINCLUDE_DOWNLOADCOUNTERS Yes\r#' \$board/FELM.CFG|all"
  "the clock moves on|day='2026-12-24 12:00:00'|some"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name change expected <<<"$c"
  day="2026-12-20 12:00:00"
  make_board
  run_felm
  cp -a "$site" "$scratch/old"
  inodes "$site" >"$scratch/before"
  eval "$change"
  run_felm
  inodes "$site" >"$scratch/after"
  mv "$site" "$scratch/incremental"
  run_felm
  same_site "$scratch/incremental" "$site" "$name: the site after the change is not that of a full run"
  changed=()
  for area in $(areas); do
    if area_files_differ "$scratch/old" "$site" "$area"; then
      changed+=("$area")
      want=new
    else
      want=kept
    fi
    for f in "$site"/area-"$area".*; do
      got=$(kept_as "$scratch/before" "$scratch/after" "${f##*/}")
      [ "$got" = "$want" ] || fail "$name: ${f##*/} is $got, should be $want"
    done
  done
  all=$(areas | wc -l)
  case $expected in
    all) [ "${#changed[@]}" = "$all" ] || fail "$name: only areas ${changed[*]} changed" ;;
    some) [ "${#changed[@]}" -gt 0 ] || fail "$name: no area changed" ;;
    *) [ "${changed[*]:-}" = "$expected" ] || fail "$name: areas '${changed[*]:-}' changed, not '$expected'" ;;
  esac
  # Files outside the areas are kept by their bytes: each is the old file
  # exactly when its bytes are the old ones.
  for f in index.html search.html files.json feed.xml new.html s/areas.js $(cd "$site" && ls s/*.js s/e/*.js); do
    [ -f "$site/$f" ] || continue
    if cmp -s "$scratch/old/$f" "$site/$f"; then want=kept; else want=new; fi
    [ "$(kept_as "$scratch/before" "$scratch/after" "$f")" = "$want" ] || fail "$name: $f should be $want"
  done
  [ "$expected" = all ] || [ "$(kept_as "$scratch/before" "$scratch/after" s/areas.js)" = kept ] ||
    fail "$name: s/areas.js written again"
  if [ -z "$expected" ]; then
    [ "$(diff "$scratch/before" "$scratch/after")" = "" ] || fail "$name: files written: $(diff "$scratch/before" "$scratch/after")"
  fi
  rm -rf "$scratch/old" "$scratch/incremental"
done

# A manifest cut short is no manifest: nothing is taken over, and the site
# comes out whole and right.
make_board
run_felm
cp -a "$site" "$scratch/reference"
inodes "$site" >"$scratch/before"
head -c 300 "$site/.felm-files" >"$scratch/cut" && cat "$scratch/cut" >"$site/.felm-files"
run_felm
inodes "$site" >"$scratch/after"
same_site "$scratch/reference" "$site" "after a damaged manifest"
[ -z "$(join "$scratch/before" "$scratch/after" | awk '$2 == $3')" ] || fail "files taken over by a damaged manifest"
grep -q '^end ' "$site/.felm-files" || fail "the manifest is not whole again"

# Old files changed by hand: one grown by a byte, one turned into a link to a
# copy of it elsewhere, a file of the index grown too. Each is written anew,
# the link's target is left as it was, and the rest is kept.
inodes "$site" >"$scratch/before"
echo x >>"$site/area-1.html"
cp "$site/area-2.xml" "$scratch/outside.xml"
ln -sf "$scratch/outside.xml" "$site/area-2.xml"
echo x >>"$site/s/areas.js"
run_felm
inodes "$site" >"$scratch/after"
same_site "$scratch/reference" "$site" "after files changed by hand"
cmp -s "$scratch/outside.xml" "$scratch/reference/area-2.xml" || fail "the link's target was changed"
[ ! -L "$site/area-2.xml" ] || fail "the link was taken over"
for f in area-1.html area-1.xml area-2.html area-2.xml s/areas.js; do
  [ "$(kept_as "$scratch/before" "$scratch/after" "$f")" = new ] || fail "$f changed by hand, yet taken over"
done
for f in area-3.html area-3.xml search.html; do
  [ "$(kept_as "$scratch/before" "$scratch/after" "$f")" = kept ] || fail "$f written again"
done
echo "site keep: ok (${#cases[@]} changes)"
