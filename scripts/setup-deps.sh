#!/usr/bin/env bash
# Installs what Quillmarsh needs on Debian 12, quietly and only what is missing:
#   1. Debian binary packages (toolchain, libraries, SDL3's back-end headers, Xvfb, and the
#      tools that build and check the Debian package).
#   2. SDL3 3.2.10 and SDL3_ttf 3.2.2, built from Debian's trixie source packages into a
#      per-user cache prefix, unless the system already has SDL3 >= 3.2 and SDL3_ttf >= 3.2.
#   3. The two fonts, from npm packages (optional).
# Prints the SDL3 prefix in use on its last line when called with --print-prefix.
set -euo pipefail

SDL_VERSION=3.2.10
TTF_VERSION=3.2.2
SDL_DEB_VERSION=3.2.10+ds-1
TTF_DEB_VERSION=3.2.2+ds-1
NUNITO_PKG=@expo-google-fonts/nunito@0.4.2
FREDOKA_PKG=@expo-google-fonts/fredoka@0.4.1

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# QM_DEPS_CACHE shares the built SDL3 and the font downloads with another home (CI's fresh clone).
cache_root=${QM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmarsh}
prefix=$cache_root/deps/sdl3-${SDL_VERSION}_ttf-${TTF_VERSION}
jobs=$(nproc 2>/dev/null || echo 2)

say() { printf 'setup-deps: %s\n' "$*" >&2; }

# ---------------------------------------------------------------- 1. Debian packages
packages=(
  build-essential g++ cmake ninja-build pkg-config clang-format xz-utils ca-certificates
  clang-14 libclang-rt-14-dev
  libcjson-dev libpng-dev libvorbis-dev libogg-dev libfreetype-dev libharfbuzz-dev libzstd-dev
  liblz4-dev libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev libxss-dev
  libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols libdecor-0-dev
  libegl-dev libgl-dev libgles-dev libdrm-dev libgbm-dev
  libasound2-dev libpulse-dev libpipewire-0.3-dev libudev-dev libdbus-1-dev
  librsvg2-bin desktop-file-utils appstream
  xvfb xauth xdotool
  dpkg-dev lintian debootstrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt_cmd=(apt-get)
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    apt_cmd=(sudo apt-get)
  else
    say "missing packages: ${missing[*]}"
    say "run: sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${apt_cmd[@]}" update -qq >/dev/null
  if ! "${apt_cmd[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    say "apt-get install failed; run: sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

# ---------------------------------------------------------------- 2. SDL3 and SDL3_ttf
system_sdl_ok() {
  pkg-config --atleast-version=3.2.0 sdl3 2>/dev/null &&
    pkg-config --atleast-version=3.2.0 sdl3-ttf 2>/dev/null
}

# The archive address comes from the system's own apt sources, so nothing here names a host.
debian_mirror() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' \
      /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ]; then
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^(https?|file):/ && $i !~ /security/) { print $i; exit } }')
  fi
  if [ -z "$uri" ]; then
    uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' \
      /etc/apt/sources.list.d/*.sources 2>/dev/null)
  fi
  printf '%s' "$uri"
}

