#!/usr/bin/env bash
# The manual pages as installed: they render without a warning, the version
# is filled in, and they document every FELM.CFG keyword the parser knows
# and every exit code the program has; felmlist(1) every option of its usage
# line and every error number its viewer ends with itself.
#   tests/man_pages.sh <man dir of the build> <source dir>
set -euo pipefail
man_dir=$1
src=$2
. "$src/tests/kit_lib.sh"
felm_page=$man_dir/man1/felm.1
cfg_page=$man_dir/man5/felm.cfg.5
list_page=$man_dir/man1/felmlist.1

for page in "$felm_page" "$cfg_page" "$list_page"; do
  [ -s "$page" ] || fail "no $page"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  grep -q '@[A-Z_]*@' "$page" && fail "$page: placeholder left"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^FELM [0-9]" || fail "$page: no version in the footer"
done

# The pages in doc/ carry the version themselves, so that "man -l" on them
# shows it too: their footer must be the build's.
version=$(sed -n 's/.*kFelmVersionText\[\] = "\([^"]*\)".*/\1/p' "$man_dir/../generated/felm_version.h")
[ -n "$version" ] || fail "no version in $man_dir/../generated/felm_version.h"
for page in "$src/doc/felm.1" "$src/doc/felm.cfg.5" "$src/doc/felmlist.1"; do
  footer=$(sed -n 's/^\.TH [^"]*"[^"]*" "\([^"]*\)".*/\1/p' "$page")
  [ "$footer" = "FELM $version" ] ||
    fail "$page: footer \"$footer\", the build is FELM $version (update the .TH line)"
done

# Every keyword the parser tests is a tag of felm.cfg(5).
keywords=$(grep -ho '"[A-Z][A-Z0-9_]\{5,\}"' "$src"/src/config/*.cpp | tr -d '"' | sort -u)
[ -n "$keywords" ] || fail "no keyword found in the parser"
for keyword in $keywords; do
  grep -q "^\.BI $keyword " "$cfg_page" || fail "felm.cfg(5) does not document $keyword"
done

# Every exit code of the program is a tag of EXIT STATUS in felm(1).
codes=$(sed -n 's/^ *kExit[A-Za-z]* = \([0-9]*\),.*/\1/p' "$src/src/errors/exit_codes.h")
[ -n "$codes" ] || fail "no exit code found"
# The tags are the lines right after each .TP.
tags=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$felm_page" | sed -n '/^\.TP/{n;p}')
for code in $codes 128+ 200 201 203 216; do
  grep -qwF -- "$code" <<<"$tags" || fail "felm(1) does not document exit status $code"
done
# felmlist(1): the options of the usage line are tags of OPTIONS, the
# error numbers the viewer core gives itself and the usage status are tags
# of EXIT STATUS.
tags_of() { sed -n "/^\.SH $1/,/^\.SH /p" "$list_page" | sed -n '/^\.TP/{n;p}'; }
usage=$(sed -n 's/^ *"usage: felmlist \(.*\)\\n"$/\1/p' "$src/viewer/host/felmlist_main.cpp")
[ -n "$usage" ] || fail "no usage line in felmlist_main.cpp"
options=$(grep -o -- '/X\|--*[a-z]*' <<<"$usage" | sort -u)
for option in $options; do
  tags_of OPTIONS | sed 's/\\-/-/g' | grep -qwF -- "$option" || fail "felmlist(1) lacks option $option"
done
codes=$(grep -ho 'vw_fail([0-9]*' "$src"/viewer/core/*.c | tr -dc '0-9\n' | sort -u)
[ -n "$codes" ] || fail "no error number found in the viewer"
for code in 0 2 $codes 101; do
  tags_of "EXIT STATUS" | grep -qwF -- "$code" || fail "felmlist(1) does not document exit status $code"
done
echo "man pages: ok"
