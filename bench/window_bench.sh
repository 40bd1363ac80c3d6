#!/usr/bin/env bash
# Times the main window (offscreen) listing, saving, scrolling, resizing and editing a synthetic
# tree of a million entries against tree(1) and tresvane-list in the same run, and measures the
# Stop latency. The tree is made once and kept.
#
#   bench/window_bench.sh [ENTRIES] [TRIES]
#   BENCH_TREE=/path/to/tree to choose where the tree lives.
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${1:-1000000}
tries=${2:-20}
tree_dir=${BENCH_TREE:-${TMPDIR:-/tmp}/tresvane-bench-$entries}
build_dir=${TRESVANE_RELEASE_DIR:-build-release}

scripts/setup
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTRESVANE_BUILD_GUI=ON >/dev/null
cmake --build "$build_dir" --target tresvane_window_bench tresvane-list bench_make_tree >/dev/null

if [ ! -d "$tree_dir" ]; then
    echo "Making a tree of $entries entries in $tree_dir"
    "$build_dir/bench/bench_make_tree" "$tree_dir" "$entries"
fi

QT_QPA_PLATFORM=offscreen "$build_dir/bench/tresvane_window_bench" "$tree_dir" "$tries"
