# Builds the setup program and the zip from the plug-ins in dist/win32 and dist/win64, and the
# Linux tarball from dist/linux-x86_64.
#   cmake -DSOURCE_DIR=<repository> [-DOUT_DIR=<folder>] [-DWORK_DIR=<folder>] [-DLINUX=OFF]
#         -P package.cmake
# OUT_DIR (default <repository>/dist) receives kvWahwah-<version>-setup.exe,
# kvWahwah-<version>.zip and kvWahwah-<version>-linux-x86_64.tar.gz (left out with -DLINUX=OFF);
# WORK_DIR (default <repository>/build/package) holds what they are made of.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
include("${SOURCE_DIR}/installer/WahwahDist.cmake")
if(NOT OUT_DIR)
  set(OUT_DIR "${SOURCE_DIR}/dist")
endif()
if(NOT WORK_DIR)
  set(WORK_DIR "${SOURCE_DIR}/build/package")
endif()
set(dist "${SOURCE_DIR}/dist")
if(NOT DEFINED LINUX)
  set(LINUX ON)
endif()
set(linux_files kvWahwahVST.so wahwah-render)
if(LINUX)
  foreach(file ${linux_files})
    if(NOT EXISTS "${dist}/linux-x86_64/${file}")
      message(FATAL_ERROR "${dist}/linux-x86_64/${file} is missing: run scripts/build.sh first")
    endif()
  endforeach()
endif()

find_program(MAKENSIS makensis REQUIRED)
wahwah_version(version "${SOURCE_DIR}")
wahwah_class_id(class_id "${SOURCE_DIR}")

foreach(bits 32 64)
  set(dll${bits} "${dist}/win${bits}/kvWahwahVST.dll")
  if(NOT EXISTS "${dll${bits}}")
    message(FATAL_ERROR "${dll${bits}} is missing: run scripts/build.sh first")
  endif()
  # The help file is optional: the plug-in reports a missing one when "?" is pressed.
  set(help${bits} "")
  if(EXISTS "${dist}/win${bits}/PalverokvWahwah.chm")
    set(help${bits} "${dist}/win${bits}/PalverokvWahwah.chm")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}" "${OUT_DIR}")
set(factory "${WORK_DIR}/kvWahwahFactoryPresets.ini")
wahwah_factory_presets("${factory}" "${SOURCE_DIR}")
set(VERSION "${version}")
set(readme "${WORK_DIR}/README.txt")
configure_file("${SOURCE_DIR}/installer/README.txt" "${readme}" @ONLY NEWLINE_STYLE CRLF)

set(setup "${OUT_DIR}/kvWahwah-${version}-setup.exe")
execute_process(
  COMMAND "${MAKENSIS}" -V2 -WX
    "-DVERSION=${version}" "-DCLASS_ID=${class_id}"
    "-DDLL32=${dll32}" "-DDLL64=${dll64}" "-DHELP32=${help32}" "-DHELP64=${help64}"
    "-DFACTORY=${factory}" "-DREADME=${readme}" "-DOUTFILE=${setup}"
    "${SOURCE_DIR}/installer/kvWahwah.nsi"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "makensis failed (${rc})")
endif()

# The zip: one folder per bitness, each as the plug-in expects it beside itself.
set(stage "${WORK_DIR}/zip/kvWahwah-${version}")
foreach(bits 32 64)
  set(folder "${stage}/${bits}-bit")
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${dll${bits}}" "${folder}/kvWahwahVST.dll")
  if(help${bits})
    file(COPY_FILE "${help${bits}}" "${folder}/PalverokvWahwah.chm")
  endif()
  file(COPY_FILE "${factory}" "${folder}/kvWahwahVST.ini")
  file(COPY_FILE "${factory}" "${folder}/kvWahwahFactoryPresets.ini")
  wahwah_register_script("${folder}/register.cmd" "${SOURCE_DIR}" ${bits})
endforeach()
file(COPY_FILE "${readme}" "${stage}/README.txt")
set(zip "${OUT_DIR}/kvWahwah-${version}.zip")
file(REMOVE "${zip}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip "kvWahwah-${version}"
  WORKING_DIRECTORY "${WORK_DIR}/zip"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zip failed (${rc})")
endif()
message(STATUS "package: ${setup}")
message(STATUS "package: ${zip}")

# The tarball: the release builds for Linux hosts and the command line, in one folder.
if(LINUX)
  set(name "kvWahwah-${version}-linux-x86_64")
  set(stage "${WORK_DIR}/tar/${name}")
  file(MAKE_DIRECTORY "${stage}")
  foreach(file ${linux_files})
    file(COPY "${dist}/linux-x86_64/${file}" DESTINATION "${stage}")
  endforeach()
  file(COPY_FILE "${factory}" "${stage}/kvWahwahFactoryPresets.ini")
  configure_file("${SOURCE_DIR}/installer/README-linux.txt" "${stage}/README.txt" @ONLY)
  set(tarball "${OUT_DIR}/${name}.tar.gz")
  file(REMOVE "${tarball}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar czf "${tarball}" "${name}"
    WORKING_DIRECTORY "${WORK_DIR}/tar"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tar failed (${rc})")
  endif()
  message(STATUS "package: ${tarball}")
endif()
