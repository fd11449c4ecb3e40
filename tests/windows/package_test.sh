#!/usr/bin/env bash
# Makes the Windows zip with cpack in the build folder and checks what a user gets from it: the
# programs, README.txt and LICENSE.txt at its top level and nothing else, programs that need no DLL
# beyond Windows' own and carry the project's version and the icon, a README.txt and a LICENSE.txt
# that Notepad shows right, a README.txt that names no program the zip lacks, and a zumie-rank.exe
# that runs under Wine.
# usage: package_test.sh BUILD_DIR CPACK ZIP_NAME VERSION WINE_RUNNER PROGRAM.exe...
set -euo pipefail
build_dir=$1 cpack=$2 zip_name=$3 version=$4 runner=$5
shift 5
programs=("$@")

fail() {
  echo "package_test: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zip=$build_dir/$zip_name
rm -f "$zip"
(cd "$build_dir" && "$cpack" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
[ -f "$zip" ] || fail "cpack made no $zip"

expected=$(printf '%s\n' README.txt LICENSE.txt "${programs[@]}" | sort)
listed=$(unzip -Z1 "$zip" | sort)
[ "$listed" = "$expected" ] || fail "$zip_name holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"
unzip -q "$zip" -d "$work/zip"

# Windows' own DLLs, those the programs may import (normaliz.dll: NormalizeString, in System32
# since Vista; gdiplus.dll: the chart's drawing, in System32 since XP).
allowed=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll shell32.dll shlwapi.dll \
advapi32.dll winhttp.dll msvcrt.dll ole32.dll oleaut32.dll uxtheme.dll dwmapi.dll imm32.dll \
version.dll winmm.dll ws2_32.dll bcrypt.dll crypt32.dll ntdll.dll normaliz.dll gdiplus.dll "
for program in "${programs[@]}"; do
  exe=$work/zip/$program
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p')
  [ -n "$dlls" ] || fail "objdump lists no DLL for $program"
  for dll in $dlls; do
    [[ $allowed == *" ${dll,,} "* ]] || fail "$program needs $dll, which Windows does not have"
  done

  # The version resource's texts are UTF-16: without their zero bytes each key runs into its value.
  strings=$(wrestool -x --raw --type=16 "$exe" | tr -d '\0')
  for field in "FileVersion$version" "ProductVersion$version" "OriginalFilename$program" \
    "ProductNamezumie comment ranking"; do
    [[ $strings == *"$field"* ]] || fail "$program's version resource lacks $field"
  done
  wrestool -x --type=14 "$exe" -o "$work/icon.ico" || fail "$program has no icon"
  sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | xargs)
  [ "$sizes" = "16 24 32 48 256" ] || fail "$program's icon has the sizes '$sizes'"
done

license=$work/zip/LICENSE.txt
head -1 "$license" | grep -q "^MIT License" || fail "LICENSE.txt is not the MIT licence"
! grep -qv $'\r$' "$license" || fail "LICENSE.txt has a line that does not end in CR LF"

readme=$work/zip/README.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | xargs)" = "ef bb bf" ] || fail "README.txt has no UTF-8 BOM"
! grep -qv $'\r$' "$readme" || fail "README.txt has a line that does not end in CR LF"
# A newcomer finds every button of the window, and each ranking's option, named in README.txt.
if [[ " ${programs[*]} " == *" zumie-comment.exe "* ]]; then
  controls=$(dirname "$0")/../../app/form/controls.h
  captions=$(sed -n 's/.*{k[A-Za-z]*\(Button\|Option\), "[A-Za-z0-9_]*", u"\([^"]*\)".*/\2/p' "$controls")
  [ "$(echo "$captions" | wc -l)" -ge 9 ] || fail "found only these captions in $controls: $captions"
  menu=$(dirname "$0")/../../app/form/list_menu.h
  captions+=$'\n'$(sed -n 's/.*{ListMenuItem::[A-Za-z]*, u"\([^"]*\)"}.*/\1/p' "$menu")
  while read -r caption; do
    grep -qF "$caption" "$readme" || fail "README.txt does not name the window's $caption"
  done <<<"$captions"
fi
for program in zumie-comment.exe zumie-rank.exe; do
  if [[ " ${programs[*]} " == *" $program "* ]]; then
    grep -q "$program" "$readme" || fail "README.txt does not tell of $program"
  else
    ! grep -q "$program" "$readme" || fail "README.txt tells of $program, which the zip lacks"
  fi
done

"$runner" "$work/zip/zumie-rank.exe" --help >"$work/help" || fail "the zip's zumie-rank.exe --help failed"
grep -q "^usage: zumie-rank" "$work/help" || fail "the zip's zumie-rank.exe printed no usage"
# README.txt tells every option that zumie-rank.exe --help lists.
options=$(grep -o '^  --[a-z-]*' "$work/help" | sed 's/^ *//')
[ "$(echo "$options" | wc -l)" -ge 20 ] || fail "found only these options in --help: $options"
while read -r option; do
  grep -qF -- "$option " "$readme" || fail "README.txt does not tell of zumie-rank.exe's $option"
done <<<"$options"
echo "package_test: $zip_name holds ${programs[*]} and README.txt"
