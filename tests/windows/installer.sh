#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh private prefix, as a user runs it: silent install; the
# files, the Start-menu shortcut and the entry in the list of installed programs, read back through
# Windows' own interfaces; the program started from that shortcut shows its window; the quiet uninstall
# command the entry names leaves the profile and the registry as they were before the install. A folder
# whose longest file path would pass Windows' MAX_PATH is refused, silent (an error status) or not (a
# message in Russian, and the folder page stays), with nothing written.
# Also: the portable zip holds the same executable, and the installer is 64-bit and asks for no elevation.
# usage: installer.sh <dist folder of scripts/release-windows> <shell-probe.exe> <wine prefix folder>
set -uo pipefail
dist=$1
shell_probe=$2
prefix=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
status=0
start_pid=

fail() { echo "FAIL: $*"; status=1; }
expect() {  # expect <what> <wanted> <actual>
    if [[ $2 == "$3" ]]; then echo "ok: $1"; else fail "$1: wanted [$2], got [$3]"; fi
}
S() { "$WINE" "$shell_probe" "$@" 2>/dev/null | tr -d '\r'; }
unix_path() { "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

shopt -s nullglob
setups=("$dist"/magicnumber-*-setup.exe)
zips=("$dist"/magicnumber-*-windows-x64.zip)
shopt -u nullglob
((${#setups[@]} == 1 && ${#zips[@]} == 1)) || { echo "FAIL: wanted one installer and one zip in $dist"; exit 1; }
setup=${setups[0]}
version=${setup##*/magicnumber-}
version=${version%-setup.exe}
exe=$dist/magicnumber.exe

# shellcheck source=tests/windows/wine-session.sh
source "$here/wine-session.sh"
cleanup() {
    [[ -n $start_pid ]] && kill "$start_pid" 2>/dev/null
    wine_session_stop
    rm -rf "$work"
}
trap cleanup EXIT

echo "== the artefacts of $version"
expect "the installer is a 64-bit Windows program" "pei-x86-64" \
    "$(x86_64-w64-mingw32-objdump -f "$setup" | sed -n 's/.*file format //p')"
mkdir -p "$work/zip"
unzip -q "${zips[0]}" -d "$work/zip"
expect "the zip holds one folder with the executable" "magicnumber-$version/magicnumber.exe" \
    "$(cd "$work/zip" && find . -type f | sed 's|^\./||')"
cmp -s "$exe" "$work/zip/magicnumber-$version/magicnumber.exe" && echo "ok: the zip's executable is the release's" \
    || fail "the zip's executable differs from $exe"
if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug'; then fail "the executable keeps debug sections"; \
    else echo "ok: the executable is stripped"; fi

# Wine names files in the locale's character set: the shortcut's Cyrillic name needs a UTF-8 one.
export LC_ALL=C.UTF-8
# A fresh profile: what the installer leaves behind is judged against a clean one.
rm -rf "$prefix"
wine_session_start "$prefix" || exit 1
# Wine would mirror the Start-menu shortcut into the Linux desktop's menus under $HOME.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

expect "the installer's version block" \
    "file-version-numbers=$version.0|product-version-numbers=$version.0|CompanyName=Magic Number maintainers|FileDescription=Установка программы «Магическое число»|FileVersion=$version|LegalCopyright=© 2026 Magic Number maintainers|ProductName=Магическое число|ProductVersion=$version" \
    "$(S version "$setup" | tr '\n' '|' | sed 's/|$//')"
expect "the installer asks for no elevation" 'level="asInvoker"' \
    "$(S manifest "$setup" | grep -o 'level="[A-Za-z]*"')"

# Not silent, the installer opens its first page in Russian; it is ended there, before it changes anything.
"$WINE" "$setup" >/dev/null 2>&1 </dev/null &
start_pid=$!
caption="Установка «Магическое число»"
for ((i = 0; i < 100; i++)); do
    [[ -n $(S buttons "$caption") ]] && break
    sleep 0.1
done
expect "the installer's first page speaks Russian" "&Далее >|Отмена" "$(S buttons "$caption" | tr '\n' '|' | sed 's/|$//')"
kill "$start_pid" 2>/dev/null
wait "$start_pid" 2>/dev/null
start_pid=

# A folder too long for Windows: MAX_PATH is 260 characters with the end, 259 for "FOLDER\magicnumber.exe",
# so at most 243 for the folder. Here 250 (the folder field takes no more than 259): the folder page says why
# in Russian, and stays.
long_folder() {  # long_folder <length>: nested folders with Cyrillic names
    local folder="C:"
    while ((${#folder} < $1 - 8)); do folder+="\\Папка-$((${#folder} % 10))"; done
    while ((${#folder} < $1)); do folder+="д"; done
    echo "$folder"
}
press() {  # press <button>: once it is there (10 s at most)
    local i
    for ((i = 0; i < 100; i++)); do S press "$caption" "$1" && return 0; sleep 0.1; done
    fail "no button «$1» in «$caption»"
    return 1
}
long=$(long_folder 250)
"$WINE" "$setup" "/D=$long" >/dev/null 2>&1 </dev/null &
start_pid=$!
press "&Далее >" && press "&Установить"
box_text="Путь к папке «$long» слишком длинный: Windows не сможет открыть в ней файлы программы. Выберите папку, путь к которой не длиннее 243 символов."
for ((i = 0; i < 100; i++)); do grep -qxF "$box_text" <(S texts "$caption") && break; sleep 0.1; done
if grep -qxF "$box_text" <(S texts "$caption"); then
    echo "ok: the folder page says in Russian why a folder of 250 characters is refused"
else
    fail "no message for the long folder: [$(S texts "$caption" | tr '\n' '|')]"
fi
# The box's button speaks Wine's language.
S press "$caption" OK || S press "$caption" ОК || fail "no OK button in the message box"
sleep 1
expect "the folder page stays" "1" "$(S texts "$caption" | grep -cxF "Выбор папки установки")"
kill "$start_pid" 2>/dev/null
wait "$start_pid" 2>/dev/null
start_pid=

local_appdata=$(S folder local-appdata)
start_menu=$(S folder start-menu-programs)
[[ -n $local_appdata && -n $start_menu ]] || { fail "no known folders"; exit 1; }
install_dir="$local_appdata\\Programs\\MagicNumber"
installed_exe="$install_dir\\magicnumber.exe"
shortcut="$start_menu\\Магическое число.lnk"
users=$WINEPREFIX/drive_c/users

# Every file and folder of the profiles, every registry key of the user and of the machine's software.
# The temporary folder aside: the uninstaller runs from a copy there (it cannot delete its own running
# file), which Windows deletes at the next start.
snapshot() {
    (cd "$users" && find . -path './*/Temp' -prune -o -print | sort) >"$work/$1.files"
    wine_quiet reg export HKCU "$work/$1-hkcu.reg" /y
    wine_quiet reg export HKLM\\Software "$work/$1-hklm.reg" /y
    iconv -f UTF-16 -t UTF-8 "$work/$1-hkcu.reg" "$work/$1-hklm.reg" | tr -d '\r' | grep '^\[' | sort >"$work/$1.keys"
}
added() { comm -13 "$work/$1" "$work/$2"; }

snapshot before
[[ -s $work/before.keys ]] || { fail "the registry could not be read"; exit 1; }

echo "== a folder too long for Windows, silent"
# 244 characters (one too many) and 306: an error status, and nothing written.
for length in 244 306; do
    "$WINE" "$setup" /S "/D=$(long_folder $length)"
    expect "a silent install into a folder of $length characters fails" 2 "$?"
done
snapshot refused
expect "files a refused install adds" "" "$(added before.files refused.files)"
expect "registry keys a refused install adds" "" "$(added before.keys refused.keys)"

echo "== silent install"
"$WINE" "$setup" /S
expect "the installer's exit status" 0 "$?"
snapshot installed

user_dir=$(cd "$users" && find . -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1)
programs_created=$(grep -qx "$user_dir/AppData/Local/Programs" "$work/before.files" && echo 0 || echo 1)
{
    ((programs_created)) && echo "$user_dir/AppData/Local/Programs"
    echo "$user_dir/AppData/Local/Programs/MagicNumber"
    echo "$user_dir/AppData/Local/Programs/MagicNumber/magicnumber.exe"
    echo "$user_dir/AppData/Local/Programs/MagicNumber/uninstall.exe"
    echo "$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Магическое число.lnk"
} | sort >"$work/wanted.files"
expect "the files the install adds" "$(cat "$work/wanted.files")" "$(added before.files installed.files)"
list_created=$(grep -qxF '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall]' \
    "$work/before.keys" && echo 0 || echo 1)
expect "the registry keys the install adds" \
    "$({ ((list_created)) && echo '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall]'
        echo '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\MagicNumber]'; } | sort)" \
    "$(added before.keys installed.keys)"

installed_unix=$(unix_path "$installed_exe")
cmp -s "$exe" "$installed_unix" && echo "ok: the installed executable is the release's" \
    || fail "the installed executable differs from $exe"

# The list of installed programs wants the size in KiB; the installer sums the folder's files.
bytes=$(cat "$installed_unix" "$(unix_path "$install_dir\\uninstall.exe")" | wc -c)
entry=$(S uninstall MagicNumber)
expect "the entry in the list of installed programs" "$(sort <<EOF
DisplayName=Магическое число
DisplayIcon=$installed_exe,0
DisplayVersion=$version
Publisher=Magic Number maintainers
InstallLocation=$install_dir
UninstallString="$install_dir\\uninstall.exe"
QuietUninstallString="$install_dir\\uninstall.exe" /S
NoModify=dword:1
NoRepair=dword:1
EstimatedSize=dword:$((bytes / 1024))
$( ((programs_created)) && echo "CreatedProgramsFolder=dword:1")
$( ((list_created)) && echo "CreatedUninstallList=dword:1")
EOF
)" "$(sed '/^$/d' <<<"$entry")"

expect "the Start-menu shortcut" "target=$installed_exe|arguments=|working-folder=$install_dir|icon=$installed_exe,0" \
    "$(S shortcut "$shortcut" | tr '\n' '|' | sed 's/|$//')"

expect "the installed executable's version block" \
    "file-version-numbers=$version.0|product-version-numbers=$version.0|CompanyName=Magic Number maintainers|FileDescription=Магическое число|FileVersion=$version|LegalCopyright=© 2026 Magic Number maintainers|ProductName=Магическое число|ProductVersion=$version" \
    "$(S version "$installed_exe" | tr '\n' '|' | sed 's/|$//')"

echo "== started from the shortcut"
"$WINE" start /wait "$shortcut" >"$work/program.log" 2>&1 </dev/null &
start_pid=$!
for ((i = 0; i < 100; i++)); do
    [[ -n $(S process "Магическое число") ]] && break
    sleep 0.1
done
shown_by=$(S process "Магическое число")
if [[ ${shown_by,,} == "${installed_exe,,}" ]]; then
    echo "ok: the installed program shows its window"
else
    fail "the window «Магическое число» shown by [$shown_by], not by [$installed_exe]"
fi
S close "Магическое число" >/dev/null
for ((i = 0; i < 100; i++)); do kill -0 "$start_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$start_pid" 2>/dev/null; then
    fail "the program did not end when its window was closed"
else
    wait "$start_pid"
    expect "the program's exit status" 0 "$?"
fi
start_pid=

echo "== silent uninstall"
quiet=$(sed -n 's/^QuietUninstallString=//p' <<<"$entry")
uninstaller=${quiet#\"}
uninstaller=${uninstaller%%\"*}
arguments=${quiet#\"*\" }
# The uninstaller runs from a copy in the temporary folder, so that it can delete itself; the key goes last.
"$WINE" "$uninstaller" $arguments
for ((i = 0; i < 300; i++)); do
    S uninstall MagicNumber >/dev/null || break
    sleep 0.1
done
sleep 1
snapshot uninstalled
expect "files left behind" "" "$(added before.files uninstalled.files)"
expect "files taken away that were there before" "" "$(added uninstalled.files before.files)"
expect "registry keys left behind" "" "$(added before.keys uninstalled.keys)"
expect "registry keys taken away that were there before" "" "$(added uninstalled.keys before.keys)"

exit $status
