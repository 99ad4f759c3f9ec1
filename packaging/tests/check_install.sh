#!/usr/bin/env bash
# `cmake --install` into a prefix of its own, and into /usr staged under DESTDIR as a package build does.
# usage: check_install.sh <build-dir> <scratch-dir> <source-dir> <app-id>
set -euo pipefail
build=$1
scratch=$2
source_dir=$3
app_id=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"

cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install-prefix.log"
bash "$here/check_tree.sh" "$scratch/prefix" "$app_id" "$source_dir"

DESTDIR=$scratch/destdir cmake --install "$build" --prefix /usr >"$scratch/install-destdir.log"
bash "$here/check_tree.sh" "$scratch/destdir/usr" "$app_id" "$source_dir"
echo "installed trees are complete and valid"
