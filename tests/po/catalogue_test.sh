#!/usr/bin/env bash
# Every message of the command line is in the Japanese catalogue, translated:
# - each message that the code marks with Tr("...") has its translation in po/ja.po (msgcmp,
#   which takes an untranslated or fuzzy entry for a missing one);
# - no sentence in the code of the rooms whose words reach zumie-rank's user (a string literal with
#   two words in a row) goes unmarked;
# - po/ja.po compiles, each translation keeping its message's %s places (msgfmt --check).
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# The msgids of a .pot file, one a line, each as its quoted pieces joined.
msgids() {
  awk '/^msgid / { if (id != "") print id; id = substr($0, 7); next }
       /^"/ && id != "" { id = id $0; next }
       { if (id != "") print id; id = "" }
       END { if (id != "") print id }' "$1" | sed 's/""//g' | sort -u
}


"$source_dir/po/extract-messages" "$work/marked.pot"
if ! msgcmp "$source_dir/po/ja.po" "$work/marked.pot" 2>"$work/msgcmp.txt"; then
  echo "FAIL: messages of the code without their translation in po/ja.po" \
       "(scripts/update-catalogue adds them there, to be translated):"
  msgattrib --translated --no-fuzzy --no-obsolete "$source_dir/po/ja.po" >"$work/translated.po"
  comm -23 <(msgids "$work/marked.pot") <(msgids "$work/translated.po") | sed 's/^/  /'
  status=1
fi

cd "$source_dir"
find app/cli app/actions retrieval export aliases store -name '*.cpp' -o -name '*.h' | sort |
  xgettext --language=C++ --from-code=UTF-8 --extract-all --omit-header --no-location --no-wrap \
    --files-from=- --output="$work/all.pot" 2>/dev/null
# What a server is sent, and the month file's format line: no person reads them.
protocol_texts='"gzip, deflate"
"Accept-Encoding: gzip, deflate\r\n"
"zumie-comment month store 1"'
sentences=$(msgids "$work/all.pot" | grep -E '[a-z]{2,}[,;:.]? [a-z]{2,}' |
  grep -vxF "$protocol_texts" || true)
marked=$(msgids "$work/marked.pot")
unmarked=$(comm -23 <(printf '%s\n' "$sentences") <(printf '%s\n' "$marked") | sed '/^$/d')
if [ -n "$unmarked" ]; then
  echo "FAIL: sentences that reach the command line not marked with Tr(...), so never translated:"
  printf '  %s\n' "$unmarked"
  status=1
fi

if ! msgfmt --check --output-file=/dev/null "$source_dir/po/ja.po"; then
  echo "FAIL: po/ja.po does not compile"
  status=1
fi
[ $status -eq 0 ] && echo "catalogue: every message of the command line is translated in po/ja.po"
exit $status
