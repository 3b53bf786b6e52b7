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
home=$(mktemp -d /tmp/felm-dosbox-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
cat >"$home/dosbox.conf" <<'CONF'
[sdl]
fullscreen=false
[dosbox]
memsize=16
[cpu]
core=dynamic
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
keyboardlayout=none
CONF
HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout "$seconds" dosbox -conf "$home/dosbox.conf" -c "mount c $dir" -c "c:" \
  -c "CALL $batch" -c "exit" >"$home/dosbox.log" 2>&1
