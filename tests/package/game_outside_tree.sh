#!/usr/bin/env bash
# A game outside the engine's tree (tests/package/game), configured, built and run headless
# the way its developer would, in a scratch folder of its own:
#   subdirectory  add_subdirectory from the engine's sources; the game's target is named hello
#   package       cmake --install of the engine's build into a fresh prefix, then find_package
# Its output must be the expected one, with the engine's version as CMake has it.
# Usage: game_outside_tree.sh WAY SOURCE_DIR BUILD_DIR VERSION CXX_COMPILER GENERATOR
set -euo pipefail
way="$1" zelvo_sources="$2" zelvo_build="$3" version="$4" cxx="$5" generator="$6"
here="$(cd "$(dirname "$0")" && pwd)"

work="$(mktemp -d "${TMPDIR:-/tmp}/zelvo-game-$way-XXXXXX")"
finish() {
  local rc=$?
  if [ $rc -eq 0 ]; then rm -rf "$work"; else echo "FAILED ($way): the scratch folder $work is kept"; fi
}
trap finish EXIT
fail() { echo "FAILED ($way): $*"; exit 1; }

cp -r "$here/game" "$work/game"
configure=(cmake -S "$work/game" -B "$work/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release
           -DCMAKE_CXX_COMPILER="$cxx")
case "$way" in
  subdirectory)
    configure+=(-DZELVO_SOURCES="$zelvo_sources")
    ;;
  package)
    cmake --install "$zelvo_build" --prefix "$work/prefix" > "$work/install.log" ||
      { cat "$work/install.log"; fail "cmake --install"; }
    # The include folder holds zelvo.h and zelvo/, nothing that a game's own headers could meet.
    top="$(cd "$work/prefix/include" && ls | tr '\n' ' ')"
    [ "$top" = "zelvo zelvo.h " ] || fail "the installed include folder holds: $top"
    configure+=(-DCMAKE_PREFIX_PATH="$work/prefix")
    ;;
  *) fail "unknown way $way" ;;
esac

"${configure[@]}" > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$work/build" -j "${GAME_BUILD_JOBS:-4}" > "$work/build.log" 2>&1 ||
  { tail -50 "$work/build.log"; fail "build"; }

# The engine's warnings are not errors in a game's build.
if grep -rqs -e '-Werror' --include=flags.make --include=build.ninja "$work/build"; then
  fail "the game's build treats warnings as errors"
fi

# Only the engine and the game were built: no demo, test or benchmark of the engine's.
extra="$(cd "$work/build" && find . -type f \( -name circles -o -name 'zelvo_tests' -o -name '*_bench' -o -name make_circle_tif \) | tr '\n' ' ')"
[ -z "$extra" ] || fail "the engine built its own programs: $extra"

cd "$work/build"
ZELVO_DEVICE=headless ZELVO_FRAMES=3 ./hello > out.txt 2> err.txt || { cat out.txt err.txt; fail "hello ended with $?"; }
sed "s/@VERSION@/$version/" "$here/game/expected_output.txt" > expected.txt
diff -u expected.txt out.txt || fail "the game's output is not the expected one"
echo "$way: hello built and ran as expected"
