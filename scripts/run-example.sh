#!/usr/bin/env bash
# Installs what is missing, builds FELM, generates a small example board in
# example-board/ and runs FELM on it. The lists land in example-board/LISTS/;
# packed lists land in the download area example-board/FILES/AREA1/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
board="$PWD/example-board"
rm -rf "$board"
build/felm-boardgen "$board" --seed 1994 --areas 12 --entries 25 --groups 3

# Area 1 becomes the download area for the packed lists. The board's own
# program keeps DOS paths in FILES.RA; here drive E: is the board directory
# (FELM_DRIVE_E below) and area 1's path is set to E:\FILES\AREA1\ (its
# length byte, 15, and the text at offset 46 of the first record).
mkdir -p "$board/FILES/AREA1" "$board/OUT"
printf '\017E:\\FILES\\AREA1\\' | dd of="$board/FILES.RA" bs=1 seek=46 conv=notrunc status=none
cat >>"$board/FELM.CFG" <<CFG
; ALLFILES.ZIP for the callers: zip takes the list in, and the archive goes
; into the directory of file area 1.
OUTPUT_ALLFILES $board/OUT/ALLFILES.TXT
INCLUDE_FAREAS 1-12
ARCHIVER zip
ARCHIVE_METHOD Move
FDB_AREA 1
***
; The same packed with arj, with a newfiles list.
OUTPUT_ALLFILES $board/OUT/FILES.TXT
OUTPUT_NEWFILES $board/OUT/NEWFILES.TXT
NEW_DAYS 7
INCLUDE_FAREAS 1-12
ARCHIVER arj
***
CFG
cd "$board"
set +e
RA="$board" FELM_DRIVE_E="$board" ../build/felm
code=$?
set -e
echo
echo "felm exit code: $code"
echo "Lists written:"
ls -l "$board"/LISTS/
echo "Packed lists in the download area (file area 1):"
ls -l "$board"/FILES/AREA1/
echo "Read them with: iconv -f CP437 -t UTF-8 $board/LISTS/ALLFILES.TXT | less"
echo "           and: unzip -p $board/FILES/AREA1/ALLFILES.ZIP | iconv -f CP437 -t UTF-8 | less"
exit $code
