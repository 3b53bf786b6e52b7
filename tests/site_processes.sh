#!/usr/bin/env bash
# The web site (HTML_SITE) against other processes, all of them real:
#  - another user who may write the site's parent directory moves the run's
#    hidden directory away while it is written and puts a link to a
#    root-only directory in its place: nothing is written there, and the
#    old site stays (as root, the other user being nobody; skipped else);
#  - a parent directory that users other than its owner may write is
#    refused as root, by the run and by felm --check alike (exit 1);
#  - a run killed with SIGKILL leaves its hidden directory; the next run
#    removes it, and only it;
#  - two boards whose sections write the same web copy and feed run at
#    the same time, round after round: neither removes the other's
#    temporary files.
#   tests/site_processes.sh <felm> <felm-boardgen> <source dir>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
src=$3
. "$src/tests/kit_lib.sh"
kit_scratch site-processes
chmod 755 "$scratch"
board=$scratch/board
"$boardgen" "$board" --seed 5 --areas 300 --entries 300 --packed --today 2026-12-20 >/dev/null

# write_cfg <site>: one section with the site.
write_cfg() {
  printf '%s\r\n' "COMPRESS_FILEBASE No" "OUTPUT_ALLFILES $board/LISTS/ALLFILES.TXT" \
    "OUTPUT_NEWFILES $board/LISTS/NEWFILES.TXT" "NEW_DAYS 7" "INCLUDE_FAREAS 1-300" \
    "HTML_SITE $1" "***" >"$board/FELM.CFG"
}
run_felm() { (cd "$board" && RA="$board" "$felm" "$@" >"$scratch/out.txt" 2>"$scratch/err.txt"); }
hidden() { find "$1" -mindepth 1 -maxdepth 1 -name '.site.*.tmp' | sort; }

as_root=false
[ "$(id -u)" = 0 ] && as_root=true

