#!/usr/bin/env bash
# Builds the fuzz targets and runs each a fixed number of executions from
# its seed corpus under ASan+UBSan: a check that the targets build and that
# no known input breaks an invariant, not a search.
#   fuzz/smoke.sh [runs]      (default 20000 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
# FUZZ_BUILD_DIR: where the targets are built (default build-fuzz).
build=${FUZZ_BUILD_DIR:-build-fuzz}
runs=${1:-20000}
source fuzz/targets.sh
fuzz/build.sh >/dev/null
for t in "${FUZZ_TARGETS[@]}"; do
  work=$(mktemp -d /tmp/felm-fuzz-smoke.XXXXXX)
  cp -r "fuzz/corpus/$t/." "$work/"
  if ! "$build"/fuzz/fuzz_"$t" -runs="$runs" -seed=1 -timeout=10 \
         -dict="fuzz/$t.dict" -artifact_prefix="$work/" "$work" \
         >"$work/log" 2>&1; then
    tail -40 "$work/log"
    echo "fuzz target $t failed; its input is in $work" >&2
    exit 1
  fi
  echo "fuzz_$t: $(grep -E '^Done' "$work/log")"
  rm -rf "$work"
done
