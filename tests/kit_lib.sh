# Helpers of the install, package and example tests; sourced, not run.
# Each test makes its scratch directory with kit_scratch and calls fail.

fail() { echo "FAIL: $*" >&2; exit 1; }

# A scratch directory removed when the test ends, in $scratch.
kit_scratch() {
  scratch=$(mktemp -d "/tmp/felm-$1.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
}

# kit_board <boardgen> <dir> [options]: a small board; COMPRESS_FILEBASE Yes,
# so the run works whether the generator packs the file base or not.
kit_board() {
  local boardgen=$1 dir=$2
  shift 2
  "$boardgen" "$dir" --seed 7 --areas 3 --entries 6 --groups 2 --compress "$@" >/dev/null \
    || fail "felm-boardgen $dir $*"
}

# kit_lists_made <board dir> <version>: the three lists of a generated board
# are complete and no temporary list is left.
kit_lists_made() {
  local board=$1 version=$2 list
  for list in ALLFILES.TXT NEWFILES.TXT GROUPS.TXT; do
    [ -s "$board/LISTS/$list" ] || fail "no $list in $board/LISTS"
    tail -c 200 "$board/LISTS/$list" | grep -q "Generated with Tessarine v$version" \
      || fail "$list unfinished"
  done
  [ "$(ls -A "$board/LISTS" | wc -l)" -eq 3 ] || fail "more than the lists in LISTS: $(ls -A "$board/LISTS")"
}

# The version felm prints: "FELM 1.30e" gives 1.30e.
kit_version() { "$1" --version | sed -n 's/^FELM //p'; }
