#!/bin/sh
# One password, one key on Windows: a legacy host that hands the DLL its
# password in the ANSI code page (HOST, under Wine) encrypts a file, and the
# Windows tool (WINDOWS, a launcher under Wine) opens it with the same
# characters from every source it reads without a terminal, and encrypts to
# the same bytes; in another encoding it says where to look. Run under a
# Western (cp1252) and, where the system has its locale, a Cyrillic (cp1251)
# code page. Usage: windows_passwords_test.sh WINDOWS WINE_RUN PREFIX HOST WORK
set -eu
windows=$1 wine_run=$2 prefix=$3 host=$4 work=$5
rm -rf "$work" && mkdir -p "$work" && cd "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }
printf 'Hello, legacy host!' > plain

# Wine takes the code page from the locale's name and reads the command line
# and the environment in the locale's character set, so the locale must be
# one the system has: C.UTF-8 always is, ru_RU.UTF-8 when generated.
run_in() {
  locale=$1 code_page=$2 password=$3
  export LC_ALL="$locale"
  mkdir "$locale" && cd "$locale"
  "$wine_run" "$prefix" "$host" "$password" ../plain legacy.enc || fail "$locale: the host did not encrypt"

  "$windows" encrypt --pass "pass:$password" ../plain mine.enc
  cmp mine.enc legacy.enc || fail "$locale: the tool's ciphertext is not the host's"
  printf '%s\n' "$password" > password.txt
  PASSWORD="$password" "$windows" decrypt --pass env:PASSWORD legacy.enc from-env
  "$windows" decrypt --pass file:password.txt legacy.enc from-file
  printf '%s\n' "$password" | "$windows" decrypt --pass stdin legacy.enc from-stdin
  "$windows" decrypt --pass "pass:$password" --password-encoding "cp$code_page" legacy.enc from-named
  for source in env file stdin named; do
    cmp "from-$source" ../plain || fail "$locale: $source: not the plaintext"
  done

  # In UTF-8 the bytes differ: the message names the way out, and check
  # finds the encoding of each file.
  if "$windows" decrypt --pass "pass:$password" --password-encoding utf-8 legacy.enc back 2> wrong.err; then
    fail "$locale: opened in UTF-8"
  fi
  grep -q "^corvanel: the password is not ASCII, so its bytes depend on the encoding (here cp$code_page): check tries the likely ones, --password-encoding ENC chooses one$" wrong.err ||
    fail "$locale: message: $(cat wrong.err)"
  "$windows" encrypt --pass "pass:$password" --password-encoding utf-8 ../plain utf8.enc
  "$windows" check --pass "pass:$password" legacy.enc utf8.enc > check.out 2> /dev/null
  printf 'legacy.enc: opens (either form)\nutf8.enc: opens with the password in utf-8 (either form)\n' |
    cmp - check.out || fail "$locale: check: $(cat check.out)"
  cd ..
  unset LC_ALL
  echo "$locale (cp$code_page): every source gives the host's key"
}

# The names iconv gives code pages, taken as the code pages they are, each
# with a character that only the right code page puts in the right byte.
export LC_ALL=C.UTF-8
for case in iso-8859-15:cp28605:€ ISO8859-5:cp28595:ж koi8-r:cp20866:ж latin1:cp28591:é shift_jis:cp932:日; do
  name=${case%%:*} rest=${case#*:}
  page=${rest%%:*} character=${rest#*:}
  "$windows" encrypt --pass "pass:a$character" --password-encoding "$name" plain "$name.enc" ||
    fail "$name is not known"
  "$windows" encrypt --pass "pass:a$character" --password-encoding "$page" plain "$page.enc"
  cmp "$name.enc" "$page.enc" || fail "$name is not $page"
  "$windows" encrypt --pass "pass:a$character" --password-encoding utf-8 plain "$name.utf8.enc"
  ! cmp -s "$name.enc" "$name.utf8.enc" || fail "$name gives the UTF-8 bytes"
done
unset LC_ALL
echo "code pages by the names iconv gives them"

run_in C.UTF-8 1252 'café€ œuvre'
if locale -a 2> /dev/null | grep -qx 'ru_RU.utf8'; then
  run_in ru_RU.UTF-8 1251 'пароль№1'
else
  echo "ru_RU.UTF-8 not generated (locales, localedef): the Cyrillic code page is not tried"
fi
