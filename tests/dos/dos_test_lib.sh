# Helpers of the DOS test scripts; source this file.

# Batch lines that put the errorlevel of the program just run into the
# environment variable RC (DOSBox's shell opens an IF line's redirection even
# when the condition is false, so the value is collected first and written
# once): errorlevel_lines >> T.BAT
errorlevel_lines() {
  local i
  for ((i = 0; i <= 255; i++)); do printf 'if errorlevel %d set RC=%d\r\n' "$i" "$i"; done
}

# make_lists FELM BOARDGEN WORK SEED: generates a board in WORK/board and
# runs felm there with the FELM.CFG read from standard input; the lists go
# where that configuration names them.
make_lists() {
  local felm=$1 boardgen=$2 work=$3 seed=$4
  "$boardgen" "$work/board" --seed "$seed" --areas 6 --entries 14 --groups 2 --packed >/dev/null
  cat >"$work/board/FELM.CFG"
  (cd "$work/board" && RA="$work/board" "$felm" >"$work/felm.out" 2>&1) || {
    cat "$work/felm.out" >&2
    echo "FAIL: felm failed" >&2
    return 1
  }
}
