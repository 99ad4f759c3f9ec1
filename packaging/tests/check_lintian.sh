#!/usr/bin/env bash
# Debian's own judgement of the package: lintian must report no error and no warning. Overrides are
# ignored and no configuration of the caller's is read, so nothing outside this test can hide a tag.
# The informational tags are shown too, and fail nothing.
# usage: check_lintian.sh <build-dir> <scratch-dir>
set -euo pipefail
build=$1
scratch=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"
deb=$(bash "$here/make_deb.sh" "$build" "$scratch")

as_root=()
[[ $(id -u) -ne 0 ]] || as_root=(--allow-root)
status=0
env -u LINTIAN_PROFILE HOME="$scratch" lintian "${as_root[@]}" --no-cfg --profile debian --no-override \
    --display-info --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
cat "$scratch/lintian.log"
if [[ $status -ne 0 ]] || grep -q '^[EW]: ' "$scratch/lintian.log"; then
    echo "FAIL: lintian reports errors or warnings on $(basename "$deb") (status $status)"
    exit 1
fi
echo "lintian reports no error and no warning on $(basename "$deb")"
