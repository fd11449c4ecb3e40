#!/usr/bin/env bash
# scripts/bootstrap takes a package that dpkg has unpacked, or whose triggers are pending, as there,
# and asks apt to wait for dpkg's lock rather than fail; dpkg-query and apt-get are stand-ins here.
# usage: bootstrap_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir "$work/bin"
# dpkg-query -W -f=FORMAT PACKAGE: the want and status words the file "status" gives the package,
# "install installed" for one it does not name.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
line=$(grep "^${!#} " "$STUB_DIR/status" | cut -d' ' -f2-)
printf '%s' "${line:-install installed}"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$STUB_DIR/apt-get.log"
STUB
printf '#!/bin/sh\n"$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# expect STATUS_LINES SAID APT_CALLS: bootstrap --rank, with dpkg's status lines, says SAID and
# calls apt-get as APT_CALLS lists (one call a line; empty for none).
expect() {
  printf '%s' "$1" >"$work/status"
  rm -f "$work/apt-get.log"
  local said
  said=$(STUB_DIR=$work PATH="$work/bin:$PATH" bash "$source_dir/scripts/bootstrap" --rank 2>&1)
  local calls
  calls=$(cat "$work/apt-get.log" 2>/dev/null)
  if [[ $said != *"$2"* ]] || [ "$calls" != "$3" ]; then
    echo "FAIL: with the status \"$1\": wanted \"$2\" and apt-get calls:"
    echo "$3" | sed 's/^/  /'
    echo "got \"$said\" and:"
    echo "$calls" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

expect "" "bootstrap: nothing to install" ""
expect "cmake install triggers-pending
g++ install unpacked
gettext install triggers-awaited
zlib1g-dev hold installed" "bootstrap: nothing to install" ""
expect "cmake unknown not-installed
gettext deinstall config-files
g++ install half-installed" "installing the missing Debian packages: cmake g++ gettext" \
  "-o DPkg::Lock::Timeout=600 update -q
-o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends cmake g++ gettext"

[ $failures -eq 0 ] || exit 1
echo "bootstrap_packages: unpacked and trigger-pending packages count as there; apt waits for the lock"
