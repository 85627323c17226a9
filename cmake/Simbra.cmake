# Shared build helpers.
#
# Components are globbed so that adding a class means adding its files only:
# every `inc` folder below the source roots is on the include path, and each
# object library takes the sources of its folders.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

# The heap of everything linked statically goes through the wrappers in BSP, which
# are linked as objects ahead of every library so that each wrapped call finds them.
set(SIMBRA_HEAP_WRAP_OPTIONS
    -Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc -Wl,--wrap=free -Wl,--wrap=strdup)

# Every layer has its own include set: its `inc` folders and those of the layers below
# it, so that an include reaching up a layer does not compile. The few allowed upward
# seams add the folders of their headers; Tools/check-layering.py (the CTest test
# `layering`) holds the seams to the header. `simbra_includes` is every layer at once,
# for the host program and the tests.
add_library(simbra_includes INTERFACE)

# simbra_layer(<name> [BELOW <layer>] TREES <dir>... [SEAMS <dir>...]) makes the include
# set simbra_layer_<name>: each tree and every `inc` folder below it, the seam folders,
# and the set of the layer below.
function(simbra_layer name)
  cmake_parse_arguments(L "" "BELOW" "TREES;SEAMS" ${ARGN})
  set(lib simbra_layer_${name})
  add_library(${lib} INTERFACE)
  if(L_BELOW)
    target_link_libraries(${lib} INTERFACE simbra_layer_${L_BELOW})
  endif()
  foreach(root IN LISTS L_TREES)
    if(EXISTS ${root})
      target_include_directories(${lib} INTERFACE ${root})
      file(GLOB_RECURSE incs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${root}/*)
      foreach(d IN LISTS incs)
        if(IS_DIRECTORY ${d} AND d MATCHES "/inc$")
          target_include_directories(${lib} INTERFACE ${d})
        endif()
      endforeach()
    endif()
  endforeach()
  foreach(d IN LISTS L_SEAMS)
    if(EXISTS ${d})
      target_include_directories(${lib} INTERFACE ${d})
    endif()
  endforeach()
  target_link_libraries(simbra_includes INTERFACE ${lib})
endfunction()

# simbra_unity(<target>): the target's sources are compiled a few at a time as one
# translation unit, which parses the shared headers once per batch: the program's first
# build takes half the time. A file whose names collide with another's, or whose symbols a
# test replaces, sets SKIP_UNITY_BUILD_INCLUSION.
option(SIMBRA_UNITY "Compile the program's sources in batches" ON)
# File-local names that another file of the same batch has too.
set(SIMBRA_UNITY_SKIP
    ${CMAKE_SOURCE_DIR}/Tools/Simbra/emWin/GUI/GUI_StreamedBitmap.cpp
    ${CMAKE_SOURCE_DIR}/Tools/Simbra/emWin/Kit/src/GUI_Bitmap.cpp
    ${CMAKE_SOURCE_DIR}/Source/Service/UpdateHandling/src/UH_RuntimeConfigurationHandler.cpp
    ${CMAKE_SOURCE_DIR}/Source/Service/UpdateHandling/src/UH_UpdateHandler.cpp
    ${CMAKE_SOURCE_DIR}/Source/HmiApp/Model/Elements/src/ME_NumericAnalogModels.cpp
    ${CMAKE_SOURCE_DIR}/Tools/Simbra/Src/SimbraLuaImage.cpp
    ${CMAKE_SOURCE_DIR}/Tools/Simbra/Src/SUI_CommandServer.cpp)
function(simbra_unity name)
  if(SIMBRA_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    set_source_files_properties(${SIMBRA_UNITY_SKIP} TARGET_DIRECTORY ${name}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# simbra_object_library(<name> [LAYER <layer>] <glob-root>... [EXCLUDE <dir or file>...])
# builds every .c/.cpp below the roots, but for the excluded files and those below the
# excluded folders, into an object library that sees the include set of its layer (all
# layers without LAYER); a placeholder source lets a component exist before its code.
function(simbra_object_library name)
  cmake_parse_arguments(O "" "LAYER" "EXCLUDE" ${ARGN})
  set(srcs "")
  foreach(root IN LISTS O_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  foreach(excluded IN LISTS O_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${excluded}(/|$)")
  endforeach()
  add_library(${name} OBJECT ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  simbra_unity(${name})
  if(O_LAYER)
    target_link_libraries(${name} PUBLIC simbra_layer_${O_LAYER})
  else()
    target_link_libraries(${name} PUBLIC simbra_includes)
  endif()
endfunction()

# simbra_test_code(<target>): a target of test code. It is compiled without optimization:
# optimizing the expanded assertion macros is the most of a test file's compile time,
# and the code under test keeps -O2. The test targets share one precompiled header of
# GoogleTest and the standard headers they use most (simbra_test_pch, Test/CMakeLists.txt).
option(SIMBRA_TEST_PCH "Compile the tests with a shared precompiled header" ON)
option(SIMBRA_TEST_O0 "Compile test code without optimization" ON)
function(simbra_test_code name)
  if(SIMBRA_TEST_O0)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  if(SIMBRA_TEST_PCH)
    # The header is valid only where the flags match (SDL's -D_REENTRANT among them).
    target_link_libraries(${name} PRIVATE simbra_platform_libs)
    target_precompile_headers(${name} REUSE_FROM simbra_test_pch)
  endif()
endfunction()

# simbra_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [CASES <case>...])
# One GoogleTest executable registered as one CTest test with a time-out. It links
# the archive of the whole program, so it takes only the objects it calls; a fake in
# Test/Support wins over the real object where the test links it first, and a test's
# own element table (LIBS simbra_test_element_table) over the real one. The screen
# factory likewise: the test screen factory (LIBS simbra_test_screen_factory) wins over
# the real one, which a test may name too (LIBS simbra_screen_factory). With CASES every
# case is a CTest test of its own, <name>.<case>, that runs only the tests named <case>
# (tests that boot the program can do so once per process).
# Every unit test carries the label `unit`; threaded code adds `threads`.
function(simbra_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;CASES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  simbra_test_code(${name})
  target_link_libraries(${name} PRIVATE simbra_includes simbra_bsp ${T_LIBS} simbra_test_support
                        simbra_lib GTest::gmock GTest::gtest GTest::gtest_main
                        simbra_platform_libs)
  target_link_options(${name} PRIVATE ${SIMBRA_HEAP_WRAP_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_CASES)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "unit;${T_LABELS}")
  endif()
  set(tests "")
  foreach(case IN LISTS T_CASES)
    add_test(NAME ${name}.${case} COMMAND ${name} --gtest_brief=1 --gtest_filter=*.${case}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name}.${case} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "unit;${T_LABELS}")
    list(APPEND tests ${name}.${case})
  endforeach()
  set_target_properties(${name} PROPERTIES SIMBRA_CASE_TESTS "${tests}")
endfunction()

# Libraries from Debian that the program calls.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.3)
pkg_check_modules(CPPUNIT REQUIRED IMPORTED_TARGET cppunit)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
find_package(GIF REQUIRED)
find_package(RapidJSON CONFIG QUIET)

add_library(simbra_platform_libs INTERFACE)
target_link_libraries(simbra_platform_libs INTERFACE
  PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::LIBPNG PkgConfig::ZLIB PkgConfig::LIBARCHIVE
  PkgConfig::LUA PkgConfig::CPPUNIT PkgConfig::TURBOJPEG GIF::GIF Threads::Threads)

# simbra_use_demo(<test>): the test reads the demo packages (SIMBRA_DEMO_DIR) and the system
# tests' fixture packages (SIMBRA_FIXTURE_DIR) the build makes.
function(simbra_use_demo name)
  add_dependencies(${name} demo_packages fixture_packages)
  get_target_property(tests ${name} SIMBRA_CASE_TESTS)
  if(NOT tests)
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT
    "SIMBRA_DEMO_DIR=${CMAKE_BINARY_DIR}/demo;SIMBRA_FIXTURE_DIR=${CMAKE_BINARY_DIR}/fixtures")
endfunction()
