# Shared by the build (installer/CMakeLists.txt) and the packaging script (package.cmake): the
# plug-in's class identifier and the files generated from it.

# The identifier comes from the preset library's header, so the plug-in, its registry entries and
# the factory preset file cannot disagree.
function(wahwah_class_id out_var source_dir)
  set(header "${source_dir}/presets/class_id.h")
  file(READ "${header}" text)
  string(REGEX MATCH "{[0-9A-Fa-f]+-[0-9A-Fa-f]+-[0-9A-Fa-f]+-[0-9A-Fa-f]+-[0-9A-Fa-f]+}" found "${text}")
  string(LENGTH "${found}" length)
  if(NOT length EQUAL 38)
    message(FATAL_ERROR "${header} holds no class identifier in registry form")
  endif()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# The product version, from the top-level project() line.
function(wahwah_version out_var source_dir)
  file(STRINGS "${source_dir}/CMakeLists.txt" line REGEX "^project\\(kvWahwah VERSION [0-9.]+")
  string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" version "${line}")
  if(version STREQUAL "")
    message(FATAL_ERROR "no version in ${source_dir}/CMakeLists.txt")
  endif()
  set(${out_var} "${version}" PARENT_SCOPE)
endfunction()

# Writes the factory preset file with the class identifier filled in. Profile files on Windows
# end their lines with CR LF.
function(wahwah_factory_presets out_file source_dir)
  wahwah_class_id(KV_WAHWAH_CLASS_ID "${source_dir}")
  configure_file("${source_dir}/installer/factory_presets.ini.in" "${out_file}" @ONLY NEWLINE_STYLE CRLF)
endfunction()

# Writes a batch file that registers the plug-in in the folder it sits in, for zip users. `view`
# is 64 or 32: the registry view matching the DLL beside it.
function(wahwah_register_script out_file source_dir view)
  wahwah_class_id(KV_WAHWAH_CLASS_ID "${source_dir}")
  set(KV_REG_VIEW "${view}")
  configure_file("${source_dir}/installer/register.cmd.in" "${out_file}" @ONLY NEWLINE_STYLE CRLF)
endfunction()
