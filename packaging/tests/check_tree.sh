#!/usr/bin/env bash
# Checks an installed tree (a prefix such as /usr, or a staging copy of one): the executable, the menu
# entry, the themed icons, the AppStream metadata, the manual page and the copyright file and changelog are
# where desktops and Debian look for them, and agree.
# usage: check_tree.sh <prefix> <app-id> [<source-dir>]
set -euo pipefail
prefix=$1
app_id=$2
source_dir=${3:-}
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

sizes=(16 32 48 64 128 256)
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
expected=(bin/magicnumber "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
    share/man/man1/magicnumber.1.gz share/doc/magicnumber/copyright share/doc/magicnumber/changelog.gz)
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

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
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

# The component id is the reverse-domain name the desktop file is named after; the launchable names that file.
# appstreamcli fails on any warning (infos pass); validate-tree also checks that the launchable is installed.
# Outputs are read whole, so that the messages show when it fails.
xml_value() { sed -n "s|.*<$1[^>]*>\(.*\)</$1>.*|\1|p" "$metainfo"; }
[[ $(xml_value id) == "$app_id" ]] || fail "the component id is $(xml_value id), the desktop file $app_id.desktop"
[[ $(xml_value launchable) == "$app_id.desktop" ]] || fail "the launchable is $(xml_value launchable)"
[[ $app_id =~ ^[a-z0-9]+(\.[a-z0-9_]+){2,}$ ]] || fail "$app_id is not a reverse domain name"
[[ $(xml_value binary) == "${exec_line%% *}" ]] || fail "the metadata's binary is not the desktop file's Exec"
for check in "validate --no-net $metainfo" "validate-tree --no-net $prefix"; do
    # shellcheck disable=SC2086  # the words of the command
    if ! out=$(appstreamcli $check 2>&1); then
        fail "appstreamcli $check: $out"
    elif grep -q '^ *[EW]: ' <<<"$out"; then
        fail "appstreamcli $check warns: $out"
    fi
done
screenshot=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$metainfo")
[[ $screenshot == https://*/docs/screenshot.png ]] || fail "the screenshot is not docs/screenshot.png on the web: $screenshot"
if [[ -n $source_dir && -f $source_dir/docs/screenshot.png ]]; then
    grep -q '^PNG image data' <<<"$(file --brief "$source_dir/docs/screenshot.png")" || fail "docs/screenshot.png is not a PNG"
fi

exit $failed
