#!/usr/bin/env bash
# The Windows executable imports only DLLs that the loader never looks for beside it (its import table,
# read with objdump), and carries the MAINICON group icon, the manifest as RT_MANIFEST 1 and the
# background picture.
# usage: check-executable.sh <magicnumber.exe>
set -uo pipefail
exe=$1
status=0
# Imported DLLs are loaded before main, and a name the loader searches for is found first in the
# executable's folder (a Downloads folder). Only these are safe: ntdll, always mapped first, and KnownDLLs,
# mapped from System32 without a search; comctl32, which the manifest's dependency (checked below) sends to
# the side-by-side store. Any other DLL (oleacc) is loaded at run time from System32.
system='^(ntdll|kernel32|user32|gdi32|msvcrt|advapi32|ole32|oleaut32|shell32|comctl32)\.dll$'
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[[ -n $dlls ]] || { echo "FAIL: no import table read"; exit 1; }
for dll in $dlls; do
    if [[ $dll =~ $system ]]; then echo "ok: imports $dll"; else echo "FAIL: imports $dll"; status=1; fi
done

resources=$(mktemp)
trap 'rm -f "$resources"' EXIT
x86_64-w64-mingw32-windres -J coff -i "$exe" -O rc -o "$resources" || { echo "FAIL: no resources read"; exit 1; }
for entry in '"MAINICON" 14 /* RT_GROUP_ICON */' '1 24 /* RT_MANIFEST */' 'name=""Microsoft.Windows.Common-Controls""' \
    'level=""asInvoker""' '"BACKGROUND" RCDATA'; do
    if grep -qF -- "$entry" "$resources"; then echo "ok: carries $entry"; else echo "FAIL: lacks $entry"; status=1; fi
done
exit $status
