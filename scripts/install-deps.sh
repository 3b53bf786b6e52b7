#!/usr/bin/env bash
# Installs the Debian packages FELM needs to build and test, when missing.
set -euo pipefail
packages=(cmake g++ make libgtest-dev perl-base)
# The Debian package (dpkg-shlibdeps), the manual pages, the example units
# and the logrotate snippet.
packages+=(dpkg-dev man-db systemd logrotate)
# The web copies: xmllint checks pages and feeds, a real browser shows the
# page (with a monospaced font that holds the box characters).
packages+=(libxml2-utils chromium fonts-dejavu-core)
# The web site's tests drive Chromium from Node (puppeteer-core) and check
# the pages with an HTML5 checker, both from npm (tests/web/package.json).
packages+=(nodejs npm)
# The real archivers of the archive tests.
packages+=(zip unzip arj jlha-utils)
# strace shows that a configuration check makes no call that writes.
packages+=(strace)
# The DOS list viewer: its 16-bit compiler, nasm for a DOS test helper, DOS
# (DOSBox) and a terminal (tmux) for its tests, and the screenshot tools.
packages+=(bcc nasm dosbox tmux xvfb xdotool imagemagick xterm)
# The fuzz targets: clang and libFuzzer.
packages+=(clang libclang-rt-14-dev libfuzzer-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
# The npm packages of the web site's tests, as the lock file names them.
if [ ! -x tests/web/node_modules/.bin/html-validate ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
