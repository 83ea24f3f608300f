; The Windows installer: kadrum-windows-x64-setup.exe, made by scripts/build-windows.sh with makensis.
;
; It installs the folder of the zip (the two programs, their DLLs and Qt's plugins) for all users
; into Program Files when it may (an administrator confirms the elevation), else for the user alone
; into %LOCALAPPDATA%\Programs; /AllUsers and /CurrentUser choose on the command line, and an
; administrator may choose on the first page. A Start menu entry, an uninstaller and the entry in
; the list of installed programs come with it. Silent: setup.exe /S [/D=FOLDER] (/D last, unquoted).
;
; The uninstaller removes exactly the files the installer wrote (a list made from the staged folder),
; the menu entry and the list's entry, then the folders if they are left empty: what the user put
; into the folder stays, and so do results, logs, history and settings, which are never written
; there.
;
; Given by build-windows.sh: GENERATED (the folder holding product.nsh, configured by CMake from
; the project's version and names, and the two file lists it makes from the staged folder) and
; OUTFILE.
Unicode true
; The programs are 64-bit, and so is the installer: it sees the 64-bit registry and Program Files
; as they are, and a 32-bit Windows refuses it before it starts.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "${GENERATED}\product.nsh"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kadrum"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT_NAME} ${PRODUCT_VERSION}"

VIProductVersion "${PRODUCT_VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT_NAME}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PRODUCT_PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${PRODUCT_COPYRIGHT}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Kadrum"
!define MULTIUSER_USE_PROGRAMFILES64
; Installed again (a newer version), it goes where it was, for whom it was.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
; The uninstaller takes its mode from where the installation was registered (un.onInit), not from
; the rights of whoever runs it.
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${PRODUCT_ICON}"
!define MUI_UNICON "${PRODUCT_ICON}"
!define MUI_ABORTWARNING
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
  ; MultiUser sets the default folder of the mode; a folder given with /D wins over it.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section
  !include "${GENERATED}\installed_files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started in the user's own folder, as the Linux menu entry starts it in the home folder:
  ; account.txt is read from the folder the window starts in. The shell fills in the variable.
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortcut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\kadrum.exe" "" "$INSTDIR\kadrum.exe" 0

  ; SHCTX is HKLM for all users, HKCU for the user alone (MultiUser's SetShellVarContext).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT_PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kadrum.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0  ; in KB
SectionEnd

Function un.onInit
  ; Installed for all users when the machine's list of programs names this folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
  !include "${GENERATED}\removed_files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
