; The Windows installer, made by scripts/package-windows with makensis (Debian's nsis):
;   makensis -DVERSION=<x.y.z> -DSTAGE=<folder> -DICON=<gobo.ico> -DCOPYRIGHT=<line>
;            -DOUTFILE=<setup.exe> gobo.nsi
; STAGE holds what the zip holds: gobo.exe, gobo-capture.exe, Textures\, README.txt and
; LICENSE.txt.
;
; It installs for everyone into Program Files\gobo, or, chosen on its second page ("Install
; just for me") or with /CurrentUser, for the user alone into their own programs folder,
; without administrator rights. It adds gobo to the Start menu and registers its uninstaller
; in Add or remove programs, for everyone or for the user alone as it was installed. The
; uninstaller removes exactly what the installer put there, and the folders if that leaves
; them empty. The -DCOPYRIGHT line goes into the setup program's version resource.
; /S installs (and uninstalls) without a window: "gobo-setup.exe /S", "/S /CurrentUser".

Unicode true
; A 64-bit installer for a 64-bit program: Program Files and the registry are the 64-bit ones,
; and 32-bit Windows refuses to start it.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\gobo"
!define PUBLISHER "the gobo authors"

Name "gobo ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "gobo ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "gobo"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "gobo ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

; For everyone when the user may, else for the user alone; the choice as a page and as the
; /AllUsers and /CurrentUser options. A second install goes where the first one went.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "gobo"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; What is installed, by name, so that the uninstaller takes away these and nothing else.
!macro GOBO_FILES VERB
  !insertmacro ${VERB} "gobo.exe"
  !insertmacro ${VERB} "gobo-capture.exe"
  !insertmacro ${VERB} "README.txt"
  !insertmacro ${VERB} "LICENSE.txt"
  !insertmacro ${VERB} "Textures\Spotlight.png"
  !insertmacro ${VERB} "Textures\font2.dds"
  !insertmacro ${VERB} "Textures\Particle.png"
  !insertmacro ${VERB} "Textures\Wood.dds"
  !insertmacro ${VERB} "Textures\WoodBump.png"
  !insertmacro ${VERB} "Textures\metalvent2.jpg"
!macroend
!macro GOBO_INSTALL NAME
  File "/oname=${NAME}" "${STAGE}\${NAME}"
!macroend
!macro GOBO_REMOVE NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section "gobo"
  SectionIn RO
  SetOutPath "$INSTDIR\Textures"
  SetOutPath "$INSTDIR"
  !insertmacro GOBO_FILES GOBO_INSTALL
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started from the Start menu in its own folder, as from Explorer.
  CreateShortcut "$SMPROGRAMS\gobo.lnk" "$INSTDIR\gobo.exe" "" "$INSTDIR\gobo.exe" 0 \
    SW_SHOWNORMAL "" "gobo: a real-time OpenGL demo"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "gobo"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gobo.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, what the folder holds now, the uninstaller included.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  !insertmacro GOBO_FILES GOBO_REMOVE
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a frame or a file of the user's own stays, with its folder.
  RMDir "$INSTDIR\Textures"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\gobo.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
