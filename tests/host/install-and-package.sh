#!/usr/bin/env bash
# install-and-package.sh BUILD_DIR
#
# Installs the build into a temporary DESTDIR as `cmake --install` does for a user, and runs the
# installed program from elsewhere through a link on the PATH: it must find its module by itself
# and say its version. The manual page must read without a warning from man. Then cpack makes the
# Debian package, which must hold the same files, depend on the Debian packages of what it links
# and opens, and pass lintian with nothing but the tags listed below.
set -euo pipefail

build=${1:?usage: install-and-package.sh BUILD_DIR}
build=$(cd "$build" && pwd)
for tool in man cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed (run tools/install-deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/install-and-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# make install PREFIX=/usr DESTDIR=... does the same through the Makefile.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
for file in usr/bin/brindle usr/lib/brindle/Docket.ubrx usr/lib/brindle/Docket.pdf \
            usr/lib/brindle/libbrindle-platform.so usr/share/man/man1/brindle.1.gz \
            usr/share/doc/docket/user-guide.md; do
  [ -f "$stage/$file" ] || fail "the installation holds no $file"
done

# The installed program through a symlink on the PATH, from a folder of its own: nothing of the
# build beside it.
mkdir -p "$work/path" "$work/elsewhere"
ln -s "$stage/usr/bin/brindle" "$work/path/brindle"
cd "$work/elsewhere"
export PATH="$work/path:$PATH"
[ "$(brindle --version)" = "brindle $version" ] || fail "brindle --version says '$(brindle --version)', not 'brindle $version'"
brindle new site.brx || fail "the installed brindle cannot create a project"
brindle set site.brx 'm_arrEvents[3]=INSTALLED|2024-05-01||||||' || fail "the installed brindle cannot set"
brindle publish site.brx -o public || fail "the installed brindle cannot publish"
grep -q 'INSTALLED' public/index.html || fail "the published page lacks the event"
brindle draw site.brx -o canvas.png --size 240x120 || fail "the installed brindle cannot draw"
# What it loaded is the installed module: without it the program says so.
mv "$stage/usr/lib/brindle/Docket.ubrx" "$work/Docket.ubrx"
if brindle draw site.brx -o again.png >/dev/null 2>"$work/err"; then
  fail "brindle ran without its installed module, so it did not use that one"
fi
grep -q 'Docket.ubrx' "$work/err" || fail "a missing module is not named: $(cat "$work/err")"
mv "$work/Docket.ubrx" "$stage/usr/lib/brindle/Docket.ubrx"

# man reads the page without a warning, and it holds each command's help.
man_warnings=$(MANWIDTH=80 man -l --warnings -E UTF-8 -Tutf8 -Z "$stage/usr/share/man/man1/brindle.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man warns about brindle(1): $man_warnings"
MANWIDTH=200 man -l "$stage/usr/share/man/man1/brindle.1.gz" 2>/dev/null >"$work/man.txt"
for command in new show set site breakpoint publish check import export serve draw edit info; do
  grep -q "^ *brindle $command " "$work/man.txt" || fail "brindle(1) has no usage line of '$command'"
done
grep -q -- '--version' "$work/man.txt" || fail "brindle(1) does not name --version"

# The Debian package.
cd "$work"
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -I "$deb" >"$work/control"
depends=$(sed -n 's/^ Depends: //p' "$work/control")
# Named by dpkg-shlibdeps from what the binaries link, and what the program opens at run time.
for package in libc6 libstdc++6 libqt6widgets6 libodbc2 libfontconfig1 libical3 odbc-mdbtools odbcinst; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package: $depends"
done
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for file in ./usr/bin/brindle ./usr/lib/brindle/Docket.ubrx ./usr/lib/brindle/Docket.pdf \
            ./usr/lib/brindle/libbrindle-platform.so ./usr/lib/brindle/libdocket-uxtheme.so \
            ./usr/share/man/man1/brindle.1.gz ./usr/share/doc/docket/user-guide.md ./usr/share/doc/docket/changelog.gz; do
  grep -qxF "$file" "$work/contents" || fail "the package holds no $file"
done

# The project states no licence yet, so there is no copyright file to write; every other tag is ours
# to fix.
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
unexpected=$(grep -E '^[EW]: ' "$work/lintian" | grep -v ': no-copyright-file$' || true)
[ -z "$unexpected" ] || fail "lintian flags the package: $unexpected"
echo "ok: installed, ran from $work/elsewhere, packaged $(basename "$deb")"
