#!/usr/bin/env bash
# Times the window on Windows (tresvane.exe's window) under wine against tresvane-list.exe in the
# same run on a synthetic tree of a million entries: Start, Save, find next and a page of
# scrolling, then the listing edited through posted keys and the clipboard (the steps tell their
# progress on standard error: under wine an edit of the swapped-in editor can take minutes). The
# tree is made once (by bench/make_tree.cpp, built for Linux; the wine prefix sees / as Z:) and
# kept. Builds into build-windows-bench (Release, no tests) with a wine prefix there; the tools
# are those scripts/test-windows installs.
#
#   bench/window_bench_win.sh [ENTRIES] [TRIES]
#   BENCH_TREE=/path/to/tree to choose where the tree lives.
#   TRESVANE_EDIT_STEP_LIMIT=SECONDS: an editing step that takes longer is shown as n/a and ends
#   the run (default 600).
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${1:-1000000}
tries=${2:-3}
tree_dir=${BENCH_TREE:-${TMPDIR:-/tmp}/tresvane-bench-$entries}
# A Release build without the tests, and so without their run-time checks, as the programs ship.
build_dir=${TRESVANE_WINDOWS_BENCH_DIR:-build-windows-bench}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTRESVANE_WERROR=ON >/dev/null
fi
cmake --build "$build_dir" --target tresvane_window_bench_win tresvane-list >/dev/null

if [ ! -d "$tree_dir" ]; then
    maker=$(mktemp)
    c++ -std=c++20 -O2 bench/make_tree.cpp -o "$maker"
    echo "Making a tree of $entries entries in $tree_dir"
    "$maker" "$tree_dir" "$entries"
    rm -f "$maker"
fi

export WINEPREFIX WINEDEBUG=-all LC_ALL=zh_CN.UTF-8
WINEPREFIX=$(cd "$build_dir" && pwd)/wine-prefix
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
scripts/wine-prefix
wine "$build_dir/bench/tresvane_window_bench_win.exe" "$tree_dir" \
    "$(cd "$build_dir" && pwd)/cli/tresvane-list.exe" "$tries" </dev/null
