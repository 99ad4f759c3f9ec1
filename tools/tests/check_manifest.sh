#!/bin/sh
# The application manifest: well-formed, names the program's own assembly, asks for common controls 6 and
# never for elevation, declares per-monitor DPI awareness (the Windows 10 form and the older one) and
# Windows 7 to 11 as supported.
# usage: check_manifest.sh <magicnumber.manifest> <assembly name>
set -eu
manifest=$1
name=$2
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
expect "own assembly identity" "count($root/*[local-name()='assemblyIdentity' and $v1 and @name='$name'
    and @version and @type='win32'])"
expect "common controls 6 dependency" "count($root/*[local-name()='dependency' and $v1]/*[local-name()='dependentAssembly' and $v1]/*[local-name()='assemblyIdentity' and $v1
    and @type='win32' and @name='Microsoft.Windows.Common-Controls' and @version='6.0.0.0'
    and @publicKeyToken='6595b64144ccf1df' and @language='*' and @processorArchitecture='*'])"
expect "asInvoker execution level" "count($root/*[local-name()='trustInfo' and $trust]/*[local-name()='security' and $trust]/*[local-name()='requestedPrivileges' and $trust]/*[local-name()='requestedExecutionLevel' and $trust
    and @level='asInvoker' and @uiAccess='false'])"
expect "one execution level only" "count(//*[local-name()='requestedExecutionLevel'])"

asm3="namespace-uri()='urn:schemas-microsoft-com:asm.v3'"
settings="$root/*[local-name()='application' and $asm3]/*[local-name()='windowsSettings' and $asm3]"
# Per monitor, version 2 first; the older systems' form beside it.
expect "per-monitor v2 awareness" "count($settings/*[local-name()='dpiAwareness'
    and namespace-uri()='http://schemas.microsoft.com/SMI/2016/WindowsSettings'
    and starts-with(normalize-space(.), 'PerMonitorV2')])"
expect "older per-monitor awareness" "count($settings/*[local-name()='dpiAware'
    and namespace-uri()='http://schemas.microsoft.com/SMI/2005/WindowsSettings' and normalize-space(.)='true/pm'])"
compat="$root/*[local-name()='compatibility' and namespace-uri()='urn:schemas-microsoft-com:compatibility.v1']/*[local-name()='application']"
for os in "Windows 7 {35138b9a-5d96-4fbd-8e2d-a2440225f93a}" "Windows 8 {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}" \
          "Windows 8.1 {1f676c76-80e1-4239-95bb-83d0f6d0da78}" "Windows 10 and 11 {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"; do
    expect "supported: $os" "count($compat/*[local-name()='supportedOS' and @Id='${os##* }'])"
done
exit $status
