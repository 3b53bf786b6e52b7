#!/usr/bin/env bash
# felm --check --files on a generated board whose area directories hold the
# entries' files: nothing found on the clean board; a deleted, a resized and
# an unlisted file each found with one line, exit code 1, and the board left
# as it was; then listed names that are directories, FIFOs, sockets, a
# device and links, none of them measured.
#   tests/check_files.sh <felm> <felm-boardgen>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
work=$(mktemp -d /tmp/felm-check-files.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

board="$work/board"
"$boardgen" "$board" --seed 7 --areas 5 --entries 12 --area-files --dos-drive E="$board" >/dev/null
export RA='E:\' FELM_DRIVE_E="$board"
check() { (cd "$board" && "$felm" --check --files >"$work/out.txt" 2>"$work/err.txt"); }

check || fail "clean board: exit $? $(cat "$work/err.txt")"
[ ! -s "$work/err.txt" ] || fail "clean board: $(cat "$work/err.txt")"
grep -q "Files on disk:  5 areas compared with their directories: all agree" "$work/out.txt" ||
  fail "clean board: $(cat "$work/out.txt")"

# One file of area 2 deleted, one of area 3 resized (names as the disk has
# them, in either case), and a file no entry names in area 4.
deleted=$(ls "$board/FILES/AREA2" | head -1)
resized=$(ls "$board/FILES/AREA3" | head -1)
size=$(stat -c %s "$board/FILES/AREA3/$resized")
rm "$board/FILES/AREA2/$deleted"
truncate -s $((size + 1)) "$board/FILES/AREA3/$resized"
echo planted >"$board/FILES/AREA4/Planted.Txt"
mkdir "$board/FILES/AREA4/SUBDIR"
before=$(cd "$board" && find . -printf '%p %s %T@\n' | sort)

set +e
check
rc=$?
set -e
[ "$rc" = 1 ] || fail "planted board: exit $rc"
after=$(cd "$board" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the check changed the board"
group() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }
upper() { tr '[:lower:]' '[:upper:]' <<<"$1"; }
for line in "Area 2: $(upper "$deleted") is listed but missing from E:\\\\FILES\\\\AREA2\\\\" \
            "Area 3: $(upper "$resized") is listed with $(group "$size") bytes but the file has $(group $((size + 1))) bytes" \
            "Area 4: Planted.Txt in E:\\\\FILES\\\\AREA4\\\\ is not listed"; do
  grep -q "^felm: $line" "$work/err.txt" || fail "no line '$line' in: $(cat "$work/err.txt")"
done
[ "$(wc -l <"$work/err.txt")" = 3 ] || fail "other lines on stderr: $(cat "$work/err.txt")"
for area in 2 3; do
  grep -q "Area files:     area $area: 1 finding" "$work/out.txt" || fail "no count for area $area"
done
# A file no entry names is told after the last section: a later section's
# move might claim it.
grep -q "5 areas compared with their directories: 2 findings; the files no entry names follow" \
  "$work/out.txt" || fail "no total: $(cat "$work/out.txt")"
grep -qx "  Not listed:     area 4: 1 file" "$work/out.txt" || fail "no count for area 4"

# Listed names in area 5 that are no regular file: each found as such, never
# with a size; a link that leads nowhere as missing; a link to a regular
# file measured by that file. Links lead to FIFOs and directories made here,
# never to a node of the system's.
mapfile -t names < <(ls "$board/FILES/AREA5")
[ "${#names[@]}" -ge 9 ] || fail "area 5 holds only ${#names[@]} files"
dir='E:\FILES\AREA5\'
at() { echo "$board/FILES/AREA5/${names[$1]}"; }
rm "$(at 0)" "$(at 1)" "$(at 2)" "$(at 3)" "$(at 4)" "$(at 5)" "$(at 6)" "$(at 8)"
mkdir "$(at 0)"
mkfifo "$(at 1)"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$(at 2)"
ln -s "$work/nowhere" "$(at 3)"
ln -s "$(at 4)" "$(at 4)"
mkfifo "$work/fifo"
ln -s "$work/fifo" "$(at 5)"
ln -s "$board/FILES/AREA5/SUB" "$(at 6)"
mkdir "$board/FILES/AREA5/SUB"
ln -s "$(at 7)" "$(at 8)"  # another size, as a rule
expect=("is not a regular file (a directory)" "is not a regular file (a device, FIFO or socket)"
        "is not a regular file (a device, FIFO or socket)" "leads to no file" "leads to no file"
        "is not a regular file (a symbolic link to a device, FIFO or socket)"
        "is not a regular file (a symbolic link to a directory)")
# A device node of its own, where the test may make one.
if [ "$(id -u)" = 0 ] && mknod "$work/device" c 1 3 2>/dev/null; then
  rm "$(at 9)"
  mv "$work/device" "$(at 9)"
  expect[9]="is not a regular file (a device, FIFO or socket)"
fi
set +e
check
rc=$?
set -e
[ "$rc" = 1 ] || fail "special files: exit $rc"
for i in "${!expect[@]}"; do
  name=${names[$i]}
  case ${expect[$i]} in
    "leads to no file") line="Area 5: $(upper "$name") is listed but missing from $dir ($name there is a symbolic link that leads to no file)" ;;
    *) line="Area 5: $(upper "$name") is listed but $dir$name ${expect[$i]}" ;;
  esac
  grep -qF -- "felm: $line" "$work/err.txt" || fail "no line '$line' in: $(cat "$work/err.txt")"