# --- Another user redirects the hidden directory. ---
if $as_root && id nobody >/dev/null 2>&1; then
  www=$scratch/www
  mkdir -p "$www"
  chown nobody:nogroup "$www"  # nobody owns it: writable by its owner only
  secret=$scratch/secret
  mkdir -m 700 "$secret"
  echo "root's own" >"$secret/index.html"
  write_cfg "$www/site"
  run_felm || fail "first run: $(cat "$scratch/err.txt")"
  [ -f "$www/site/.felm-site" ] || fail "no site in $www/site"
  before=$(cd "$www/site" && find . -type f -exec md5sum {} + | sort | md5sum)
  redirected=false
  for round in 1 2 3 4 5 6 7 8; do
    rm -f "$scratch/redirected"
    # nobody waits for the hidden directory, moves it away and leaves a
    # link to the root-only directory in its place.
    setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c '
      cd "$1" || exit 1
      for ((i = 0; i < 200000; i++)); do
        for d in .site.*.tmp; do
          if [ -d "$d" ] && [ ! -L "$d" ] && mv "$d" "moved.$d" 2>/dev/null; then
            ln -s "$2" "$d" && exit 0
          fi
        done
      done
      exit 1' redirect "$www" "$secret" &
    attacker=$!
    sleep 0.05
    set +e
    run_felm
    code=$?
    wait "$attacker"
    attacked=$?
    set -e
    if [ "$attacked" = 0 ]; then
      redirected=true
      [ "$code" = 1 ] || fail "round $round: exit $code for a redirected site: $(cat "$scratch/err.txt")"
      [ "$(ls -A "$secret")" = "index.html" ] || fail "round $round: written into the link's target: $(ls -A "$secret")"
      [ "$(cat "$secret/index.html")" = "root's own" ] || fail "round $round: the link's target was overwritten"
      if grep -q "Cannot write $www/site: .*the previous site stays in place" "$scratch/err.txt"; then
        # Caught while it was written: the tree went where it was moved,
        # still private, and was emptied there.
        for moved in "$www"/moved.*; do
          [ -z "$(ls -A "$moved")" ] || fail "round $round: the moved directory keeps $(ls -A "$moved" | head -3)"
          [ "$(stat -c %a:%U "$moved")" = 700:root ] || fail "round $round: the moved directory is $(stat -c %a:%U "$moved")"
        done
        [ "$(cd "$www/site" && find . -type f -exec md5sum {} + | sort | md5sum)" = "$before" ] ||
          fail "the old site changed"
      else
        # Caught just after the switch, holding the old site: the new
        # site is in place and the link was not followed.
        grep -q "The previous web site stays in $www/.site" "$scratch/err.txt" ||
          fail "round $round: no warning: $(cat "$scratch/err.txt")"
      fi
      rm -rf "$www"/moved.* "$www"/.site.*.tmp
      break
    fi
    # The run was done before nobody came: it published, as it should.
    [ "$code" = 0 ] || fail "round $round: exit $code without a race: $(cat "$scratch/err.txt")"
    before=$(cd "$www/site" && find . -type f -exec md5sum {} + | sort | md5sum)
  done
  $redirected || fail "nobody never caught the hidden directory"

  # --- A parent directory others may write: refused as root. ---
  # [mode of the parent] [exit code of run and check]
  for mode_code in 777:1 775:1 1777:0 755:0; do
    mode=${mode_code%:*}
    want=${mode_code#*:}
    open=$scratch/open$mode
    mkdir -p "$open"
    chown root:nogroup "$open"
    chmod "$mode" "$open"
    write_cfg "$open/site"
    for form in --check run; do
      set +e
      if [ "$form" = run ]; then run_felm; else run_felm --check; fi
      code=$?
      set -e
      [ "$code" = "$want" ] || fail "$form, parent $mode: exit $code, not $want: $(cat "$scratch/err.txt")"
      if [ "$want" = 1 ]; then
        grep -q "Cannot write $open/site: users other than its owner may write the directory that holds it" \
          "$scratch/err.txt" || fail "$form, parent $mode: no warning: $(cat "$scratch/err.txt")"
      fi
    done
    if [ "$want" = 1 ]; then
      [ -z "$(ls -A "$open")" ] || fail "parent $mode: written into: $(ls -A "$open")"
    else
      [ -f "$open/site/.felm-site" ] || fail "parent $mode: no site"
    fi
  done
else
  echo "site_processes: not root, or no user nobody: the redirect and the open parent not tried"
fi

# --- A run killed with SIGKILL leaves its hidden directory; the next run
# removes it. ---
www=$scratch/killed
mkdir -p "$www"
write_cfg "$www/site"
run_felm || fail "first run: $(cat "$scratch/err.txt")"
# Beside it, what is not a killed run's: a directory of a process that
# runs, one without the mark, a link to a marked directory.
sleep 600 &
sleeper=$!
trap 'kill "$sleeper" 2>/dev/null || true; rm -rf "$scratch"' EXIT
ended() { (exit 0) & local pid=$!; wait "$pid"; echo "$pid"; }
mkdir "$www/.site.$sleeper.tmp" "$www/.site.$(ended).tmp" "$scratch/marked"
touch "$www/.site.$sleeper.tmp/.felm-site" "$scratch/marked/.felm-site"
ln -s "$scratch/marked" "$www/.site.$(ended).tmp"
decoys=$(hidden "$www")
killed=0
for round in 1 2 3; do
  (cd "$board" && RA="$board" exec "$felm" >/dev/null 2>&1) &
  run=$!
  for ((i = 0; i < 2000; i++)); do
    [ -f "$www/.site.$run.tmp/area-1.html" ] && break
    sleep 0.001
  done
  kill -9 "$run" 2>/dev/null || true
  wait "$run" 2>/dev/null || true
  [ -d "$www/.site.$run.tmp" ] && killed=$((killed + 1))
done
[ "$killed" -gt 0 ] || fail "no kill fell while the site was written"
[ "$(hidden "$www" | wc -l)" -gt "$(echo "$decoys" | wc -l)" ] || fail "the killed runs left nothing"
run_felm || fail "run after the kills: $(cat "$scratch/err.txt")"
[ "$(hidden "$www")" = "$decoys" ] || fail "after the kills: $(hidden "$www"), not $decoys"
[ -f "$scratch/marked/.felm-site" ] || fail "the link's target lost its mark"
[ -f "$www/site/.felm-site" ] || fail "no site after the kills"
kill "$sleeper"

# --- Two boards, one web copy name. ---
shared=$scratch/shared
mkdir -p "$shared"
for b in A B; do
  "$boardgen" "$scratch/$b" --seed 6 --areas 100 --entries 300 --packed --today 2026-12-20 >/dev/null
  printf '%s\r\n' "COMPRESS_FILEBASE No" "OUTPUT_ALLFILES $scratch/$b/LISTS/ALLFILES.TXT" \
    "OUTPUT_NEWFILES $scratch/$b/LISTS/NEWFILES.TXT" "NEW_DAYS 7" "INCLUDE_FAREAS 1-100" \
    "HTML_ALLFILES $shared/all.html" "HTML_NEWFILES $shared/new.html" \
    "FEED_NEWFILES $shared/new.xml" "***" >"$scratch/$b/FELM.CFG"
done
for round in $(seq 1 15); do
  for b in A B; do
    (cd "$scratch/$b" && RA="$scratch/$b" exec "$felm" >/dev/null 2>"$scratch/$b.err") &
    eval "pid_$b=\$!"
  done
  for b in A B; do
    set +e
    eval "wait \$pid_$b"
    code=$?
    set -e
    [ "$code" = 0 ] || fail "round $round: board $b exit $code: $(cat "$scratch/$b.err")"
  done
  [ -z "$(find "$shared" -name '.*.tmp')" ] || fail "round $round: left $(ls -A "$shared")"
done
echo "site processes: ok"
