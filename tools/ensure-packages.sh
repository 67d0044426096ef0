#!/bin/bash
# Makes sure the Debian packages a make goal needs are installed.
#
#   tools/ensure-packages.sh build|test|asan|fuzz|package
#
# build: the compiler, CMake, GoogleTest and ncurses; test: build plus what
# the whole-program tests drive (xboard headless against fairymax, polyglot
# for zembrit's UCI mode, fairy-stockfish as a UCI reference, python3
# for the match statistics, GNU parallel for the split solver, groff for the
# man pages); asan: build; fuzz: build plus clang and its libFuzzer runtime;
# package: build plus dpkg-dev (the Debian package's library dependencies).
# As root, missing packages are installed with apt-get;
# otherwise the exact apt-get line is printed and the script fails, so that
# the make goal stops before a half-configured build.
set -u

case "${1:-}" in
  build|asan) set -- cmake g++ make libgtest-dev libncurses-dev ;;
  test) set -- cmake g++ make libgtest-dev libncurses-dev python3 xboard xvfb fairymax polyglot fairy-stockfish parallel groff ;;
  fuzz) set -- cmake g++ make libgtest-dev libncurses-dev clang libclang-rt-14-dev ;;
  package) set -- cmake g++ make libgtest-dev libncurses-dev dpkg-dev ;;
  *) echo "usage: $0 build|test|asan|fuzz|package" >&2; exit 2 ;;
esac

# Without dpkg this is not a Debian system: nothing to check here, CMake
# names whatever is missing.
command -v dpkg-query >/dev/null 2>&1 || exit 0

missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" != 0 ]; then
  echo "Missing packages; install them (as root) and run the command again:"
  echo "  $line"
  exit 1
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq || true
apt-get install -y -qq "${missing[@]}" || { echo "Could not install: $line"; exit 1; }
