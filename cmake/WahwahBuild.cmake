# Build flags and the helpers every folder uses.

if(MINGW)
  # The DLL and every test program carry their own runtime: they import system DLLs only.
  add_link_options(-static -static-libgcc -static-libstdc++)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    # SSE2 math, never x87; hosts may call us with a 4-byte aligned stack.
    add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
  endif()
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()

if(WAHWAH_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(WAHWAH_WARNINGS -Wall -Wextra)
if(WAHWAH_WERROR)
  list(APPEND WAHWAH_WARNINGS -Werror)
endif()

# Portable core: no <windows.h>, the strictest warnings.
function(wahwah_portable target)
  target_compile_options(${target} PRIVATE ${WAHWAH_WARNINGS} -Wconversion -Wshadow)
endfunction()

# Win32 binding code.
function(wahwah_win32 target)
  target_compile_options(${target} PRIVATE ${WAHWAH_WARNINGS})
endfunction()

# wahwah_unit_test(NAME SOURCES ... [LIBS ...]): a native GoogleTest program.
function(wahwah_unit_test name)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${WAHWAH_WARNINGS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "WAHWAH_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# wahwah_wine_test(NAME SOURCES ... [LIBS ...]): a Win32 GoogleTest program that ctest runs
# under Wine (through CMAKE_CROSSCOMPILING_EMULATOR). It sits beside the plug-in DLL.
function(wahwah_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${WAHWAH_WARNINGS})
  add_dependencies(${name} kvWahwahVST)
  add_test(NAME ${name} COMMAND ${name})
  # Focus and activation are shared by every window on the display: one Wine test at a time.
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS wine RESOURCE_LOCK display)
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(wahwah_add_subfolders)
  file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(folder ${folders})
    if(EXISTS ${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
