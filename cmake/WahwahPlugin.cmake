# The plug-in itself: a DLL on Windows, a shared library without an editor on Linux.
# Its parts, all in one list: the folders only define the libraries.
set(parts wahwah_vst2 wahwah_effect_core wahwah_presets_core wahwah_controls_core)
if(WIN32)
  list(APPEND parts wahwah_presets_win32 wahwah_preset_dialogs wahwah_controls wahwah_resources
    wahwah_module_main wahwah_editor_logic wahwah_editor wahwah_vst2_editor)
else()
  list(APPEND parts wahwah_no_editor)
endif()

add_library(kvWahwahVST SHARED ${CMAKE_SOURCE_DIR}/vst2/entry.cpp)
set_target_properties(kvWahwahVST PROPERTIES PREFIX "" OUTPUT_NAME kvWahwahVST)
target_link_libraries(kvWahwahVST PRIVATE ${parts})
if(WIN32)
  target_sources(kvWahwahVST PRIVATE ${CMAKE_SOURCE_DIR}/vst2/kvWahwahVST.def)
  target_link_libraries(kvWahwahVST PRIVATE user32 gdi32 comctl32 comdlg32 advapi32 shell32 ole32 msimg32)
  wahwah_win32(kvWahwahVST)
else()
  set_target_properties(kvWahwahVST PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  # Only the entry point leaves the library.
  target_link_options(kvWahwahVST PRIVATE -Wl,--no-undefined
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/vst2/kvWahwahVST.map)
  set_target_properties(kvWahwahVST PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/vst2/kvWahwahVST.map)
  wahwah_portable(kvWahwahVST)
endif()

if(WAHWAH_DIST_DIR)
  install(TARGETS kvWahwahVST RUNTIME DESTINATION ${WAHWAH_DIST_DIR} LIBRARY DESTINATION ${WAHWAH_DIST_DIR})
endif()
