#!/usr/bin/env bash
# Builds the Debian package with CPack, installs it with dpkg into a scratch root whose package database is a
# copy of this system's (so dpkg itself checks that the declared dependencies are installable here), and
# checks the installed files and that Depends names the package of every shared library the program links.
# usage: check_deb.sh <build-dir> <scratch-dir> <source-dir> <hardened: ON|OFF> <Qt's xcb platform plugin> <app-id>
set -euo pipefail
build=$1
scratch=$2
source_dir=$3
hardened=$4
plugin=$5
app_id=$6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
rm -rf "$scratch"
mkdir -p "$scratch"

deb=$(bash "$here/make_deb.sh" "$build" "$scratch")
dpkg-deb --info "$deb"
[[ $(dpkg-deb --field "$deb" Package) == magicnumber ]] || fail "the package is not named magicnumber"

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
# The copied database lists no files of the other packages, which dpkg reports on each of them.
if ! dpkg --root="$root" --force-not-root --no-triggers --install "$deb" >"$scratch/dpkg.log" 2>&1; then
    grep -v 'files list file for package' "$scratch/dpkg.log"
    echo "FAIL: dpkg does not install the package"
    exit 1
fi
[[ $(dpkg --root="$root" --status magicnumber | sed -n 's/^Status: //p') == "install ok installed" ]] ||
    fail "dpkg does not record the package as installed"
bash "$here/check_tree.sh" "$root/usr" "$app_id" "$source_dir" || fail "the installed tree"
# dpkg's own list of the package's files is exactly what lies in the scratch root.
listed=$(dpkg --root="$root" --listfiles magicnumber | while read -r path; do
    if [[ -f $root$path ]]; then echo "$path"; fi; done | sort)
present=$(cd "$root" && find usr -type f | sed 's|^|/|' | sort)
[[ $listed == "$present" ]] || fail "dpkg's file list and the installed files differ"

# Every library the program links, as this system resolves it, comes from a package that Depends names;
# so does the platform plugin that Qt loads at run time, which no linker records.
depends=$(dpkg-deb --field "$deb" Depends)
names=" $(sed -E 's/\([^)]*\)//g; s/[,|]/ /g' <<<"$depends" | tr -s ' ') "
exe=$root/usr/bin/magicnumber
# The package that owns a file; with merged /usr a file is registered under /lib or /usr/lib.
owner() {
    local real
    real=$(realpath "$1")
    for candidate in "$1" "$real" "${real#/usr}" "/usr$real"; do
        if dpkg-query --search "$candidate" >"$scratch/owner" 2>/dev/null; then
            head -1 "$scratch/owner" | cut -d: -f1
            return
        fi
    done
}
mapfile -t needed < <(readelf --dynamic --wide "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ ${#needed[@]} -gt 0 ]] || fail "the packaged program links no shared library"
resolved=$(ldd "$exe")
for library in "${needed[@]}"; do
    path=$(awk -v lib="$library" '$1 == lib && $3 ~ /^\// { print $3 }' <<<"$resolved")
    if [[ -z $path ]]; then
        fail "$library is not found on this system"
        continue
    fi
    package=$(owner "$path")
    package=${package%%:*}
    [[ $names == *" $package "* ]] || fail "$library comes from $package, which Depends does not name: $depends"
done
[[ $names == *" $(owner "$plugin") "* ]] || fail "Depends does not name $(owner "$plugin"), the package of $plugin"

if [[ $hardened == ON ]]; then
    "$source_dir/cmake/check-hardening" "$exe" || fail "the packaged program lost its hardening"
fi

[[ $failed -eq 0 ]] && echo "the package installs, with its files and dependencies"
exit $failed
