#!/usr/bin/env bash
# Installs the Debian packages the project needs and skips those already present.
# It is the one install step: ./run.sh and ./test.sh both call it.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libsdl2-ttf-dev
  libpng-dev zlib1g-dev
  libarchive-dev
  liblua5.3-dev lua5.3 lua-unit lua-dkjson
  rapidjson-dev
  libcppunit-dev
  libturbojpeg0-dev libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmsgpack-dev
  clang-format clang libclang-rt-14-dev
  python3 python3-msgpack python3-pil python3-freetype fonts-dejavu-core
  p7zip-full zip
)
if [ "${SIMBRA_VISUAL_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb imagemagick)
fi
# bench.sh counts instructions with callgrind.
if [ "${SIMBRA_BENCH_TOOLS:-0}" = 1 ]; then
  packages+=(valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "install-deps: not root and no sudo; please install: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
