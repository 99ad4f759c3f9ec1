#!/usr/bin/env bash
# Checks an installed tree (a prefix such as /usr, or a staging copy of one): the executable, the menu
# entry, the themed icons and the AppStream metadata are where desktops look for them, and agree.
# usage: check_tree.sh <prefix> [<source-dir>]
set -euo pipefail
prefix=$1
source_dir=${2:-}
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

sizes=(16 32 48 64 128 256)
desktop=$prefix/share/applications/magicnumber.desktop
metainfo=$prefix/share/metainfo/magicnumber.metainfo.xml
expected=(bin/magicnumber share/applications/magicnumber.desktop share/metainfo/magicnumber.metainfo.xml)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/magicnumber.png"); done
for file in "${expected[@]}"; do [[ -f $prefix/$file ]] || fail "$file is not installed"; done
[[ $failed -eq 0 ]] || exit 1

# Nothing of the build's tools, tests or libraries comes along.
stray=$(cd "$prefix" && find . -type f ! -path './share/*' ! -path ./bin/magicnumber | sort)
[[ -z $stray ]] || fail "files besides the program: $stray"

exe=$prefix/bin/magicnumber
[[ -x $exe ]] || fail "bin/magicnumber is not executable"
# Outputs are read whole before grep -q: stopping a pipe early would fail it under pipefail.
if grep -Eq '\((RPATH|RUNPATH)\)' <<<"$(readelf --dynamic --wide "$exe")"; then
    fail "bin/magicnumber keeps a library search path: $(readelf -d "$exe" | grep -E 'RPATH|RUNPATH')"
fi

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects magicnumber.desktop"
# The entry starts the installed program and shows the installed icon, found by name through $PATH
# and the icon theme, wherever the prefix is.
key() { sed -n "s/^$1=//p" "$desktop"; }
exec_line=$(key Exec)
[[ -x $prefix/bin/${exec_line%% *} ]] || fail "Exec=$exec_line is not the installed program"
icon=$(key Icon)
[[ $icon != */* ]] || fail "Icon=$icon is a path, not a name in the icon theme"
for size in "${sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [[ ! -f $png ]]; then
        fail "no ${size}x${size} icon named $icon"
    elif ! grep -q "^PNG image data, $size x $size," <<<"$(file --brief "$png")"; then
        fail "$png is not a $size x $size PNG: $(file --brief "$png")"
    fi
done

# validate-tree also checks that the metadata's launchable names an installed desktop file.
# The component id is the program's desktop file name, which is not a reverse domain name: the project
# owns no domain to build one from (AppStream warns, and the rest must pass).
appstreamcli validate-tree --no-net --override=cid-desktopapp-is-not-rdns=info "$prefix" ||
    fail "appstreamcli rejects the installed metadata"
screenshot=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$metainfo")
[[ $screenshot == https://*/docs/screenshot.png ]] || fail "the screenshot is not docs/screenshot.png on the web: $screenshot"
if [[ -n $source_dir && -f $source_dir/docs/screenshot.png ]]; then
    grep -q '^PNG image data' <<<"$(file --brief "$source_dir/docs/screenshot.png")" || fail "docs/screenshot.png is not a PNG"
fi

exit $failed
