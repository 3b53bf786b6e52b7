#!/usr/bin/env bash
# The run after an upload, killed (SIGKILL) at many points while it takes
# the old site's files over and writes the rest: the site is then exactly
# the old one or exactly the new one (no file of the old one written into
# through a link it shares with the new tree), and the next run, another
# process, leaves the new site and nothing beside it.
#   tests/site_keep_kill.sh <felm> <felm-boardgen> <kill_at> <source dir>
set -euo pipefail
felm=$(realpath "$1")
boardgen=$(realpath "$2")
kill_at=$(realpath "$3")
src=$4
. "$src/tests/kit_lib.sh"
kit_scratch site-keep-kill
rounds=${KILL_ROUNDS:-20}
board=$scratch/board
www=$scratch/www
site=$www/site
export FELM_TEST_NOW="2026-12-20 12:00:00"

mkdir -p "$www"
"$boardgen" "$board" --seed 12 --areas 60 --entries 120 --packed --today 2026-12-20 >/dev/null
sed -i "0,/^INCLUDE_FAREAS .*\r\$/s||&\nHTML_SITE $site\r|" "$board/FELM.CFG"
run_felm() { (cd "$board" && RA="$board" "$@" >/dev/null 2>"$scratch/err"); }
now_us() { echo $(( $(date +%s%N) / 1000 )); }
same_site() { diff -r --exclude=.felm-files "$1" "$2" >/dev/null 2>&1; }
# What is left beside the site. A kill in the moment between making the
# hidden directory and marking it leaves it empty, and unmarked it is not
# known for the program's: that one is let be.
beside() { find "$www" -mindepth 1 -maxdepth 1 ! -name site ! -empty; }

run_felm "$felm" || fail "first run: $(cat "$scratch/err")"
cp -a "$site" "$scratch/old"
python3 "$src/tests/site_keep_edit.py" "$board" gain 2 UPLOAD.ZIP 2026-12-20
# The old site comes back with its files' times (cp -a), so that the run
# takes them over as it would have.
restore() { rm -rf "$site" && cp -a "$scratch/old" "$site"; }
start=$(now_us)
run_felm "$felm" || fail "the run after the upload: $(cat "$scratch/err")"
duration=$(( $(now_us) - start ))
cp -a "$site" "$scratch/new"
same_site "$scratch/old" "$scratch/new" && fail "the upload changed nothing"

old=0
new=0
for ((i = 1; i <= rounds + 1; i++)); do
  # The last round falls well after the run's end, however loaded the
  # machine: the site must then be the new one.
  delay=$(( i > rounds ? duration * 10 : duration * i / rounds ))
  restore
  set +e
  run_felm "$kill_at" "$delay" "$felm"
  set -e
  if same_site "$site" "$scratch/old"; then
    old=$((old + 1))
  elif same_site "$site" "$scratch/new"; then
    new=$((new + 1))
  else
    fail "round $i (killed after ${delay} us): the site is neither the old nor the new one: $(diff -rq "$site" "$scratch/new" | head -5)"
  fi
  [ -f "$site/.felm-files" ] || fail "round $i: the site has no manifest"
  run_felm "$felm" || fail "round $i: the run after the kill failed: $(cat "$scratch/err")"
  [ ! -s "$scratch/err" ] || fail "round $i: $(cat "$scratch/err")"
  same_site "$site" "$scratch/new" || fail "round $i: the run after the kill did not make the new site"
  [ -z "$(beside)" ] || fail "round $i (killed after ${delay} us): left $(beside)"
done
[ $old -ge 2 ] || fail "only $old of $rounds kills left the old site (run of ${duration} us)"
[ $new -ge 1 ] || fail "no kill left the new site (run of ${duration} us)"
echo "site keep kill: ok ($old kills left the old site, $new the new one; run of ${duration} us)"
