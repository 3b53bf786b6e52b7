#!/usr/bin/env bash
# The Debian package: cpack makes felm_<version>_<arch>.deb with the
# version felm prints and the dependencies of the libraries it links; its
# files unpacked into a scratch root (dpkg -x) are the programs, the manual
# pages, the examples and the sysop's guide, and the installed felm makes
# the lists of a generated board. cmake --install puts the same files under /usr/local.
#   tests/package.sh <build dir> <felm-boardgen> <source dir>
set -euo pipefail
build=$(realpath "$1")
boardgen=$2
src=$3
. "$src/tests/kit_lib.sh"
kit_scratch package

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack"; }
version=$(kit_version "$build/felm")
arch=$(dpkg --print-architecture)
deb=$scratch/out/felm_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch/out")"
[ "$(dpkg-deb -f "$deb" Package)" = felm ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "no libc6 dependency: $(dpkg-deb -f "$deb" Depends)"
# The switch marker's hashes.
dpkg-deb -f "$deb" Depends | grep -q 'libxxhash0' || fail "no libxxhash0 dependency: $(dpkg-deb -f "$deb" Depends)"

root=$scratch/root
dpkg -x "$deb" "$root"
for file in usr/bin/felm usr/share/man/man1/felm.1.gz usr/share/man/man5/felm.cfg.5.gz \
            usr/share/doc/felm/copyright usr/share/doc/felm/examples/felm.cron \
            usr/share/doc/felm/examples/felm.env usr/share/doc/felm/examples/felm.service \
            usr/share/doc/felm/examples/felm.timer usr/share/doc/felm/examples/felm.logrotate \
            usr/share/doc/felm/examples/FELM.CFG usr/share/doc/felm/sysop-guide.md \
            usr/share/doc/felm/felm-site.schema.json \
            usr/share/doc/felm/screenshots/web-page.png; do
  [ -f "$root/$file" ] || fail "package lacks /$file"
done
if [ -x "$build/felmlist" ]; then
  [ -x "$root/usr/bin/felmlist" ] || fail "package lacks /usr/bin/felmlist"
  [ -f "$root/usr/share/man/man1/felmlist.1.gz" ] || fail "package lacks felmlist(1)"
  [ "$("$root/usr/bin/felmlist" --version)" = "felmlist (FELM) $version" ] ||
    fail "installed felmlist --version: $("$root/usr/bin/felmlist" --version)"
fi
# Nothing outside /usr: the package never owns the board's or the system's files.
[ "$(ls "$root")" = usr ] || fail "package writes outside /usr: $(ls "$root")"

felm=$root/usr/bin/felm
[ "$("$felm" --version)" = "FELM $version" ] || fail "installed felm --version: $("$felm" --version)"
kit_board "$boardgen" "$scratch/board"
(cd "$scratch/board" && RA=$scratch/board "$felm" >"$scratch/run.log" 2>&1) \
  || { cat "$scratch/run.log"; fail "installed felm on a generated board"; }
kit_lists_made "$scratch/board" "$version"
MANWIDTH=80 MANPATH=$root/usr/share/man man felm.cfg 2>/dev/null | grep -q OUTPUT_ALLFILES \
  || fail "man felm.cfg does not find the installed page"
# dpkg installs and removes it cleanly, in a private root with its own
# database (dpkg sets root as the files' owner, so only root can do this).
if [ "$(id -u)" -eq 0 ]; then
  dpkg_root=$scratch/dpkg-root
  mkdir -p "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/lib/dpkg/info"
  touch "$dpkg_root/var/lib/dpkg/status" "$dpkg_root/var/lib/dpkg/available"
  dpkg --root="$dpkg_root" --force-depends --force-script-chrootless -i "$deb" \
    >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i"; }
  [ -x "$dpkg_root/usr/bin/felm" ] || fail "dpkg -i did not install felm"
  dpkg --root="$dpkg_root" --force-script-chrootless -r felm >"$scratch/dpkg.log" 2>&1 \
    || { cat "$scratch/dpkg.log"; fail "dpkg -r"; }
  [ ! -e "$dpkg_root/usr" ] || fail "dpkg -r left: $(find "$dpkg_root/usr" -type f)"
else
  echo "package: not root, dpkg -i/-r in a private root skipped"
fi

# The install from source: same files, prefix /usr/local unless told.
DESTDIR=$scratch/destdir cmake --install "$build" >/dev/null || fail "cmake --install"
for file in bin/felm share/man/man1/felm.1.gz share/man/man5/felm.cfg.5.gz \
            share/doc/felm/examples/felm.service; do
  [ -f "$scratch/destdir/usr/local/$file" ] || fail "cmake --install lacks /usr/local/$file"
done
echo "package: ok"
