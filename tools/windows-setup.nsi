; The Windows installer of Tvk Edit, built by tools/windows.sh with NSIS:
;   makensis -DVERSION=1.0 -DSTAGE=<folder with REDAR.EXE and README.txt>
;            -DICON=resources/icon.ico -DOUTFILE=TvkEdit-1.0-setup.exe
;            tools/windows-setup.nsi
;
; For the player alone by default, with no administrator prompt: into
; %LOCALAPPDATA%\Programs\Tvk Edit, registered under HKCU. For everyone on
; the machine on request (/ALLUSERS, or the choice on the first page): into
; %ProgramFiles%\Tvk Edit, registered under HKLM; the installer asks for
; administrator rights only then. /S installs silently; /CURRENTUSER makes
; the player's install explicit. The uninstaller is told which of the two
; it takes away by the same options in its UninstallString.
;
; Beside REDAR.EXE the installer writes redar.installed: the editor then
; keeps its settings in the player's own folder (%APPDATA%\Tvk Edit), never
; in the program folder.

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION
  !error "makensis -DVERSION=<version> is required"
!endif
!ifndef STAGE
  !error "makensis -DSTAGE=<folder of REDAR.EXE and README.txt> is required"
!endif
!ifndef OUTFILE
  !define OUTFILE "TvkEdit-${VERSION}-setup.exe"
!endif

!define APP "Tvk Edit"
!define PROGID "TvkEdit.SavedGame"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TvkEdit"
; The editor holds this mutex for as long as it runs.
!define EDITOR_MUTEX "Local\REDAR Tvk Edit"
!define SYNCHRONIZE 0x00100000
!define SHCNE_ASSOCCHANGED 0x08000000

!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "${APP}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${APP}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING

Var AllUsers        ; 1: for everyone (HKLM, Program Files), 0: for the player
Var ModeGiven       ; 1: /ALLUSERS or /CURRENTUSER on the command line
Var DirGiven        ; 1: /D= on the command line
Var RadioMe
Var RadioAll

Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---- shared by the installer and the uninstaller -------------------------

; Waits until no editor runs: while one does, asks the player to close it.
; Cancel (the answer of a silent run) ends the setup with exit code 2.
!macro WAIT_FOR_EDITOR un
Function ${un}WaitForEditor
  ${Do}
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${EDITOR_MUTEX}") p .r0'
    ${If} $0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Tvk Edit is running. Leave it (Exit in its main dialog), then press Retry." \
      /SD IDCANCEL IDRETRY again
    SetErrorLevel 2
    Quit
    again:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_EDITOR ""
!insertmacro WAIT_FOR_EDITOR "un."

; Sets the shell folders and the registry root (SHCTX) of the mode.
!macro USE_MODE un
Function ${un}UseMode
  SetRegView 64
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro USE_MODE ""
!insertmacro USE_MODE "un."

; Where the mode installs: where an earlier version of it lies (it is
; replaced in place), otherwise the mode's own folder.
Function DefaultFolder
  ${If} $DirGiven = 1
    Return
  ${EndIf}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${ElseIf} $AllUsers = 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP}"
  ${EndIf}
FunctionEnd

; An install for everyone needs administrator rights: without them the
; installer starts itself again elevated (the system asks the player) and
; this one ends.
Function ElevateForAllUsers
  ${If} $AllUsers <> 1
    Return
  ${EndIf}
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    Return
  ${EndIf}
  ${If} ${Silent}
    StrCpy $1 "/S /ALLUSERS"
  ${Else}
    StrCpy $1 "/ALLUSERS"
  ${EndIf}
  ${If} $DirGiven = 1
    StrCpy $1 "$1 /D=$INSTDIR"
  ${EndIf}
  ExecShell "runas" '"$EXEPATH"' "$1"
  Quit
FunctionEnd

