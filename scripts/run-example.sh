#!/usr/bin/env bash
# Installs what is missing, builds FELM, generates a small example board in
# example-board/ and runs FELM on it. The lists land in example-board/LISTS/;
# packed lists land in the download area example-board/FILES/AREA1/, the web
# site in example-site/. It
# installs only what the programs and the example need (the tests' packages
# come with scripts/test.sh); JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh programs
scripts/build.sh programs
board="$PWD/example-board"
# The web site lies beside the board, never inside it.
site="$PWD/example-site"
rm -rf "$board" "$site"
# The board keeps DOS paths, as a real one does: drive E: is the board
# directory (FELM_DRIVE_E), so file area 1 lies in E:\FILES\AREA1\, the
# download area that receives the packed lists.
build/felm-boardgen "$board" --seed 1994 --areas 12 --entries 25 --groups 3 \
  --dos-drive E="$board" >/dev/null
mkdir -p "$board/FILES/AREA1" "$board/OUT"
cat >>"$board/FELM.CFG" <<CFG
; ALLFILES.ZIP for the callers: zip takes the list in, and the archive goes
; into the directory of file area 1.
OUTPUT_ALLFILES E:\\OUT\\ALLFILES.TXT
INCLUDE_FAREAS 1-12
ARCHIVER zip
ARCHIVE_METHOD Move
FDB_AREA 1
***
; The same packed with arj, with a newfiles list, and the web site of every
; area beside the board (open example-site/index.html in a browser).
OUTPUT_ALLFILES E:\\OUT\\FILES.TXT
OUTPUT_NEWFILES E:\\OUT\\NEWFILES.TXT
HTML_SITE $site
NEW_DAYS 7
INCLUDE_FAREAS 1-12
ARCHIVER arj
***
CFG
cd "$board"
set +e
# First what a run would do, without writing anything.
RA="E:\\" FELM_DRIVE_E="$board" ../build/felm --check
echo "felm --check exit code: $?"
echo
RA="E:\\" FELM_DRIVE_E="$board" ../build/felm
code=$?
set -e
echo
echo "felm exit code: $code"
echo "Lists written:"
ls -l "$board"/LISTS/
echo "Packed lists in the download area (file area 1):"
ls -l "$board"/FILES/AREA1/
echo "Read them with: iconv -f CP437 -t UTF-8 $board/LISTS/ALLFILES.TXT | less"
echo "The web site:   file://$site/index.html (open it in a browser)"
echo "           and: unzip -p $board/FILES/AREA1/ALLFILES.ZIP | iconv -f CP437 -t UTF-8 | less"
exit $code
