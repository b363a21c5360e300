#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# As root it runs apt-get; otherwise it prints the command to run.
set -euo pipefail
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libsdl2-dev
          libx11-dev libpng-dev libebur128-dev libsndfile1-dev pkg-config sox help2man)
# The web page needs emscripten (whose parser, acorn, comes apart), node and Python's server.
web_packages=(emscripten node-acorn nodejs python3)
[ "${1:-}" = "--for-web" ] && packages+=("${web_packages[@]}")
# The tests also need an X server for the window tests, clang's sanitizer runtimes, clang-tidy
# and clang-format for the checks we keep clean, ffmpeg for the video tests, dpkg-dev and lintian to make and
# check the Debian package, and for the web tests the page's packages, Chromium and npm (which
# installs the browser driver).
if [ "${1:-}" = "--for-tests" ]; then
  packages+=(xvfb libclang-rt-dev clang-tidy clang-format ffmpeg dpkg-dev lintian
            "${web_packages[@]}" chromium)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
