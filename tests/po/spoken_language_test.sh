#!/usr/bin/env bash
# zumie-rank speaks Japanese under a Japanese locale (under Wine: a Japanese Windows) and English
# under C: its help, a usage error, a failed month's cause and its exit status.
# usage: spoken_language_test.sh CHARSET PROGRAM [RUNNER]
#   CHARSET: the character set of the program's output under the Japanese locale (UTF-8 on Linux,
#   CP932 for the Windows program); RUNNER: what runs it (the Wine runner).
set -uo pipefail
charset=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run LOCALE OUT ARGS...: the program's standard output and error, decoded, in OUT; echoes status.
run() {
  local locale=$1 out=$2 status
  shift 2
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$locale" "$@" >"$work/raw" 2>&1
  status=$?
  if [ "$locale" = C ]; then
    cp "$work/raw" "$out"
  else
    iconv -f "$charset" -t UTF-8 "$work/raw" >"$out"
  fi
  echo $status
}

program=("$@")

# expect_run LOCALE STATUS TEXT ARGS...: zumie-rank ARGS under LOCALE exits STATUS and says TEXT.
expect_run() {
  local locale=$1 status=$2 text=$3
  shift 3
  local got
  got=$(run "$locale" "$work/said" "${program[@]}" "$@")
  if [ "$got" != "$status" ] || ! grep -qF -- "$text" "$work/said"; then
    echo "FAIL: LANG=$locale zumie-rank $*: wanted status $status and \"$text\", got status $got:"
    head -5 "$work/said" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

expect_run ja_JP.UTF-8 0 "使い方: zumie-rank --url CGI" --help
expect_run ja_JP.UTF-8 0 "この説明を表示します" --help
expect_run ja_JP.UTF-8 2 "zumie-rank: そのような月はありません: 2005/13" --url http://h/z.cgi --month 2005/13
expect_run ja_JP.UTF-8 2 "詳しくは zumie-rank --help を見てください" --url http://h/z.cgi --mont 2005/12
expect_run ja_JP.UTF-8 2 "zumie-rank: --from 2005/02 が --to 2005/01 より後です" \
  --url http://h/z.cgi --from 2005/02 --to 2005/01
# A month that cannot be fetched (nothing listens on port 9) fails for a cause in the user's
# language, where the words are the program's own: libcurl's go through the proxy's words, and
# WinHTTP's through the program's words for its errors.
if [ "$charset" = CP932 ]; then
  expect_run ja_JP.UTF-8 1 "サーバーに接続できません (エラー 12029)" --url http://127.0.0.1:9/z.cgi \
    --month 2005/12
else
  http_proxy=http://127.0.0.1:9 expect_run ja_JP.UTF-8 1 "(プロキシ http://127.0.0.1:9 を経由)" \
    --url http://example.invalid/z.cgi --month 2005/12
fi
expect_run C 0 "usage: zumie-rank --url CGI" --help
expect_run C 2 "zumie-rank: no such month: 2005/13" --url http://h/z.cgi --month 2005/13

[ $failures -eq 0 ] || exit 1
echo "spoken_language: Japanese under ja_JP.UTF-8, English under C"
