#!/bin/sh
# The application manifest: well-formed, asks for common controls 6 and never for elevation.
# usage: check_manifest.sh <magicnumber.manifest>
set -eu
manifest=$1
xmllint --noout "$manifest"

status=0
# expect <what> <xpath that counts the matching nodes>
expect() {
    count=$(xmllint --xpath "$2" "$manifest")
    if [ "$count" != 1 ]; then
        echo "FAIL: $1 (found $count)"
        status=1
    fi
}

v1="namespace-uri()='urn:schemas-microsoft-com:asm.v1'"
# trustInfo is accepted in the v2 and the v3 namespace.
trust="(namespace-uri()='urn:schemas-microsoft-com:asm.v2' or namespace-uri()='urn:schemas-microsoft-com:asm.v3')"
root="/*[local-name()='assembly' and $v1 and @manifestVersion='1.0']"

expect "root assembly element" "count($root)"
expect "own assembly identity" "count($root/*[local-name()='assemblyIdentity' and $v1 and @name and @version and @type='win32'])"
expect "common controls 6 dependency" "count($root/*[local-name()='dependency' and $v1]/*[local-name()='dependentAssembly' and $v1]/*[local-name()='assemblyIdentity' and $v1
    and @type='win32' and @name='Microsoft.Windows.Common-Controls' and @version='6.0.0.0'
    and @publicKeyToken='6595b64144ccf1df' and @language='*' and @processorArchitecture='*'])"
expect "asInvoker execution level" "count($root/*[local-name()='trustInfo' and $trust]/*[local-name()='security' and $trust]/*[local-name()='requestedPrivileges' and $trust]/*[local-name()='requestedExecutionLevel' and $trust
    and @level='asInvoker' and @uiAccess='false'])"
expect "one execution level only" "count(//*[local-name()='requestedExecutionLevel'])"
exit $status
