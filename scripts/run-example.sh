#!/usr/bin/env bash
# Installs what is missing, builds FELM, generates a small example board in
# example-board/ and runs FELM on it. The lists land in example-board/LISTS/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh programs
board="$PWD/example-board"
rm -rf "$board"
build/felm-boardgen "$board" --seed 1994 --areas 12 --entries 25 --groups 3
cd "$board"
set +e
RA="$board" ../build/felm
code=$?
set -e
echo
echo "felm exit code: $code"
echo "Lists written:"
ls -l "$board"/LISTS/
echo "Read them with: iconv -f CP437 -t UTF-8 $board/LISTS/ALLFILES.TXT | less"
exit $code
