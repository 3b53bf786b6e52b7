#!/usr/bin/env bash
# Installs the Debian packages FELM needs, when missing.
#   scripts/install-deps.sh programs   what building felm and felm-boardgen
#                                      and running the example board need
#   scripts/install-deps.sh            that and everything the tests need
# DRY_RUN=1 only shows what apt-get would do (apt-get -s), as any user.
set -euo pipefail
# The programs: the compiler and CMake, bcc and its C library (headers and
# the DOS libc are in elks-libc, only recommended by bcc) for the DOS list
# viewer that felm carries, and the two archivers the example board packs
# its lists with; pkg-config and xxHash, whose hashes prove the compaction's
# files after a crash.
packages=(cmake g++ make pkg-config libxxhash-dev bcc elks-libc zip arj)
# Those need none of their recommended packages (the C library's tools
# alone bring image and video libraries); the tests' packages come with
# theirs, as a desktop would have them.
apt_options=(--no-install-recommends)
if [ "${1:-all}" != programs ]; then
  apt_options=()
  # GoogleTest; perl for a test that holds a lock as another program would.
  packages+=(libgtest-dev perl-base)
  # The Debian package (dpkg-shlibdeps), the manual pages, the example units
  # and the logrotate snippet.
  packages+=(dpkg-dev man-db systemd logrotate)
  # The web copies: xmllint checks pages and feeds, a real browser shows the
  # page (with a monospaced font that holds the box characters).
  packages+=(libxml2-utils chromium fonts-dejavu-core)
  # A real feed reader's parser reads the site's feeds: links, titles, self.
  packages+=(python3-feedparser)
  # The site's JSON files are validated against their JSON Schema (with
  # python3-rfc3987, which it recommends, for the links' formats).
  packages+=(python3-jsonschema)
  # The web site's tests drive Chromium from Node (puppeteer-core) and check
  # the pages with an HTML5 checker, both from npm (tests/web/package.json).
  # A Node.js that brings its own npm conflicts with Debian's npm package.
  packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  # The archive tests' other archivers and unzip to look inside.
  packages+=(unzip jlha-utils)
  # faketime moves the clock for a second run of the tests; rsync copies a
  # board cut short in its compaction, as a sysop restores one.
  packages+=(faketime rsync)
  # strace shows that a configuration check makes no call that writes;
  # time gives the site benchmark's smoke run its peak memory.
  packages+=(strace time)
  # The DOS list viewer's tests: nasm for a DOS test helper, DOS (DOSBox) and
  # a terminal (tmux), and the screenshot tools.
  packages+=(nasm dosbox tmux xvfb xdotool imagemagick xterm)
  # The fuzz targets: clang and libFuzzer.
  packages+=(clang libclang-rt-14-dev libfuzzer-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "${DRY_RUN:-0}" = 1 ]; then
    echo "Would install: ${missing[*]}"
    apt-get -s -q "${apt_options[@]}" install "${missing[@]}"
    exit 0
  fi
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${apt_options[@]}" "${missing[@]}"
fi
# The npm packages of the web site's tests, as the lock file names them.
[ "${1:-all}" = programs ] || [ "${DRY_RUN:-0}" = 1 ] && exit 0
web=$(dirname "$0")/../tests/web
if [ ! -x "$web/node_modules/.bin/html-validate" ] ||
   [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
