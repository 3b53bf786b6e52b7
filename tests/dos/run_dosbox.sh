#!/usr/bin/env bash
# Runs a DOS batch file headless in DOSBox with <dir> mounted as C:.
#   tests/dos/run_dosbox.sh <dir> <BATCH.BAT> [seconds]
# The batch file's errorlevels do not come out of DOSBox (its own exit code
# is always 0): batch files write what they must tell into files in <dir>.
# A DOS program that waits for a key would hang DOSBox, so every run is
# under a timeout; exit code 124 means it was hit.
set -euo pipefail
dir=$1
batch=$2
seconds=${3:-60}
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d /tmp/felm-dosbox-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout "$seconds" dosbox -conf "$here/dosbox.conf" -c "mount c $dir" -c "c:" \
  -c "CALL $batch" -c "exit" >"$home/dosbox.log" 2>&1
