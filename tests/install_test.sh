#!/usr/bin/env bash
# The install: lays the game out under a scratch prefix, checks its files, its command line and
# its libraries, moves the prefix elsewhere and runs a screenshot from another folder with the
# source and build trees' assets hidden, then uninstalls.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
source "$(dirname "$0")/script_support.sh" install_test

source "$(dirname "$0")/png_size.sh"

# A component install writes its own manifest, so a developer's own install_manifest.txt (what
# `make uninstall` reads) is left alone.
prefix=$work/prefix
manifest=$build/install_manifest_Unspecified.txt
if ! cmake --install "$build" --prefix "$prefix" --component Unspecified >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install failed"
  exit 1
fi

# The layout.
game=$prefix/lib/quillmarsh
expect=(
  bin/quillmarsh bin/quillmarsh-engine lib/quillmarsh/quillmarsh
  lib/quillmarsh/assets/icons/quillmarsh.png
  share/applications/quillmarsh.desktop share/metainfo/quillmarsh.metainfo.xml
  share/man/man6/quillmarsh.6 share/man/man6/quillmarsh-engine.6
)
for name in click place slide honk take undo win start; do expect+=("lib/quillmarsh/assets/sfx/$name.ogg"); done
for kind in fox goose officer soldier; do
  for look in 1 2 3 4; do expect+=("lib/quillmarsh/assets/pieces/${kind}_$look.png"); done
done
for board in meadow winter asalto meadow_small winter_small asalto_small table; do
  expect+=("lib/quillmarsh/assets/boards/$board.png")
