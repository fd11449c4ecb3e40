#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a Linux user gets: both programs with
# the project's version, a desktop entry and AppStream metainfo that their validators pass, the
# icon at every size the icon theme asks for, and a man page that tells of every option. Then
# makes the .deb with cpack and checks its file list and its dependencies. As root, and when the
# package is not installed already, it also installs the .deb, runs the installed programs and
# removes it, leaving nothing behind.
# usage: package_test.sh BUILD_DIR CPACK VERSION APP_ID
set -euo pipefail
build_dir=$1 cpack=$2 version=$3 app_id=$4

fail() {
  echo "package_test: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build_dir" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

desktop=usr/share/applications/$app_id.desktop
metainfo=usr/share/metainfo/$app_id.metainfo.xml
icons=usr/share/icons/hicolor
man_page=usr/share/man/man1/zumie-rank.1.gz
window_man_page=usr/share/man/man1/zumie-comment.1.gz
catalogue=usr/share/locale/ja/LC_MESSAGES/zumie-rank.mo
docs=usr/share/doc/zumie-comment
sizes=(16 22 24 32 48 64 128 256)
expected=(usr/bin/zumie-comment usr/bin/zumie-rank "$desktop" "$metainfo"
  "$icons/scalable/apps/$app_id.svg" "$man_page" "$window_man_page" "$catalogue"
  "$docs/copyright" "$docs/changelog.gz")
for size in "${sizes[@]}"; do
  expected+=("$icons/${size}x$size/apps/$app_id.png")
done
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$installed" = "$wanted" ] || fail "the install holds"$'\n'"$installed"$'\n'"instead of"$'\n'"$wanted"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in "${sizes[@]}"; do
  png=$stage/$icons/${size}x$size/apps/$app_id.png
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
  height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [ "$width $height" = "$size $size" ] || fail "the ${size}x$size icon is ${width}x$height"
done

desktop-file-validate "$stage/$desktop" || fail "desktop-file-validate refuses $desktop"
appstreamcli validate --no-net "$stage/$metainfo" >"$work/appstream.log" ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli refuses $metainfo"; }
grep -qx "Icon=$app_id" "$stage/$desktop" || fail "$desktop does not name the icon $app_id"
grep -qx "Exec=zumie-comment" "$stage/$desktop" || fail "$desktop does not start zumie-comment"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$stage/$metainfo" ||
  fail "$metainfo does not name the desktop entry $app_id.desktop"
grep -q "<release version=\"$version\"" "$stage/$metainfo" || fail "$metainfo lacks release $version"

check_versions() {
  local bin=$1
  local rank window
  rank=$("$bin/zumie-rank" --version) || fail "$bin/zumie-rank --version failed"
  [ "$rank" = "zumie-rank $version" ] || fail "$bin/zumie-rank --version says '$rank'"
  # --version and --help need no display.
  window=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$bin/zumie-comment" --version) ||
    fail "$bin/zumie-comment --version failed without a display"
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$bin/zumie-comment" --help |
    grep -q -- "--cgi <URL>" || fail "$bin/zumie-comment --help failed without a display"
  [ "$window" = "zumie-comment $version" ] || fail "$bin/zumie-comment --version says '$window'"
}
check_versions "$stage/usr/bin"

# The installed zumie-rank finds its Japanese catalogue.
help=$(env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LANG=ja_JP.UTF-8 "$stage/usr/bin/zumie-rank" --help)
[[ $help == *"使い方: zumie-rank"* ]] || fail "the installed zumie-rank speaks no Japanese: $help"

# Each man page tells of every option and home folder file that the program's --help lists.
for program in zumie-rank zumie-comment; do
  page=$(gzip -dc "$stage/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  [[ $page == *"$program $version"* ]] || fail "$program's man page does not carry version $version"
  options=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$stage/usr/bin/$program" --help |
    grep -o -- '--[a-z-]*' | sort -u)
  for option in $options; do
    [[ $page == *"$option"* ]] || fail "$program's man page does not tell of $option"
  done
  # And of every file in the home folder that --help names (the netrc file).
  files=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$stage/usr/bin/$program" --help |
    { grep -o -- '~/[.A-Za-z_]*' || true; } | sort -u)
  for file in $files; do
    [[ $page == *"$file"* ]] || fail "$program's man page does not tell of $file"
  done
done

# The licence is MIT, named the same in the metainfo and the copyright file; the changelog's
# newest entry is this version.
grep -q "<project_license>MIT</project_license>" "$stage/$metainfo" ||
  fail "$metainfo does not name the MIT licence"
grep -qx "License: Expat" "$stage/$docs/copyright" || fail "$docs/copyright names no Expat licence"
newest=$(gzip -dc "$stage/$docs/changelog.gz" | head -1)
[[ $newest == "zumie-comment ($version) "* ]] || fail "the changelog's newest entry is '$newest'"

deb=$build_dir/zumie-comment_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$build_dir" && "$cpack" -G DEB >"$work/cpack.log") ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
[ -f "$deb" ] || fail "cpack made no $deb"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
[ "$listed" = "$wanted" ] || fail "the .deb holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$wanted"
# dpkg-shlibdeps names the libraries the programs link, with their least versions.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libcurl4 libqt6widgets6 libstdc++6; do
  [[ $depends == *"$library ("* ]] || fail "the .deb's dependencies lack $library: $depends"
done
# Qt's own dialogs speak the user's language only with Qt's translations.
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-translations-l10n* ]] ||
  fail "the .deb does not recommend qt6-translations-l10n"
# Debian's own checker finds no error and no warning (its notes, I:, are allowed).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian failed on $(basename "$deb")"; }
! grep -E '^(E|W): ' "$work/lintian.log" >&2 || fail "lintian reports errors or warnings"
echo "package_test: $(basename "$deb") holds ${#expected[@]} files; depends on $depends"

if [ "$(id -u)" -ne 0 ]; then
  echo "package_test: not root, so the .deb is not installed and removed"
  exit 0
fi
# The install and removal change the whole system: two runs on one machine (two build folders)
# take turns, so that neither sees the other's programs in /usr.
exec 8>/var/lock/zumie-comment-package-test
flock 8
if dpkg-query -W -f='${Status}' zumie-comment 2>/dev/null | grep -q "install ok installed"; then
  echo "package_test: zumie-comment is installed already, so the .deb is not installed and removed"
  exit 0
fi
trap 'dpkg -r zumie-comment >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
find /usr ! -type d 2>/dev/null | sort >"$work/usr-before"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i $deb failed"; }
check_versions /usr/bin
dpkg -r zumie-comment >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
for file in "${expected[@]}"; do
  [ ! -e "/$file" ] || fail "/$file is left after dpkg -r"
done
# Nothing that the package or its programs made is left in /usr, such as an export of theirs. The
# desktop's caches, which dpkg's triggers rebuild, are the system's own.
left=$(comm -13 "$work/usr-before" <(find /usr ! -type d 2>/dev/null | sort) |
  grep -vx -e '/usr/share/icons/hicolor/icon-theme.cache' -e '/usr/share/applications/mimeinfo.cache' ||
  true)
[ -z "$left" ] || fail "left in /usr after dpkg -r:"$'\n'"$left"
status=$(dpkg-query -W -f='${db:Status-Status}' zumie-comment 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "zumie-comment is $status after dpkg -r"
echo "package_test: installed with dpkg -i, ran both programs' --version, removed with dpkg -r"
