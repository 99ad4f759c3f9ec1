; The Windows installer: for the current user only, without elevation (the program's manifest asks for
; none either), into the user's programs folder, with a Start-menu shortcut, an entry in the list of
; installed programs and an uninstaller that takes away all of it. Russian throughout.
; Made by scripts/release-windows:
;   makensis -INPUTCHARSET UTF8 -DVERSION=X.Y.Z -DEXE=magicnumber.exe -DICON=magicnumber.ico
;            -DOUTFILE=setup.exe magicnumber.nsi

!macro Required NAME
    !ifndef ${NAME}
        !error "${NAME} must be defined (makensis -D${NAME}=...)"
    !endif
!macroend
!insertmacro Required VERSION
!insertmacro Required EXE
!insertmacro Required ICON
!insertmacro Required OUTFILE

Unicode true
; The program is 64-bit; so is the installer (Wine and Windows on x64 run it without the 32-bit layer).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Магическое число"
!define PUBLISHER "Magic Number maintainers"
!define COPYRIGHT "© 2026 ${PUBLISHER}"
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\MagicNumber"

; The version of the installer is the program's own: the executable's version block must agree.
!getdllversion "${EXE}" EXE_VERSION_
!if "${EXE_VERSION_1}.${EXE_VERSION_2}.${EXE_VERSION_3}" != "${VERSION}"
    !error "magicnumber.exe carries version ${EXE_VERSION_1}.${EXE_VERSION_2}.${EXE_VERSION_3}, not ${VERSION}"
!endif

; In the pages' sentences ("Установка «Магическое число»"), the name reads as a title.
Name "«${PRODUCT}»"
OutFile "${OUTFILE}"
; FOLDERID_UserProgramFiles: where per-user programs go. A Latin folder name: a shortcut keeps an ANSI copy
; of its target, which a system code page without Cyrillic (Wine's default among them) cannot hold.
InstallDir "$LOCALAPPDATA\Programs\MagicNumber"
; An update goes where the installed copy is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка программы «${PRODUCT}»"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${COPYRIGHT}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\magicnumber.exe"

!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; Windows opens no path of MAX_PATH (260) characters or more, its end included: a folder that leaves no room
; for the longest path installed in it would take some files and lose others, before the uninstaller and
; the list's entry were written. Refused before anything is.
!define LONGEST_INSTALLED "\magicnumber.exe"
!define MAX_PATH_LENGTH 259
LangString FolderTooLong ${LANG_RUSSIAN} "Путь к папке «$INSTDIR» слишком длинный: Windows не сможет открыть в ней файлы программы. Выберите папку, путь к которой не длиннее $R8 символов."

; Sets the error flag when $INSTDIR is too long, after telling the user so (not in a silent install).
Function CheckFolderLength
    ClearErrors
    StrLen $R9 "$INSTDIR${LONGEST_INSTALLED}"
    ${If} $R9 > ${MAX_PATH_LENGTH}
        StrLen $R8 "${LONGEST_INSTALLED}"
        IntOp $R8 ${MAX_PATH_LENGTH} - $R8
        MessageBox MB_OK|MB_ICONSTOP "$(FolderTooLong)" /SD IDOK
        SetErrors
    ${EndIf}
FunctionEnd

Function .onInit
    SetShellVarContext current
    ; A silent install shows no pages: its folder (/D=) is checked here.
    ${If} ${Silent}
        Call CheckFolderLength
        ${If} ${Errors}
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

; The folder page stays until its folder fits.
Function DirectoryLeave
    Call CheckFolderLength
    ${If} ${Errors}
        Abort
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "${PRODUCT}"
    ; The programs folder and the list's key are made on demand; remember when this installer made them.
    ${IfNot} ${FileExists} "$LOCALAPPDATA\Programs\*.*"
        StrCpy $R0 1
    ${Else}
        StrCpy $R0 0
    ${EndIf}
    ClearErrors
    EnumRegKey $R1 HKCU "${UNINSTALL_LIST}" 0
    ${If} ${Errors}
        StrCpy $R1 1
    ${Else}
        StrCpy $R1 0
    ${EndIf}

    SetOutPath "$INSTDIR"
    File "/oname=magicnumber.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\magicnumber.exe" "" "$INSTDIR\magicnumber.exe" 0 \
        SW_SHOWNORMAL "" "Магическое число по дате рождения и его толкование"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\magicnumber.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${If} $R0 == 1
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "CreatedProgramsFolder" 1
    ${EndIf}
    ${If} $R1 == 1
        WriteRegDWORD HKCU "${UNINSTALL_KEY}" "CreatedUninstallList" 1
    ${EndIf}
    ; In KiB, the unit the list of installed programs expects.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    ReadRegDWORD $R0 HKCU "${UNINSTALL_KEY}" "CreatedProgramsFolder"
    ReadRegDWORD $R1 HKCU "${UNINSTALL_KEY}" "CreatedUninstallList"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\magicnumber.exe"
    ; This runs from a copy in the temporary folder, started by the uninstall.exe the user ran; that file is
    ; in use until its process has ended, which on a busy machine comes a moment after this copy starts.
    ${For} $R2 1 40
        Delete "$INSTDIR\uninstall.exe"
        ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
            ${Break}
        ${EndIf}
        Sleep 250
    ${Next}
    ; Without /r: a folder the user chose keeps whatever else the user put there.
    RMDir "$INSTDIR"
    ${If} $R0 == 1
        RMDir "$LOCALAPPDATA\Programs"
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${If} $R1 == 1
        DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
    ${EndIf}
SectionEnd