done
# The fonts are optional downloads; when the build has them, the install must too.
for font in "$build"/assets/fonts/*.ttf; do
  [ -e "$font" ] && expect+=("lib/quillmarsh/assets/fonts/$(basename "$font")")
done
for file in "${expect[@]}"; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ -L "$prefix/bin/quillmarsh" ] || fail "bin/quillmarsh is not a link"
[ "$(readlink -f "$prefix/bin/quillmarsh")" = "$(readlink -f "$game/quillmarsh")" ] ||
  fail "bin/quillmarsh does not lead to lib/quillmarsh/quillmarsh"
for size in 16 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/quillmarsh.png
  if [ -e "$icon" ]; then
    [ "$(png_size "$icon")" = "$size $size" ] || fail "icon ${size}x$size is $(png_size "$icon")"
  else
    fail "no ${size}x$size icon"
  fi
done
entry=$prefix/share/applications/quillmarsh.desktop
grep -qx 'Name=Quillmarsh' "$entry" || fail "desktop entry has no Name=Quillmarsh"
grep -qx 'Categories=Game;BoardGame;' "$entry" || fail "desktop entry categories"
grep -qx "Exec=$prefix/bin/quillmarsh" "$entry" || fail "desktop entry Exec: $(grep Exec "$entry")"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$prefix/share/metainfo/quillmarsh.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as.log")"
fi

# The command line a desktop user expects.
[ "$("$prefix/bin/quillmarsh" --version)" = "Quillmarsh 0.1.0" ] || fail "--version"
"$prefix/bin/quillmarsh" --help >"$work/help" 2>&1 || fail "--help exited non-zero"
for option in --shot --screen --saves --moves --clicks --variant --players --demo --lesson --wait \
  --anim --mouse --help --version; do
  grep -q -- "^  $option " "$work/help" || fail "--help has no line for $option"
done
"$prefix/bin/quillmarsh-engine" --help >"$work/engine-help" 2>&1 || fail "engine --help exited non-zero"
grep -q "perft VARIANT DEPTH" "$work/engine-help" || fail "engine --help lists no commands"

# Libraries: an RPATH of $ORIGIN only; SDL3 from beside the program when it was bundled, and
# bundled whenever the build's own program takes it from outside /usr.
runpath=$(readelf -d "$game/quillmarsh" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
[ -z "$runpath" ] || [ "$runpath" = '$ORIGIN' ] || fail "installed RPATH is $runpath"
built_sdl=$(ldd "$build/quillmarsh" | awk '$1 == "libSDL3.so.0" { print $3 }')
case "$built_sdl" in
  /usr/*) ;;
  *) [ -e "$game/libSDL3.so.0" ] && [ -e "$game/libSDL3_ttf.so.0" ] ||
       fail "SDL3 comes from $built_sdl but was not installed beside the program" ;;
esac
if [ -e "$game/libSDL3.so.0" ]; then
  for library in libSDL3.so.0 libSDL3_ttf.so.0; do
    found=$(ldd "$game/quillmarsh" | awk -v l="$library" '$1 == l { print $3 }')
    [ "$found" = "$game/$library" ] || fail "installed program takes $library from '$found'"
  done
fi

# Run from a moved copy, in another folder, with the source and build trees' assets (the build's
# is the fallback asset root) hidden by an empty folder mounted over them in a private mount
# namespace: the game must find everything beside itself. So must a copy without the fonts, which
# are optional.
moved=$work/moved
cp -a "$prefix" "$moved"
cp -a "$prefix" "$work/fontless"
rm -rf "$work/fontless/lib/quillmarsh/assets/fonts"
mkdir -p "$work/empty" "$work/elsewhere" "$work/saves"
hide() {
  local script='mount --bind "$1" "$2" && mount --bind "$1" "$3" && shift 3 && exec "$@"'
  if unshare --mount --propagation private true 2>/dev/null; then
    unshare --mount --propagation private sh -c "$script" hide "$work/empty" "$source/assets" "$build/assets" "$@"
  elif unshare --user --map-root-user --mount true 2>/dev/null; then
    unshare --user --map-root-user --mount sh -c "$script" hide "$work/empty" "$source/assets" "$build/assets" "$@"
  else
    echo "note: no mount namespace here; the source and build trees' assets stay visible"
    "$@"
  fi
}
for copy in "$moved" "$work/fontless"; do
  name=$(basename "$copy")
  rm -f "$work/shot.png"
  (cd "$work/elsewhere" &&
    hide "$copy/bin/quillmarsh" --saves "$work/saves" --shot "$work/shot.png") \
    >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: installed shot exited $status: $(cat "$work/err")"
  [ -e "$work/shot.png" ] && [ "$(png_size "$work/shot.png")" = "1920 1080" ] ||
    fail "$name: installed shot wrote no 1920x1080 picture"
  missed="cannot load"
  [ -e "$copy/lib/quillmarsh/assets/fonts/Nunito-Bold.ttf" ] && missed="cannot load|cannot open|debug font"
  if grep -E "$missed" "$work/err"; then
    fail "$name: the installed game missed some of its assets"
  fi
  # The title's board and fox come from the pictures, not the stand-ins: the field's corner is
  # wood (the plain board is green there) and above the fox's foot is its white chest (the
  # stand-in is red-orange there).
  read -r r g b a <<<"$("$build/tests/png_probe" "$work/shot.png" 199 209)"
  [ "$r" -gt $(( g + 20 )) ] || fail "$name: no wooden board in the installed game's title ($r $g $b)"
  read -r r g b a <<<"$("$build/tests/png_probe" "$work/shot.png" 530 519)"
  [ "$b" -gt 150 ] || fail "$name: no fox picture in the installed game's title ($r $g $b)"
done

# Uninstall removes the game and its link; the scratch prefix's other folders may stay.
cmake -P "$source/cmake/uninstall.cmake" "$manifest" >"$work/uninstall.log" 2>&1 ||
  fail "uninstall failed: $(cat "$work/uninstall.log")"
rm -f "$manifest"
[ ! -e "$prefix/lib/quillmarsh" ] || fail "uninstall left lib/quillmarsh: $(find "$prefix/lib/quillmarsh" | head -5)"
[ ! -e "$prefix/bin/quillmarsh" ] && [ ! -L "$prefix/bin/quillmarsh" ] || fail "uninstall left bin/quillmarsh"
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "uninstall left files: $left"

finish
