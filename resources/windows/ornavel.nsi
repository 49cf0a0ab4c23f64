; The installer of the Windows program (NSIS 3, scripts/build-windows runs it).
; Defines from the build: VERSION, FILES (the folder with install-files.nsh and
; uninstall-files.nsh, made from the program's folder as it ships), SIZE_KB,
; ICON, OUTFILE.
;
; Installs for every user of the computer into Program Files: a Start-menu
; shortcut, the file types .blf and .bdf, "Open with" for the workbooks, and
; the entry in the list of installed programs. The uninstaller removes exactly
; the files installed; what users saved (settings in %APPDATA%\ornavel, their
; workbooks, layouts and PDF files) stays. /S installs and uninstalls silently.

; A 64-bit installer, as the program is (it runs where the program can).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Орнавел 2013"
!define PUBLISHER "Ornavel"
!define EXE "ornavel.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ornavel"
!define CLASSES "Software\Classes"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Ornavel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1058 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1058 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1058 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1058 "FileDescription" "Встановлення програми ${PRODUCT}"
VIAddVersionKey /LANG=1058 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1058 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Ukrainian"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; A file type whose double click opens the program.
!macro FileType EXTENSION PROGID DESCRIPTION
  WriteRegStr HKLM "${CLASSES}\${EXTENSION}" "" "${PROGID}"
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "${DESCRIPTION}"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" '"$INSTDIR\${EXE}",0'
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
!macroend

; The program offered in "Open with" for a type other programs own.
!macro OpenWith EXTENSION
  WriteRegStr HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids" "Ornavel.Workbook" ""
  WriteRegStr HKLM "${CLASSES}\Applications\${EXE}\SupportedTypes" "${EXTENSION}" ""
!macroend

; Takes back a file type, where it is still ours.
!macro un.FileType EXTENSION PROGID
  ReadRegStr $0 HKLM "${CLASSES}\${EXTENSION}" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey HKLM "${CLASSES}\${EXTENSION}"
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
!macroend

!macro un.OpenWith EXTENSION
  DeleteRegValue HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids" "Ornavel.Workbook"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids"
!macroend

Section "Install"
  ; An earlier version in the same folder is removed first by its own
  ; uninstaller, silently and in place, so that files it had and this
  ; version has not are not left behind. The user's settings stay.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    Delete "$INSTDIR\uninstall.exe"
  ${EndIf}

  !include "${FILES}\install-files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  !insertmacro FileType ".blf" "Ornavel.Layout" "Макет бланка ${PRODUCT}"
  !insertmacro FileType ".bdf" "Ornavel.BackData" "Дані задньої сторінки ${PRODUCT}"
  WriteRegStr HKLM "${CLASSES}\Ornavel.Workbook" "" "Книга класу"
  WriteRegStr HKLM "${CLASSES}\Ornavel.Workbook\DefaultIcon" "" '"$INSTDIR\${EXE}",0'
  WriteRegStr HKLM "${CLASSES}\Ornavel.Workbook\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  WriteRegStr HKLM "${CLASSES}\Applications\${EXE}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKLM "${CLASSES}\Applications\${EXE}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  !insertmacro OpenWith ".xls"
  !insertmacro OpenWith ".xlsx"
  !insertmacro OpenWith ".ods"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${EXE}",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}

  ; Explorer learns of the new file types.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  !include "${FILES}\uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  !insertmacro un.FileType ".blf" "Ornavel.Layout"
  !insertmacro un.FileType ".bdf" "Ornavel.BackData"
  DeleteRegKey HKLM "${CLASSES}\Ornavel.Workbook"
  DeleteRegKey HKLM "${CLASSES}\Applications\${EXE}"
  !insertmacro un.OpenWith ".xls"
  !insertmacro un.OpenWith ".xlsx"
  !insertmacro un.OpenWith ".ods"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
