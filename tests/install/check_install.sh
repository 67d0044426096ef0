#!/bin/sh
# Installs the build into a scratch prefix with "cmake --install" and checks
# the installed tree as a user meets it: exactly the expected files, the
# programs answering --version/--help without touching their working folder,
# every helper plaxtrum's help names installed beside it,
# and the test runner finding a shipped test file from an empty folder.
#
# usage: check_install.sh BUILD_DIR SCRATCH BINDIR SHAREDIR MAN6DIR ENGINE_LIST_DIR DOCDIR
#        (the last five relative to the prefix, as the install rules use them)
set -u
build=$1 scratch=$2 bindir=$3 sharedir=$4 man6dir=$5 englistdir=$6 docdir=$7
prefix=$scratch/prefix
fail=0
problem() { echo "FAIL: $*"; fail=1; }

rm -rf "$scratch"
mkdir -p "$scratch/work"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }

# 1. Exactly these files.
{
  for p in zembrit zembrit-perft zembrit-bench plaxtrum plaxtrum-bench plaxtrum-split; do echo "$bindir/$p"; done
  for m in zembrit plaxtrum zembrit-perft zembrit-bench plaxtrum-bench plaxtrum-split; do echo "$man6dir/$m.6.gz"; done
  echo "$docdir/copyright"
  echo "$docdir/changelog.gz"
  for f in Colditz.epd Varkel1.epd badmoves.epd bt2630.epd endgmate.epd insufmat.epd \
           matesrch.epd rookbish.epd timetest.epd zembrit.ini.example PLAXTRUM.TXT; do
    echo "$sharedir/$f"
  done
  echo "$englistdir/zembrit.eng"
} | sort >"$scratch/expected"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$scratch/installed"
diff "$scratch/expected" "$scratch/installed" >"$scratch/diff" ||
  { cat "$scratch/diff"; problem "installed files differ from the expected list (< expected, > installed)"; }

for p in zembrit zembrit-perft zembrit-bench plaxtrum plaxtrum-bench plaxtrum-split; do
  [ -x "$prefix/$bindir/$p" ] || problem "$bindir/$p is not executable"
done

# The compressed man pages and changelog hold the shipped text, without the
# name or time stamp gzip would otherwise store (gzip -n).
for m in zembrit plaxtrum zembrit-perft zembrit-bench plaxtrum-bench plaxtrum-split; do
  gzip -dc "$prefix/$man6dir/$m.6.gz" | cmp -s - "$(dirname "$0")/../../doc/$m.6" ||
    problem "$man6dir/$m.6.gz does not hold doc/$m.6"
done
gzip -dc "$prefix/$docdir/changelog.gz" | cmp -s - "$(dirname "$0")/../../packaging/changelog" ||
  problem "$docdir/changelog.gz does not hold packaging/changelog"
for z in "$prefix/$man6dir"/*.gz "$prefix/$docdir/changelog.gz"; do
  # Bytes 4 to 7 of a gzip header hold the time stamp; -n leaves them 0.
  [ "$(od -An -tu4 -j4 -N4 "$z" | tr -d ' ')" = 0 ] || problem "$z stores a time stamp"
done

# 2. The engine-list file: installed byte for byte as shipped (its first line
# is the fixed header xboard's engine-list reader expects), and its second
# line a command that starts zembrit.
cmp -s "$(dirname "$0")/../../packaging/zembrit.eng" "$prefix/$englistdir/zembrit.eng" ||
  problem "zembrit.eng differs from the shipped engine-list file"
# The header is the one Debian's own engines ship (fairymax is a test package).
peer=/usr/share/games/plugins/xboard/fairymax.eng
if [ -f "$peer" ]; then
  [ "$(head -n 1 "$peer")" = "$(head -n 1 "$prefix/$englistdir/zembrit.eng")" ] ||
    problem "zembrit.eng's first line is not the engine-list header of $peer"
fi
sed -n 2p "$prefix/$englistdir/zembrit.eng" | grep -q 'zembrit' ||
  problem "zembrit.eng line 2 does not start zembrit"

# 3. --version and --help of the installed engine leave the folder empty.
work=$scratch/work
version=$(cd "$work" && "$prefix/$bindir/zembrit" --version </dev/null)
[ "$version" = "zembrit 2.62 KW" ] || problem "zembrit --version printed '$version'"
(cd "$work" && "$prefix/$bindir/zembrit" --help </dev/null | grep -q '^Usage: zembrit') ||
  problem "zembrit --help printed no usage"
version=$(cd "$work" && "$prefix/$bindir/plaxtrum" --version </dev/null)
[ "$version" = "plaxtrum 1.0 KW" ] || problem "plaxtrum --version printed '$version'"
(cd "$work" && "$prefix/$bindir/plaxtrum" --help </dev/null) >"$scratch/plaxtrum-help.txt"
grep -q '^usage: plaxtrum' "$scratch/plaxtrum-help.txt" || problem "plaxtrum --help printed no usage"
# Every helper the help names is a program of the installed tree.
for helper in $(grep -o 'plaxtrum-[a-z]*' "$scratch/plaxtrum-help.txt" | sort -u); do
  [ -x "$prefix/$bindir/$helper" ] || problem "plaxtrum --help names $helper, which is not installed"
done
[ -z "$(ls -A "$work")" ] || problem "--version/--help wrote files: $(ls -A "$work")"

# 4. The test runner reads a shipped file that the working folder lacks: "c"
# (Colditz.epd) with every position skipped (-100) prints each line unsolved.
first_line=$(grep -v '^#' "$prefix/$sharedir/Colditz.epd" | head -n 1)
printf 'help\n5\nc\n-100\n0\n0\n0\n0\n!\nquit\n' |
  (cd "$work" && "$prefix/$bindir/zembrit") >"$scratch/runner.out" 2>&1
grep -q 'Bad OPEN of file' "$scratch/runner.out" && problem "test runner did not find Colditz.epd"
grep -qF "$first_line" "$scratch/runner.out" || problem "test runner output lacks Colditz.epd's first position"
[ ! -e "$work/Colditz.epd" ] || problem "the test file was copied into the working folder"

[ $fail -eq 0 ] && echo "installed tree in $prefix is complete"
exit $fail
