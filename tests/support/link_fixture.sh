#!/bin/sh
# The symbolic links the Windows tests need, made from the Linux side because wine cannot make
# them: "link_fixture.sh make DIR" makes the tree afresh, "link_fixture.sh check DIR" checks
# after the tests that writing through a link left the link in place.
set -eu
dir=$2
case $1 in
make)
    rm -rf "$dir"
    mkdir -p "$dir/walk/sub" "$dir/write/real"
    : >"$dir/walk/file.txt"
    : >"$dir/walk/sub/inner.txt"
    ln -s sub "$dir/walk/dirlink"
    ln -s file.txt "$dir/walk/filelink"
    ln -s nowhere "$dir/walk/broken"
    ln -s .. "$dir/walk/sub/up"
    printf old >"$dir/write/real/target.txt"
    ln -s real/target.txt "$dir/write/link.txt"
    ;;
check)
    if [ ! -L "$dir/write/link.txt" ]; then
        echo "writing through write/link.txt replaced the link" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 make|check DIR" >&2
    exit 2
    ;;
esac
