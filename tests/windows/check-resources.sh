#!/bin/sh
# The executable's resources: the MAINICON group (32 x 32 and 16 x 16, 16 colours), the manifest as
# RT_MANIFEST 1, and the version block with the project's version and the Russian name.
# usage: check-resources.sh <magicnumber.exe> <work-folder> <version X.Y.Z>
set -eu
exe=$1
work=$2
version=$3
mkdir -p "$work"
x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.rsrc' || { echo "FAIL: no .rsrc section"; exit 1; }
x86_64-w64-mingw32-windres -J coff -i "$exe" -O rc -o "$work/decompiled.rc"

status=0
# expect <what> <fixed text the decompiled script must contain>
expect() {
    if ! grep -qF -- "$2" "$work/decompiled.rc"; then
        echo "FAIL: $1"
        status=1
    fi
}
expect "MAINICON group icon" '"MAINICON" 14 /* RT_GROUP_ICON */'
expect "two icon images" 'Has 2 elements'
expect "32 x 32, 16 colours, 4 bits" '"\040\040\020\000", 1, 4,'
expect "16 x 16, 16 colours, 4 bits" '"\020\020\020\000", 1, 4,'
expect "manifest resource 1" '1 24 /* RT_MANIFEST */'
expect "manifest text" 'name=""Microsoft.Windows.Common-Controls""'
expect "manifest execution level" 'level=""asInvoker""'
expect "the program's own assembly" "name=\"\"MagicNumber\"\" version=\"\"$version.0\"\""
numbers="$(echo "$version" | sed 's/\./, /g'), 0"
expect "file version $version" "FILEVERSION $numbers"
expect "product version $version" "PRODUCTVERSION $numbers"
expect "version texts" "VALUE \"FileVersion\", \"$version\""
expect "version texts" "VALUE \"ProductVersion\", \"$version\""
# «Магическое число» in UTF-16, as the decompiler escapes it
name='L"\x041c\x0430\x0433\x0438\x0447\x0435\x0441\x043a\x043e\x0435 \x0447\x0438\x0441\x043b\x043e"'
expect "Russian file description" "VALUE \"FileDescription\", $name"
expect "Russian product name" "VALUE \"ProductName\", $name"
expect "copyright notice" 'VALUE "LegalCopyright", L"\251 2026 Magic Number maintainers"'
expect "Russian, Unicode string table" 'BLOCK "041904B0"'
exit $status
