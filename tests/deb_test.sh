#!/usr/bin/env bash
# The Debian package: builds it with cpack into a scratch folder, then checks its control fields,
# its files, owners and permissions, the stripped programs, and what lintian says of it. The
# package on a fresh system is tests/deb_system.sh (root, minutes).
# Usage: deb_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
source "$(dirname "$0")/script_support.sh" deb_test

if ! (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack failed"
  exit 1
fi
debs=("$work"/out/quillmarsh_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "cpack made ${debs[*]}"; exit 1; }
deb=${debs[0]}

# Control fields.
version=$("$build/quillmarsh" --version | sed 's/^Quillmarsh //')
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "quillmarsh_${version}_$arch.deb" ] || fail "file name $(basename "$deb")"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quillmarsh ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the program says $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libpng16-16 libvorbisfile3 libcjson1 libzstd1 liblz4-1 libx11-6 \
  libxi6; do
  grep -qx "$library" <<<"$names" || fail "Depends has no $library: $depends"
done
# The SDL3 libraries beside the program are the package's own.
[[ "$depends" != *sdl* ]] || fail "Depends names SDL: $depends"
[[ "$(field Recommends)" == *libwayland-client0* ]] || fail "Recommends has no libwayland-client0"
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v -x -e '' -e control -e md5sums)
[ -z "$scripts" ] || fail "control files beside control and md5sums: $scripts"

# Files, owners and permissions (dirs 755, the two programs 755, everything else 644).
dpkg-deb --contents "$deb" >"$work/contents"
while read -r mode owner _ _ _ path rest; do
  path=${path#.}
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
  case "$mode:$path" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path is $mode" ;;
    l*) ;;
    *:/usr/bin/quillmarsh-engine | *:/usr/lib/quillmarsh/quillmarsh)
      [ "$mode" = -rwxr-xr-x ] || fail "$path is $mode" ;;
    *) [ "$mode" = -rw-r--r-- ] || fail "$path is $mode" ;;
  esac
  case "$path" in /usr/*) ;; *) [ "$path" = / ] || fail "outside /usr: $path" ;; esac
done <"$work/contents"
grep -q -- ' ./usr/bin/quillmarsh -> ../lib/quillmarsh/quillmarsh$' "$work/contents" ||
  fail "no link /usr/bin/quillmarsh to ../lib/quillmarsh/quillmarsh"

root=$work/root
dpkg-deb --extract "$deb" "$root"
expect=(
  usr/bin/quillmarsh-engine usr/lib/quillmarsh/quillmarsh
  usr/lib/quillmarsh/assets/icons/quillmarsh.png usr/lib/quillmarsh/assets/boards/meadow.png
  usr/share/applications/quillmarsh.desktop usr/share/metainfo/quillmarsh.metainfo.xml
  usr/share/icons/hicolor/256x256/apps/quillmarsh.png
  usr/share/man/man6/quillmarsh.6.gz usr/share/man/man6/quillmarsh-engine.6.gz
  usr/share/doc/quillmarsh/copyright usr/share/doc/quillmarsh/changelog.gz
  usr/share/lintian/overrides/quillmarsh
)
case "$(ldd "$build/quillmarsh" | awk '$1 == "libSDL3.so.0" { print $3 }')" in
  /usr/*) ;;
  *) expect+=(usr/lib/quillmarsh/libSDL3.so.0 usr/lib/quillmarsh/libSDL3_ttf.so.0) ;;
esac
for file in "${expect[@]}"; do
  [ -e "$root/$file" ] || fail "not packed: /$file"
done
[ ! -e "$root/usr/share/man/man6/quillmarsh.6" ] || fail "a man page is not compressed"
grep -qx 'Exec=/usr/bin/quillmarsh' "$root/usr/share/applications/quillmarsh.desktop" ||
  fail "desktop entry $(grep Exec "$root/usr/share/applications/quillmarsh.desktop")"
zcat "$root/usr/share/doc/quillmarsh/changelog.gz" >"$work/changelog"
changelog=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog" = "$version" ] || fail "the changelog's last entry is $changelog, not $version"

# Stripped, with an RPATH of $ORIGIN only, and still running.
for elf in "$root"/usr/bin/quillmarsh-engine "$root"/usr/lib/quillmarsh/quillmarsh \
  "$root"/usr/lib/quillmarsh/lib*.so.*; do
  [ -L "$elf" ] || [ ! -e "$elf" ] && continue
  readelf -S "$elf" | grep -q -E '\.symtab|\.debug_' && fail "not stripped: ${elf#"$root"}"
done
runpath=$(readelf -d "$root/usr/lib/quillmarsh/quillmarsh" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
[ -z "$runpath" ] || [ "$runpath" = '$ORIGIN' ] || fail "packed RPATH is $runpath"
[ "$("$root/usr/bin/quillmarsh" --version 2>&1)" = "Quillmarsh $version" ] ||
  fail "the packed program does not run: $("$root/usr/bin/quillmarsh" --version 2>&1)"

# lintian: no error and no warning (what the package overrides is explained beside each override).
if command -v lintian >/dev/null 2>&1; then
  lintian --info "$deb" >"$work/lintian" 2>&1
  if grep -E '^[EW]: ' "$work/lintian"; then
    fail "lintian has errors or warnings"
  fi
else
  echo "note: no lintian here (scripts/setup-deps.sh installs it)"
fi

finish
