#!/usr/bin/env bash
# Makes the Debian package of a build with CPack in a scratch folder and prints its path; fails unless it
# made exactly one package.
# usage: make_deb.sh <build-dir> <scratch-dir>
set -euo pipefail
build=$1
scratch=$2
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/cpack" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/cpack/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: CPack made ${#debs[@]} packages: ${debs[*]}" >&2; exit 1; }
echo "${debs[0]}"
