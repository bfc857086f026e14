; kv:Wahwah setup: the 64-bit and/or the 32-bit plug-in, each as three editions. The VST 2 DLL goes
; into a VST folder of its own with its help file and presets, registered in the registry view of
; its own bitness so that the plug-in finds its preset file and help through its class
; identifier. The VST 3 bundle and the CLAP file go into the standard folders of their bitness,
; Common Files\VST3 and Common Files\CLAP; the help sits inside the bundle beside its binary.
;
; installer/package.cmake builds it and passes VERSION, CLASS_ID, DLL32, DLL64, HELP32, HELP64
; (empty when there is no help file), VST3_32, VST3_64 (the bundles' binaries), CLAP32, CLAP64,
; FACTORY, README and OUTFILE.
;
; Command line, for automated installs:
;   /S              silent
;   /NO32, /NO64    leave out every edition of the 32-bit or of the 64-bit plug-in
;   /VST32=folder   the 32-bit VST folder
;   /D=folder       the 64-bit VST folder, or the 32-bit one when only that plug-in is installed
;                   (32-bit Windows, /NO64); as always with /D, last and without quotes
; Any other switch, or a /D= folder that NSIS could not take (relative, quoted, on a drive that
; does not exist), refuses the command line: a message box, or in silent mode a line in
; %TEMP%\kvWahwah-setup.log, and nothing is installed.
; Exit codes: 0 installed, 1 cancelled or a registry entry failed, 2 a bad command line.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include Sections.nsh

!define PRODUCT "kv:Wahwah"
!define PUBLISHER "Palvero:kv"
!define CLSID_KEY "SOFTWARE\Classes\CLSID\${CLASS_ID}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kvWahwah"
!define VST_KEY "SOFTWARE\VST"
!define PLUGIN_FILE "kvWahwahVST.dll"
!define PRESET_FILE "kvWahwahVST.ini"
!define FACTORY_FILE "kvWahwahFactoryPresets.ini"
!define HELP_FILE "PalverokvWahwah.chm"
!define VST3_BUNDLE "kvWahwah.vst3"
!define CLAP_FILE "kvWahwah.clap"
; BUILTIN\Users by its SID, which no Windows language renames.
!define USERS_SID "*S-1-5-32-545"
!define LOG_FILE "kvWahwah-setup.log"
!define OPTIONS "/S, /NO32, /NO64, /VST32=folder and, last, /D=folder"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Var Vst64Dir
Var Vst32Dir
Var Prev64Dir
Var Prev32Dir
Var Installed64
Var Installed32
Var RegistryFailed

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipUnless64
!define MUI_PAGE_HEADER_TEXT "64-bit VST folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your 64-bit host looks for VST plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs the 64-bit ${PRODUCT} VST 2 plug-in, its help and its presets into this folder. Choose the folder your 64-bit host scans for VST 2 plug-ins. The VST 3 and CLAP plug-ins go into the standard folders VST3 and CLAP under $COMMONFILES64."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "64-bit VST folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Vst64Dir
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipUnless32
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFolder32
!define MUI_PAGE_HEADER_TEXT "32-bit VST folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your 32-bit host looks for VST plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs the 32-bit ${PRODUCT} VST 2 plug-in, its help and its presets into this folder. Choose the folder your 32-bit host scans for VST 2 plug-ins. The VST 3 and CLAP plug-ins go into the standard folders VST3 and CLAP under $COMMONFILES32."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "32-bit VST folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Vst32Dir
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The product's own folder (uninstaller, read-me) and the uninstall entry live in the system's
; native view and folder.
!macro NativeView
  ${If} ${RunningX64}
    SetRegView 64
  ${Else}
    SetRegView 32
  ${EndIf}
!macroend

; Installs one plug-in into DIR; PREV is the folder an earlier install put it in, or empty. The
; registry view of its bitness must be set.
!macro InstallPlugin DIR PREV DLL HELP
  ; Moving the plug-in to another folder takes the user's presets along, and leaves no second
  ; copy behind for hosts to find.
  ${If} "${PREV}" != ""
  ${AndIf} "${PREV}" != "${DIR}"
    ${IfNot} ${FileExists} "${DIR}\${PRESET_FILE}"
    ${AndIf} ${FileExists} "${PREV}\${PRESET_FILE}"
      CreateDirectory "${DIR}"
      CopyFiles /SILENT "${PREV}\${PRESET_FILE}" "${DIR}"
    ${EndIf}
    Delete /REBOOTOK "${PREV}\${PLUGIN_FILE}"
    Delete "${PREV}\${HELP_FILE}"
    Delete "${PREV}\${FACTORY_FILE}"
  ${EndIf}
  SetOutPath "${DIR}"
  SetOverwrite on
  File "/oname=${PLUGIN_FILE}" "${DLL}"
  !if "${HELP}" != ""
    File "/oname=${HELP_FILE}" "${HELP}"
  !endif
  File "/oname=${FACTORY_FILE}" "${FACTORY}"
  ; The preset file holds the user's own presets: a first install starts it with the factory set,
  ; every later install leaves it as it is.
  SetOverwrite off
  File "/oname=${PRESET_FILE}" "${FACTORY}"
  SetOverwrite on
  ; Hosts run as standard users, and the plug-in rewrites this file whenever a preset is saved.
  nsExec::ExecToLog 'icacls "${DIR}\${PRESET_FILE}" /grant ${USERS_SID}:(M)'
  Pop $0
  ${If} $0 != 0
    DetailPrint "Could not let users change ${DIR}\${PRESET_FILE} (icacls: $0)."
  ${EndIf}
  ClearErrors
  WriteRegStr HKLM "${CLSID_KEY}" "PluginPath" "${DIR}"
  WriteRegStr HKLM "${CLSID_KEY}\InProcserver32" "" "${DIR}\${PLUGIN_FILE}"
  ${If} ${Errors}
    StrCpy $RegistryFailed 1
    DetailPrint "Could not write HKLM\${CLSID_KEY}: the plug-in will not find its presets and help."
  ${EndIf}
!macroend

; Removes what the installer put into DIR, except the preset file with the user's presets. The
; registry view of the plug-in's bitness must be set; its class entry goes only while it still
; names DIR, so a later installation elsewhere keeps its own.
!macro RemovePlugin DIR
  Delete /REBOOTOK "${DIR}\${PLUGIN_FILE}"
  Delete "${DIR}\${HELP_FILE}"
  Delete "${DIR}\${FACTORY_FILE}"
  ReadRegStr $0 HKLM "${CLSID_KEY}" "PluginPath"
  ${If} $0 == "${DIR}"
    DeleteRegKey HKLM "${CLSID_KEY}"
  ${EndIf}
!macroend

; Installs the VST 3 bundle and the CLAP file of one bitness into the standard folders under
; COMMON, the Common Files folder of that bitness. ARCH names the bundle's binary folder. The
; help goes where the editor finds it without a registry entry, as the VST 2 one does: in the
; folder of its own binary, inside the bundle.
!macro InstallEditions COMMON ARCH VST3 CLAP HELP
  SetOverwrite on
  SetOutPath "${COMMON}\VST3\${VST3_BUNDLE}\Contents\${ARCH}"
  File "/oname=${VST3_BUNDLE}" "${VST3}"
  !if "${HELP}" != ""
    File "/oname=${HELP_FILE}" "${HELP}"
  !endif
  SetOutPath "${COMMON}\CLAP"
  File "/oname=${CLAP_FILE}" "${CLAP}"
!macroend

; Removes what InstallEditions put under COMMON. A folder goes only once it is empty: a bundle
; copied by hand may hold the binaries of both bitnesses, and the VST3 and CLAP folders belong to
; every plug-in in them.
!macro RemoveEditions COMMON ARCH
  Delete /REBOOTOK "${COMMON}\VST3\${VST3_BUNDLE}\Contents\${ARCH}\${VST3_BUNDLE}"
  Delete "${COMMON}\VST3\${VST3_BUNDLE}\Contents\${ARCH}\${HELP_FILE}"
  RMDir "${COMMON}\VST3\${VST3_BUNDLE}\Contents\${ARCH}"
  RMDir "${COMMON}\VST3\${VST3_BUNDLE}\Contents"
  RMDir "${COMMON}\VST3\${VST3_BUNDLE}"
  Delete /REBOOTOK "${COMMON}\CLAP\${CLAP_FILE}"
!macroend

Section "64-bit plug-in: VST 2, VST 3, CLAP (for 64-bit hosts)" SecPlugin64
  SetRegView 64
  !insertmacro InstallPlugin "$Vst64Dir" "$Prev64Dir" "${DLL64}" "${HELP64}"
  !insertmacro InstallEditions "$COMMONFILES64" "x86_64-win" "${VST3_64}" "${CLAP64}" "${HELP64}"
  StrCpy $Installed64 1
SectionEnd

Section "32-bit plug-in: VST 2, VST 3, CLAP (for 32-bit hosts)" SecPlugin32
  SetRegView 32
  !insertmacro InstallPlugin "$Vst32Dir" "$Prev32Dir" "${DLL32}" "${HELP32}"
  !insertmacro InstallEditions "$COMMONFILES32" "x86-win" "${VST3_32}" "${CLAP32}" "${HELP32}"
  StrCpy $Installed32 1
SectionEnd

Section "-Uninstaller"
  SetOutPath "$INSTDIR"
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  !insertmacro NativeView
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; A plug-in left out this time may still be there from an earlier install: keep its folder so
  ; that the uninstaller removes it too.
  ${If} $Installed64 == 1
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Plugin64Dir" "$Vst64Dir"
  ${EndIf}
  ${If} $Installed32 == 1
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Plugin32Dir" "$Vst32Dir"
  ${EndIf}
  ${If} $RegistryFailed == 1
    SetErrorLevel 1
    MessageBox MB_ICONEXCLAMATION "Setup could not write the plug-in's registry entries. The plug-in works, but finds neither its presets nor its help. Run setup as administrator." /SD IDOK
  ${EndIf}
SectionEnd

Section "Uninstall"
  !insertmacro NativeView
  ReadRegStr $Vst64Dir HKLM "${UNINSTALL_KEY}" "Plugin64Dir"
  ReadRegStr $Vst32Dir HKLM "${UNINSTALL_KEY}" "Plugin32Dir"
  ; The folder of a bitness's VST 2 plug-in is recorded whenever that bitness was installed, with
  ; its VST 3 and CLAP editions.
  ${If} $Vst64Dir != ""
    SetRegView 64
    !insertmacro RemovePlugin "$Vst64Dir"
    !insertmacro RemoveEditions "$COMMONFILES64" "x86_64-win"
  ${EndIf}
  ${If} $Vst32Dir != ""
    SetRegView 32
    !insertmacro RemovePlugin "$Vst32Dir"
    !insertmacro RemoveEditions "$COMMONFILES32" "x86-win"
  ${EndIf}
  !insertmacro NativeView
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

; Strips a trailing backslash from the folder on the stack, except from a drive's root.
Function TrimFolder
  Exch $0
  Push $1
  StrLen $1 $0
  ${If} $1 > 3
    StrCpy $1 $0 1 -1
    ${If} $1 == "\"
      StrCpy $0 $0 -1
    ${EndIf}
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Pushes the VST folder a host registered in the current registry view, or DEFAULT.
!macro RegisteredFolder DEFAULT
  ReadRegStr $0 HKLM "${VST_KEY}" "VSTPluginsPath"
  ${If} $0 == ""
    StrCpy $0 "${DEFAULT}"
  ${EndIf}
  Push $0
  Call TrimFolder
!macroend

; Ends setup with exit code 2 for a command line it cannot carry out; the reason goes where the
; user sees it: a message box, or in silent mode the log file in %TEMP%.
!macro RefuseCommandLine TEXT
  Push "${TEXT}"
  Call RefuseCommandLine
!macroend
Function RefuseCommandLine
  Exch $0
  ${If} ${Silent}
    ClearErrors
    FileOpen $1 "$TEMP\${LOG_FILE}" w
    ${IfNot} ${Errors}
      FileWrite $1 "${PRODUCT} ${VERSION} setup: $0$\r$\n"
      FileClose $1
    ${EndIf}
  ${Else}
    MessageBox MB_ICONSTOP "$0"
  ${EndIf}
  SetErrorLevel 2
  Quit
FunctionEnd

; Pushes the first switch of the parameters on the stack that setup does not know, or "". A
; blank inside quotes belongs to its switch, as in /VST32="C:\VST Plugins". NSIS itself reads /S
; and /NCRC only as they are spelt.
Function UnknownSwitch
  Exch $0 ; the parameters, then the answer
  Push $1 ; the switch being read
  Push $2 ; 1 inside quotes
  Push $3 ; the position
  Push $4 ; a character
  Push $5 ; 1 where a switch ends, then its head
  StrCpy $1 ""
  StrCpy $2 0
  StrCpy $3 0
  ${Do}
    StrCpy $4 $0 1 $3
    StrCpy $5 0
    ${If} $4 == ""
      StrCpy $5 1
    ${ElseIf} $4 == " "
    ${AndIf} $2 == 0
      StrCpy $5 1
    ${EndIf}
    ${If} $5 == 1
      StrCpy $5 $1 7
      ${IfThen} $5 == "/VST32=" ${|} StrCpy $1 "" ${|}
      ${IfThen} $1 == "/NO32" ${|} StrCpy $1 "" ${|}
      ${IfThen} $1 == "/NO64" ${|} StrCpy $1 "" ${|}
      ${IfThen} $1 S== "/S" ${|} StrCpy $1 "" ${|}
      ${IfThen} $1 S== "/NCRC" ${|} StrCpy $1 "" ${|}
      ${IfThen} $1 != "" ${|} ${Break} ${|}
      ${IfThen} $4 == "" ${|} ${Break} ${|}
    ${Else}
      ${IfThen} $4 == '"' ${|} IntOp $2 1 - $2 ${|}
      StrCpy $1 "$1$4"
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
  StrCpy $0 $1
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Both plug-ins carry the same file names: they cannot share a folder.
Function FoldersClash
  Push $0
  StrCpy $0 0
  ${If} ${SectionIsSelected} ${SecPlugin64}
  ${AndIf} ${SectionIsSelected} ${SecPlugin32}
  ${AndIf} $Vst64Dir == $Vst32Dir
    StrCpy $0 1
  ${EndIf}
  Exch $0
FunctionEnd

Function .onInit
  ; There is no InstallDir: $INSTDIR holds the /D= folder, if one was given, and names a VST folder.
  StrCpy $R2 $INSTDIR
  ${If} ${RunningX64}
    StrCpy $INSTDIR "$PROGRAMFILES64\kvWahwah"
  ${Else}
    StrCpy $INSTDIR "$PROGRAMFILES32\kvWahwah"
  ${EndIf}
  ${GetParameters} $R0
  Push $R0
  Call UnknownSwitch
  Pop $R1
  ${If} $R1 != ""
    !insertmacro RefuseCommandLine "Unknown option $R1. Setup takes ${OPTIONS}."
  ${EndIf}
  ; NSIS takes a /D= folder off the command line it hands on, and drops one it cannot use.
  System::Call 'kernel32::GetCommandLine()t.R1'
  StrLen $R3 $R1
  StrLen $R4 $CMDLINE
  ${If} $R2 == ""
  ${AndIf} $R3 > $R4
    IntOp $R4 $R4 + 1
    StrCpy $R1 $R1 "" $R4
    !insertmacro RefuseCommandLine "Setup cannot use the folder of $R1. It must be a full path on an existing drive, given last and without quotes, even with blanks: /D=C:\VST Plugins"
  ${EndIf}
  !insertmacro NativeView
  ReadRegStr $Prev64Dir HKLM "${UNINSTALL_KEY}" "Plugin64Dir"
  ReadRegStr $Prev32Dir HKLM "${UNINSTALL_KEY}" "Plugin32Dir"

  ${IfNot} ${RunningX64}
    !insertmacro UnselectSection ${SecPlugin64}
    !insertmacro SetSectionFlag ${SecPlugin64} ${SF_RO}
    SectionSetText ${SecPlugin64} ""
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NO64" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecPlugin64}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/NO32" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecPlugin32}
  ${EndIf}

  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro RegisteredFolder "$PROGRAMFILES64\VSTPlugins"
    Pop $Vst64Dir
  ${EndIf}
  SetRegView 32
  !insertmacro RegisteredFolder "$PROGRAMFILES32\VSTPlugins"
  Pop $Vst32Dir

  ; A new install of a plug-in that is installed already goes where the old one is.
  ${If} $Prev64Dir != ""
    StrCpy $Vst64Dir $Prev64Dir
  ${EndIf}
  ${If} $Prev32Dir != ""
    StrCpy $Vst32Dir $Prev32Dir
  ${EndIf}

  ${If} $R2 != ""
    Push $R2
    Call TrimFolder
    Pop $R2
    ${If} ${SectionIsSelected} ${SecPlugin64}
      StrCpy $Vst64Dir $R2
    ${Else}
      StrCpy $Vst32Dir $R2
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/VST32=" $R1
  ${IfNot} ${Errors}
    Push $R1
    Call TrimFolder
    Pop $Vst32Dir
  ${EndIf}

  ${If} ${Silent}
    ${IfNot} ${SectionIsSelected} ${SecPlugin64}
    ${AndIfNot} ${SectionIsSelected} ${SecPlugin32}
      !insertmacro RefuseCommandLine "Nothing to install: /NO32 and /NO64 leave out both plug-ins."
    ${EndIf}
    Call FoldersClash
    Pop $R1
    ${If} $R1 == 1
      !insertmacro RefuseCommandLine "The 32-bit and the 64-bit plug-in cannot share the folder $Vst64Dir: they have the same file names."
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onSelChange
  ; Nothing to install would leave a setup that only writes an uninstaller.
  ${IfNot} ${SectionIsSelected} ${SecPlugin64}
  ${AndIfNot} ${SectionIsSelected} ${SecPlugin32}
    GetDlgItem $0 $HWNDPARENT 1
    EnableWindow $0 0
  ${Else}
    GetDlgItem $0 $HWNDPARENT 1
    EnableWindow $0 1
  ${EndIf}
FunctionEnd

Function SkipUnless64
  ${IfNot} ${SectionIsSelected} ${SecPlugin64}
    Abort
  ${EndIf}
FunctionEnd

Function SkipUnless32
  ${IfNot} ${SectionIsSelected} ${SecPlugin32}
    Abort
  ${EndIf}
FunctionEnd

Function LeaveFolder32
  Call FoldersClash
  Pop $0
  ${If} $0 == 1
    MessageBox MB_ICONEXCLAMATION "The 32-bit and the 64-bit plug-in have the same file names and cannot share a folder. Choose another folder for one of them."
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro NativeView
FunctionEnd
