# Builds the setup program and the zip from the plug-ins in dist/win32 and dist/win64 (the VST 2
# DLL, the VST 3 bundle and the CLAP file of each bitness), and the Linux tarball from
# dist/linux-x86_64.
#   cmake -DSOURCE_DIR=<repository> [-DOUT_DIR=<folder>] [-DWORK_DIR=<folder>] [-DTARBALL=OFF]
#         -P package.cmake
# OUT_DIR (default <repository>/dist) receives kvWahwah-<version>-setup.exe,
# kvWahwah-<version>.zip and kvWahwah-<version>-linux-x86_64.tar.gz (left out with -DTARBALL=OFF);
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
# Not LINUX: CMake sets that one itself on a Linux machine, over any -D.
if(NOT DEFINED TARBALL)
  set(TARBALL ON)
endif()
set(linux_files kvWahwahVST.so kvWahwah.clap wahwah-render)
set(linux_vst3 kvWahwah.vst3/Contents/x86_64-linux/kvWahwah.so)
if(TARBALL)
  foreach(file ${linux_files} ${linux_vst3})
    if(NOT EXISTS "${dist}/linux-x86_64/${file}")
      message(FATAL_ERROR "${dist}/linux-x86_64/${file} is missing: run scripts/build.sh first")
    endif()
  endforeach()
endif()

find_program(MAKENSIS makensis REQUIRED)
wahwah_version(version "${SOURCE_DIR}")
wahwah_class_id(class_id "${SOURCE_DIR}")

set(vst3_arch32 x86-win)
set(vst3_arch64 x86_64-win)
foreach(bits 32 64)
  set(dll${bits} "${dist}/win${bits}/kvWahwahVST.dll")
  set(vst3_${bits} "${dist}/win${bits}/kvWahwah.vst3/Contents/${vst3_arch${bits}}/kvWahwah.vst3")
  set(clap${bits} "${dist}/win${bits}/kvWahwah.clap")
  foreach(file "${dll${bits}}" "${vst3_${bits}}" "${clap${bits}}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/build.sh first")
    endif()
  endforeach()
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
    "-DVST3_32=${vst3_32}" "-DVST3_64=${vst3_64}" "-DCLAP32=${clap32}" "-DCLAP64=${clap64}"
    "-DFACTORY=${factory}" "-DREADME=${readme}" "-DOUTFILE=${setup}"
    "${SOURCE_DIR}/installer/kvWahwah.nsi"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "makensis failed (${rc})")
endif()

# The zip: one folder per bitness for the VST 2 plug-in, each as the plug-in expects it beside
# itself, and one per bitness for the VST 3 bundle and for the CLAP file, each ready to be copied
# into its standard folder as it stands. The VST 3 editor looks for the help in the folder of its
# own binary, as the VST 2 one does when nothing is registered.
set(stage "${WORK_DIR}/zip/kvWahwah-${version}")
foreach(bits 32 64)
  set(folder "${stage}/${bits}-bit")
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${dll${bits}}" "${folder}/kvWahwahVST.dll")
  set(vst3_folder "${stage}/VST3/${bits}-bit/kvWahwah.vst3/Contents/${vst3_arch${bits}}")
  file(MAKE_DIRECTORY "${vst3_folder}")
  file(COPY_FILE "${vst3_${bits}}" "${vst3_folder}/kvWahwah.vst3")
  if(help${bits})
    file(COPY_FILE "${help${bits}}" "${folder}/PalverokvWahwah.chm")
    file(COPY_FILE "${help${bits}}" "${vst3_folder}/PalverokvWahwah.chm")
  endif()
  file(MAKE_DIRECTORY "${stage}/CLAP/${bits}-bit")
  file(COPY_FILE "${clap${bits}}" "${stage}/CLAP/${bits}-bit/kvWahwah.clap")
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
if(TARBALL)
  set(name "kvWahwah-${version}-linux-x86_64")
  set(stage "${WORK_DIR}/tar/${name}")
  file(MAKE_DIRECTORY "${stage}")
  foreach(file ${linux_files})
    file(COPY "${dist}/linux-x86_64/${file}" DESTINATION "${stage}")
  endforeach()
  # The bundle as it is to be copied into a VST 3 folder; file(COPY) keeps the binary executable.
  get_filename_component(vst3_folder "${stage}/${linux_vst3}" DIRECTORY)
  file(COPY "${dist}/linux-x86_64/${linux_vst3}" DESTINATION "${vst3_folder}")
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