done
grep 'Area 5:.* bytes' "$work/err.txt" | grep -v "^felm: Area 5: $(upper "${names[8]}") " &&
  fail "a size for a file that is none"
# The lists and archives the configuration moves into the download area are
# the run's own there, whichever section moves them and whichever compares
# the area: a file beside them that no move names is still found.
#  before: moved unpacked by the first section (ALL2.TXT), packed and moved
#          by the second (ALLFILES.ZIP, NEWFILES.ZIP), which compares the area;
#  after:  the first section compares the area, the second and third move.
moved="$work/moved"
"$boardgen" "$moved" --seed 7 --areas 3 --entries 5 --area-files --dos-drive E="$moved" >/dev/null
for name in ALLFILES.ZIP NEWFILES.ZIP All2.txt OTHER.ZIP; do
  echo "a run's $name" >"$moved/FILES/AREA1/$name"
done
moves_first=("COMPRESS_FILEBASE Yes" 'OUTPUT_ALLFILES E:\LISTS\ALL2.TXT' "FDB_AREA 1"
  "INCLUDE_FAREAS 2" "***" 'OUTPUT_ALLFILES E:\LISTS\ALLFILES.TXT'
  'OUTPUT_NEWFILES E:\LISTS\NEWFILES.TXT' "NEW_DAYS 7" "INCLUDE_FAREAS 1-3" "ARCHIVER zip"
  "ARCHIVE_METHOD Move" "***")
moves_later=("COMPRESS_FILEBASE Yes" 'OUTPUT_ALLFILES E:\LISTS\FIRST.TXT' "INCLUDE_FAREAS 1-3"
  "***" 'OUTPUT_ALLFILES E:\LISTS\ALLFILES.TXT' 'OUTPUT_NEWFILES E:\LISTS\NEWFILES.TXT'
  "NEW_DAYS 7" "INCLUDE_FAREAS 2" "ARCHIVER zip" "ARCHIVE_METHOD Move" "FDB_AREA 1" "***"
  'OUTPUT_ALLFILES E:\LISTS\ALL2.TXT' "ARCHIVER " "INCLUDE_FAREAS 3" "***")
for order in before after; do
  if [ "$order" = before ]; then
    printf '%s\r\n' "${moves_first[@]}" >"$moved/FELM.CFG"
  else
    printf '%s\r\n' "${moves_later[@]}" >"$moved/FELM.CFG"
  fi
  set +e
  (cd "$moved" && FELM_DRIVE_E="$moved" "$felm" --check --files >"$work/out.txt" 2>"$work/err.txt")
  rc=$?
  set -e
  [ "$rc" = 1 ] || fail "moved archives ($order): exit $rc $(cat "$work/err.txt")"
  [ "$(cat "$work/err.txt")" = 'felm: Area 1: OTHER.ZIP in E:\FILES\AREA1\ is not listed' ] ||
    fail "moved archives ($order): $(cat "$work/err.txt")"
  grep -qx '  Not listed:     area 1: 1 file' "$work/out.txt" ||
    fail "moved archives ($order): no count in $(cat "$work/out.txt")"
done
echo "check_files: ok"