Function .onInit
  StrCpy $DirGiven 0
  ${If} $INSTDIR != ""
    StrCpy $DirGiven 1
  ${EndIf}
  StrCpy $AllUsers 0
  StrCpy $ModeGiven 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    StrCpy $ModeGiven 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
    StrCpy $ModeGiven 1
  ${EndIf}
  Call UseMode
  Call DefaultFolder
  Call WaitForEditor
  ${If} ${Silent}
  ${OrIf} $ModeGiven = 1
    Call ElevateForAllUsers
  ${EndIf}
FunctionEnd

Function ModePage
  ${If} $ModeGiven = 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Install for whom" "Tvk Edit can be installed for you alone, or for everyone on this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "Only for me (no administrator rights needed)"
  Pop $RadioMe
  ${NSD_CreateLabel} 12u 24u -12u 20u "Into your own folder ($LOCALAPPDATA\Programs\${APP}); the saved games open with Tvk Edit for you."
  Pop $0
  ${NSD_CreateRadioButton} 0 52u 100% 12u "For everyone who uses this computer (asks for administrator rights)"
  Pop $RadioAll
  ${NSD_CreateLabel} 12u 66u -12u 20u "Into $PROGRAMFILES64\${APP}, with a Start menu entry for every account."
  Pop $0
  ${If} $AllUsers = 1
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $RadioAll $0
  ${If} $0 = ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call UseMode
  Call DefaultFolder
  Call ElevateForAllUsers
FunctionEnd

Section "Tvk Edit"
  Call WaitForEditor
  SetOutPath "$INSTDIR"
  File "${STAGE}\REDAR.EXE"
  File "${STAGE}\README.txt"
  FileOpen $0 "$INSTDIR\redar.installed" w
  FileWrite $0 "Installed by the Tvk Edit setup: the editor keeps its settings in the player's folder.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\REDAR.EXE" "" "$INSTDIR\REDAR.EXE" 0

  ${If} $AllUsers = 1
    StrCpy $1 " /ALLUSERS"
  ${Else}
    StrCpy $1 " /CURRENTUSER"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\REDAR.EXE,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"$1'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe"$1 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $2 $3
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; The saved games' file type, and each name .sv0 to .sv9 offering it.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Saved game"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\REDAR.EXE,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\REDAR.EXE" "%1"'
  ${For} $R1 0 9
    WriteRegNone SHCTX "Software\Classes\.sv$R1\OpenWithProgids" "${PROGID}"
    ; The type becomes the name's default only where no other program
    ; holds it: in this install's classes, nor in HKCR (on Windows the
    ; player's and the machine's classes together; Wine shows only the
    ; machine's there).
    ReadRegStr $0 SHCTX "Software\Classes\.sv$R1" ""
    ReadRegStr $2 HKCR ".sv$R1" ""
    ${If} $0 == ""
    ${OrIf} $0 == "${PROGID}"
      ${If} $2 == ""
      ${OrIf} $2 == "${PROGID}"
        WriteRegStr SHCTX "Software\Classes\.sv$R1" "" "${PROGID}"
      ${EndIf}
    ${EndIf}
  ${Next}
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      ExecShell "runas" '"$EXEPATH"' "$R0"
      Quit
    ${EndIf}
  ${EndIf}
  Call un.UseMode
  Call un.WaitForEditor
FunctionEnd

Section "Uninstall"
  Call un.WaitForEditor
  Delete "$INSTDIR\REDAR.EXE"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\redar.installed"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: whatever the player put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${For} $R1 0 9
    DeleteRegValue SHCTX "Software\Classes\.sv$R1\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Classes\.sv$R1\OpenWithProgids"
    ; A default that another program took since is left to it.
    ReadRegStr $0 SHCTX "Software\Classes\.sv$R1" ""
    ${If} $0 == "${PROGID}"
      DeleteRegValue SHCTX "Software\Classes\.sv$R1" ""
    ${EndIf}
    DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "Software\Classes\.sv$R1"
  ${Next}
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd
