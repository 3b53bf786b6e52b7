#!/usr/bin/env bash
# Makes the sysop's guide's screenshots of a self-viewing list: the DOS
# viewer in DOSBox (doc/screenshots/dos-viewer.png) and felmlist in xterm
# (doc/screenshots/felmlist.png), both on a private X display (Xvfb), from
# an example board that the project's generator makes.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
scripts/build.sh >/dev/null
for tool in Xvfb xdotool import dosbox xterm; do
  command -v $tool >/dev/null || { echo "make-screenshots: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/felm-shots.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A fixed day for the board and for felm, so that the pictures come out the
# same whatever day they are made.
export FELM_TEST_NOW="2026-12-20 12:00:00"
build/felm-boardgen "$work/board" --seed 1994 --areas 8 --entries 20 --groups 2 --packed >/dev/null
mkdir "$work/dos"
cat >"$work/board/FELM.CFG" <<CFG
COMPRESS_FILEBASE No
OUTPUT_ALLFILES $work/dos/ALLFILES.EXE
INFO_BBSNAME The Byte Barn BBS
INFO_SYSOPNAME Sam Sysop
INFO_PHONENUMBER +1-555-0100
INFO_ADLINE1 Open 24 hours, two nodes
INCLUDE_SITEINFO Yes
INCLUDE_FAREAS 1-8
***
CFG
(cd "$work/board" && RA="$work/board" "$repo/build/felm" >/dev/null)

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for ((i = 0; i < 50; i++)); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# Waits for a window whose name matches $1 and prints its id.
window() {
  local id i
  for ((i = 0; i < 100; i++)); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "make-screenshots: no window '$1'" >&2
  exit 1
}

mkdir -p doc/screenshots
HOME=$work SDL_AUDIODRIVER=dummy dosbox -conf tests/dos/dosbox.conf -c "mount c $work/dos" \
  -c "c:" -c "ALLFILES.EXE" >/dev/null 2>&1 &
pids+=($!)
id=$(window DOSBox)
sleep 1.5
xdotool key --window "$id" Return 2>/dev/null
sleep 1
import -window "$id" doc/screenshots/dos-viewer.png
kill "${pids[-1]}"

# xterm takes keys sent to its window only when told to.
xterm -geometry 80x25 -fa "DejaVu Sans Mono" -fs 11 -bg black -fg grey -T felmlist \
  -xrm "XTerm*allowSendEvents: true" \
  -e "$repo/build/felmlist" "$work/dos/ALLFILES.EXE" &
pids+=($!)
id=$(window felmlist)
sleep 1
xdotool key --window "$id" Return 2>/dev/null
sleep 0.5
xdotool key --window "$id" i 2>/dev/null
sleep 0.5
import -window "$id" doc/screenshots/felmlist.png
echo "Wrote doc/screenshots/dos-viewer.png and doc/screenshots/felmlist.png"
