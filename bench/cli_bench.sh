#!/usr/bin/env bash
# Times tresvane-list against tree on a synthetic tree of a million entries (the tree is made
# once and kept), and prints wall time and peak resident memory of each, best of a few runs.
#
#   bench/cli_bench.sh [ENTRIES] [RUNS]
#   BENCH_TREE=/path/to/tree to choose where the tree lives.
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${1:-1000000}
runs=${2:-3}
tree_dir=${BENCH_TREE:-${TMPDIR:-/tmp}/tresvane-bench-$entries}
build_dir=${TRESVANE_RELEASE_DIR:-build-release}
out_dir=$(mktemp -d)
trap 'rm -rf "$out_dir"' EXIT

scripts/setup
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DTRESVANE_BUILD_GUI=ON >/dev/null
cmake --build "$build_dir" --target tresvane-list bench_make_tree >/dev/null

if [ ! -d "$tree_dir" ]; then
    echo "Making a tree of $entries entries in $tree_dir"
    "$build_dir/bench/bench_make_tree" "$tree_dir" "$entries"
fi

# best wall seconds and peak RSS (KiB) of a command over $runs runs
measure() {
    local best_wall="" best_rss=""
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$out_dir/time" "$@" >/dev/null 2>&1 || true
        read -r wall rss <"$out_dir/time"
        if [ -z "$best_wall" ] || awk "BEGIN{exit !($wall < $best_wall)}"; then best_wall=$wall; fi
        if [ -z "$best_rss" ] || [ "$rss" -gt "$best_rss" ]; then best_rss=$rss; fi
    done
    echo "$best_wall $best_rss"
}

# Warm the page cache so both read the same cached tree.
tree -a -U --noreport -n "$tree_dir" >/dev/null

read -r tree_wall tree_rss < <(measure sh -c "tree -a -U --noreport -n '$tree_dir' > '$out_dir/tree.txt'")
read -r list_wall list_rss < <(measure "$build_dir/cli/tresvane-list" "$tree_dir" -o "$out_dir/list.txt")

tree_lines=$(wc -l <"$out_dir/tree.txt")
list_lines=$(wc -l <"$out_dir/list.txt")
printf '%-16s %10s %12s %10s\n' "" "wall (s)" "peak RSS" "lines"
printf '%-16s %10s %9d MiB %10d\n' "tree" "$tree_wall" $((tree_rss / 1024)) "$tree_lines"
printf '%-16s %10s %9d MiB %10d\n' "tresvane-list" "$list_wall" $((list_rss / 1024)) "$list_lines"
awk "BEGIN{printf \"ratio tresvane-list / tree: %.2f\n\", $list_wall / $tree_wall}"