build_sdl() {
  local mirror work
  mirror=$(debian_mirror)
  if [ -z "$mirror" ]; then
    say "no Debian archive address found in the apt sources; cannot fetch SDL3 sources"
    exit 1
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/quillmarsh-sdl.XXXXXX")
  trap 'rm -rf "$work"' RETURN
  say "building SDL3 ${SDL_VERSION} and SDL3_ttf ${TTF_VERSION} into $prefix (takes a minute or two)"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  printf 'deb-src %s trixie main\n' "$mirror" >"$work/apt/sources.list"
  local aptopts=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=root"
    -o "Debug::NoLocking=1"
  )
  if ! apt-get "${aptopts[@]}" update -qq >"$work/apt.log" 2>&1; then
    cat "$work/apt.log" >&2
    say "apt-get update for the trixie sources failed"
    exit 1
  fi
  (cd "$work/src" &&
    apt-get "${aptopts[@]}" source --download-only -qq \
      "libsdl3=${SDL_DEB_VERSION}" "libsdl3-ttf=${TTF_DEB_VERSION}" >>"$work/apt.log" 2>&1) || {
    cat "$work/apt.log" >&2
    say "apt-get source failed"
    exit 1
  }
  local sdl_tar ttf_tar
  sdl_tar=$(ls "$work"/src/libsdl3_"${SDL_VERSION}"*.orig.tar.* | head -n 1)
  ttf_tar=$(ls "$work"/src/libsdl3-ttf_"${TTF_VERSION}"*.orig.tar.* | head -n 1)
  mkdir -p "$work/sdl" "$work/ttf"
  tar -xf "$sdl_tar" -C "$work/sdl" --strip-components=1
  tar -xf "$ttf_tar" -C "$work/ttf" --strip-components=1

  rm -rf "$prefix.partial"
  cmake -S "$work/sdl" -B "$work/sdl/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix.partial" -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON \
    -DSDL_X11=ON -DSDL_WAYLAND=ON -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON \
    -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=ON -DSDL_DUMMYAUDIO=ON \
    >"$work/sdl.log" 2>&1 || { tail -n 40 "$work/sdl.log" >&2; exit 1; }
  cmake --build "$work/sdl/build" -j "$jobs" >>"$work/sdl.log" 2>&1 || { tail -n 40 "$work/sdl.log" >&2; exit 1; }
  cmake --install "$work/sdl/build" >>"$work/sdl.log" 2>&1 || { tail -n 40 "$work/sdl.log" >&2; exit 1; }

  cmake -S "$work/ttf" -B "$work/ttf/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix.partial" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="$prefix.partial" \
    -DSDLTTF_VENDORED=OFF -DSDLTTF_HARFBUZZ=ON -DSDLTTF_PLUTOSVG=OFF -DSDLTTF_SAMPLES=OFF \
    -DSDLTTF_INSTALL=ON -DBUILD_SHARED_LIBS=ON \
    >"$work/ttf.log" 2>&1 || { tail -n 40 "$work/ttf.log" >&2; exit 1; }
  cmake --build "$work/ttf/build" -j "$jobs" >>"$work/ttf.log" 2>&1 || { tail -n 40 "$work/ttf.log" >&2; exit 1; }
  cmake --install "$work/ttf/build" >>"$work/ttf.log" 2>&1 || { tail -n 40 "$work/ttf.log" >&2; exit 1; }

  # Drivers the game and its tests rely on must be present in the build.
  local cfg="$work/sdl/build/include-config-release/build_config/SDL_build_config.h"
  [ -f "$cfg" ] || cfg=$(find "$work/sdl/build" -name SDL_build_config.h | head -n 1)
  local want
  for want in SDL_VIDEO_DRIVER_X11 SDL_VIDEO_DRIVER_WAYLAND SDL_VIDEO_DRIVER_OFFSCREEN \
    SDL_VIDEO_DRIVER_DUMMY SDL_AUDIO_DRIVER_ALSA SDL_AUDIO_DRIVER_PULSEAUDIO \
    SDL_AUDIO_DRIVER_PIPEWIRE SDL_AUDIO_DRIVER_DUMMY; do
    if ! grep -q "#define $want 1" "$cfg"; then
      say "SDL3 was built without $want"
      exit 1
    fi
  done
  rm -rf "$prefix"
  mv "$prefix.partial" "$prefix"
}

if ! system_sdl_ok; then
  if [ ! -f "$prefix/lib/pkgconfig/sdl3.pc" ] || [ ! -f "$prefix/lib/pkgconfig/sdl3-ttf.pc" ]; then
    mkdir -p "$cache_root/deps"
    build_sdl
  fi
  sdl_prefix=$prefix
else
  sdl_prefix=""
fi

# ---------------------------------------------------------------- 3. Fonts (optional)
fetch_font() {
  local pkg=$1 inner=$2 target=$3 dir tgz stem
  [ -f "$here/assets/fonts/$target" ] && return 0
  stem=${pkg%@*}
  stem=${stem#@}
  stem=${stem//\//-}
  dir=$cache_root/npm
  mkdir -p "$dir" "$here/assets/fonts"
  tgz=$(ls "$dir/$stem"-*.tgz 2>/dev/null | head -n 1 || true)
  if [ -z "$tgz" ]; then
    command -v npm >/dev/null 2>&1 || return 1
    (cd "$dir" && npm pack --silent "$pkg" >/dev/null 2>&1) || return 1
    tgz=$(ls "$dir/$stem"-*.tgz 2>/dev/null | head -n 1 || true)
    [ -n "$tgz" ] || return 1
  fi
  local path
  path=$(tar -tzf "$tgz" | grep "/$inner\$" | head -n 1) || return 1
  [ -n "$path" ] || return 1
  tar -xzf "$tgz" -O "$path" >"$here/assets/fonts/$target.part" || return 1
  mv "$here/assets/fonts/$target.part" "$here/assets/fonts/$target"
}

if ! fetch_font "$NUNITO_PKG" Nunito_700Bold.ttf Nunito-Bold.ttf ||
  ! fetch_font "$FREDOKA_PKG" Fredoka_600SemiBold.ttf Fredoka-SemiBold.ttf; then
  rm -f "$here"/assets/fonts/*.part
  say "warning: could not fetch the fonts from npm; text will use the debug font"
fi

if [ "${1:-}" = "--print-prefix" ]; then
  printf '%s\n' "$sdl_prefix"
fi
