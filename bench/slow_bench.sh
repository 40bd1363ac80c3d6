#!/usr/bin/env bash
# Compares tree -a -U, find, tresvane-list -j 1 (one directory after another) and tresvane-list
# with its default read-ahead, in the same run:
#   1. on a latency file system (bench_slow_fs, FUSE) that waits DELAY_US microseconds before
#      every directory open and read, a stand-in for a network share, over a tree of ENTRIES
#      entries (a tenth of them directories);
#   2. on a plain tmpfs tree of BIG_ENTRIES entries (wall time and peak resident memory);
#   3. the window (offscreen) on the slow tree, against tree and the lister.
# Trees are made once and kept under BENCH_TMPFS (default /dev/shm). Needs root or fuse access.
#
#   bench/slow_bench.sh [DELAY_US] [ENTRIES] [RUNS]      defaults 1000 50000 3
#   BIG_ENTRIES=1000000  WINDOW=1 (0 skips the window)   TRESVANE_RELEASE_DIR=build-release
set -euo pipefail
cd "$(dirname "$0")/.."

delay=${1:-1000}
entries=${2:-50000}
runs=${3:-3}
big_entries=${BIG_ENTRIES:-1000000}
window=${WINDOW:-1}
tmpfs=${BENCH_TMPFS:-/dev/shm}
build_dir=${TRESVANE_RELEASE_DIR:-build-release}

scripts/setup
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DTRESVANE_BUILD_GUI=ON >/dev/null
targets=(tresvane-list bench_make_tree bench_slow_fs)
if [ "$window" = 1 ]; then targets+=(tresvane_window_bench); fi
cmake --build "$build_dir" --target "${targets[@]}" >/dev/null
list="$build_dir/cli/tresvane-list"

work=$(mktemp -d)
mount_dir="$work/mnt"
mkdir "$mount_dir"
fs_pid=""
cleanup() {
    if grep -q " $mount_dir " /proc/mounts; then fusermount3 -u "$mount_dir" || umount -l "$mount_dir"; fi
    if [ -n "$fs_pid" ]; then wait "$fs_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

make_tree() { # DIR ENTRIES
    if [ ! -d "$1" ]; then
        echo "Making a tree of $2 entries in $1"
        "$build_dir/bench/bench_make_tree" "$1" "$2" >/dev/null
    fi
}

# Best wall seconds and largest peak RSS (KiB) of a command over $runs runs; its standard
# output of the last run goes to $work/out.
measure() {
    local best_wall="" best_rss=0 wall rss
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
        read -r wall rss < <(tail -n 1 "$work/time")
        if [ -z "$best_wall" ] || awk "BEGIN{exit !($wall < $best_wall)}"; then best_wall=$wall; fi
        if [ "$rss" -gt "$best_rss" ]; then best_rss=$rss; fi
    done
    echo "$best_wall $best_rss"
}

declare -A wall rss lines
# Times the four tools on DIR; keeps the lister's two outputs to compare.
compare() { # DIR
    local name
    for name in tree find j1 default; do
        case $name in
        tree) read -r wall[$name] rss[$name] < <(measure tree -a -U --noreport -n "$1") ;;
        find) read -r wall[$name] rss[$name] < <(measure find "$1") ;;
        j1) read -r wall[$name] rss[$name] < <(measure "$list" -j 1 "$1") ;;
        default) read -r wall[$name] rss[$name] < <(measure "$list" "$1") ;;
        esac
        lines[$name]=$(wc -l <"$work/out")
        if [ "$name" = j1 ] || [ "$name" = default ]; then cp "$work/out" "$work/$name.txt"; fi
    done
    printf '%-22s %9s %9s %9s %12s %12s\n' "" "wall (s)" "/ tree" "/ -j 1" "peak RSS" "lines"
    for name in tree find j1 default; do
        local label=$name
        case $name in j1) label="tresvane-list -j 1" ;; default) label="tresvane-list" ;; esac
        printf '%-22s %9s %9s %9s %8d MiB %12d\n' "$label" "${wall[$name]}" \
            "$(awk "BEGIN{printf \"%.3f\", ${wall[$name]} / ${wall[tree]}}")" \
            "$(awk "BEGIN{printf \"%.3f\", ${wall[$name]} / ${wall[j1]}}")" \
            $((rss[$name] / 1024)) "${lines[$name]}"
    done
    if cmp -s "$work/j1.txt" "$work/default.txt"; then
        echo "tresvane-list and -j 1 wrote the same bytes ($(wc -c <"$work/j1.txt") bytes)"
    else
        echo "DIFFERENT BYTES from tresvane-list and -j 1"
    fi
}

source_tree="$tmpfs/tresvane-slow-$entries"
make_tree "$source_tree" "$entries"
"$build_dir/bench/bench_slow_fs" "$source_tree" "$mount_dir" "$delay" >"$work/fs.log" 2>&1 &
fs_pid=$!
for _ in $(seq 100); do
    if grep -q " $mount_dir " /proc/mounts; then break; fi
    sleep 0.1
done
grep -q " $mount_dir " /proc/mounts || { cat "$work/fs.log"; echo "the file system did not mount"; exit 1; }

echo "== $entries entries, every directory open and read waits $delay us (FUSE), best of $runs"
compare "$mount_dir"
slow_default=${wall[default]} slow_j1=${wall[j1]} slow_tree=${wall[tree]}

big_tree="$tmpfs/tresvane-bench-$big_entries"
make_tree "$big_tree" "$big_entries"
tree -a -U --noreport -n "$big_tree" >/dev/null # warm the caches for all
echo
echo "== $big_entries entries on tmpfs, best of $runs"
compare "$big_tree"

if [ "$window" = 1 ]; then
    echo
    echo "== the window on the slow tree (offscreen)"
    QT_QPA_PLATFORM=offscreen "$build_dir/bench/tresvane_window_bench" "$mount_dir" 10
    echo "in the same run: tree $slow_tree s, tresvane-list -j 1 $slow_j1 s, tresvane-list $slow_default s"
fi
