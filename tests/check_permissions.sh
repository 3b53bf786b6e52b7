#!/usr/bin/env bash
# What the board's user may not write, foreseen by --check: run as an
# unprivileged user, the check must give the warning or stop the run gives,
# with the same exit code, and write nothing.
#   tests/check_permissions.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
if [ "$(id -u)" -ne 0 ]; then
  echo "check permissions: skipped (needs root to run as another user)"
  exit 0
fi
work=$(mktemp -d /tmp/felm-perm.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
board=$work/board

# make_board [boardgen options]: a board the user owns, and its cfg.
make_board() {
  rm -rf "$board"
  "$boardgen" "$board" --seed 3 --areas 3 --entries 5 "$@" >/dev/null
  chown -R nobody:nogroup "$board"
}
# felm_as_user <dir> [args]: sets rc and err.
felm_as_user() {
  local dir=$1
  shift
  set +e
  (cd "$dir" && env -i PATH=/usr/bin:/bin RA="$board" TMPDIR="$work/notmp" "${as_user[@]}" \
     "$felm" --quiet "$@" </dev/null >"$work/out" 2>"$work/err")
  rc=$?
  set -e
  err=$(cat "$work/err")
}
snapshot() { (cd "$board" && find . -printf '%p %s %T@ %m\n' | sort); }

# case <name> <text on stderr> <dir to run in>: the check, then the run.
expect_both() {
  local name=$1 text=$2 dir=$3
  before=$(snapshot)
  felm_as_user "$dir" --check
  check_rc=$rc check_err=$err
  [ "$before" = "$(snapshot)" ] || fail "$name: the check changed the board"
  grep -qF -- "$text" <<<"$check_err" || fail "$name: check stderr: $check_err"
  felm_as_user "$dir"
  [ "$check_rc" -eq "$rc" ] || fail "$name: check exit $check_rc, run exit $rc ($err)"
  [ "$rc" -ne 0 ] || fail "$name: the run had no problem"
}

# The list directory is not the user's.
make_board --packed
chown root:root "$board/LISTS"
expect_both "list directory" "Cannot write $board/LISTS/ALLFILES.TXT: File access denied" "$board"
[ "$rc" -eq 1 ] || fail "list directory: exit $rc"

# A header file of an area the compaction rewrites is read-only; and the
# header directory is not the user's.
make_board
chmod 444 "$board/FDB/HDR/FDB2.HDR"
expect_both "read-only header" "Error (5), File access denied: " "$board"
[ "$rc" -eq 11 ] || fail "read-only header: exit $rc: $err"
make_board
chown root:root "$board/FDB/HDR"
# The compaction cannot take its lock there: the run goes on without it and
# then meets the unpacked file base.
expect_both "header directory" \
  "The file base is not compressed: cannot lock $board/FDB/HDR/COMPRESS.LCK: File access denied" \
  "$board"
[ "$rc" -eq 10 ] || fail "header directory: exit $rc: $err"
[ "$check_err" = "$err" ] || fail "header directory: check told $check_err, the run $err"

# The download area of FDB_AREA is not the user's: the list stays unmoved.
make_board --packed
mkdir -p "$board/FILES/AREA1"
sed -i 's|^INCLUDE_FAREAS .*|&\r\nFDB_AREA 1|' "$board/FELM.CFG"
expect_both "download area" "Cannot move $board/LISTS/ALLFILES.TXT to $board/FILES/AREA1: File access denied" \
  "$board"
[ "$rc" -eq 1 ] || fail "download area: exit $rc"

# No place for the swap file: the current directory is not the user's and
# TMPDIR does not exist.
if command -v zip >/dev/null; then
  make_board --packed
  sed -i 's|^INCLUDE_FAREAS .*|&\r\nARCHIVER zip|' "$board/FELM.CFG"
  mkdir "$work/cwd"
  cp "$board/FELM.CFG" "$work/cwd/"
  expect_both "swap file" "cannot create FELM.SWP in the current directory nor in $work/notmp" \
    "$work/cwd"
  [ "$rc" -eq 1 ] || fail "swap file: exit $rc"
fi

# A clean board: nothing to foresee.
make_board --packed
felm_as_user "$board" --check
[ "$rc" -eq 0 ] && [ -z "$err" ] || fail "clean board: exit $rc: $err"
echo "check permissions: ok"
