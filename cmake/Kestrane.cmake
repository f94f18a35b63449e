# Shared rules of the Kestrane targets.

set(KST_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# kst_library(<target> [SOURCES_DIR <dir>] [DEPS <targets>...] [PUBLIC_DEPS <targets>...])
# One library per folder, built from the folder's own .cpp files (subfolders
# that are libraries of their own are not included: use SOURCES_DIR).
function(kst_library target)
  cmake_parse_arguments(ARG "" "SOURCES_DIR" "DEPS;PUBLIC_DEPS;EXTRA_SOURCES" ${ARGN})
  if(NOT ARG_SOURCES_DIR)
    set(ARG_SOURCES_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES_DIR}/*.cpp)
  if(NOT sources AND NOT ARG_EXTRA_SOURCES)
    return() # a folder still waiting for its first source
  endif()
  add_library(${target} STATIC ${sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KST_WARNINGS} ${KST_PROGRAM_CODE_OPTIONS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# kst_test(<target> DEPS <targets>...)
# One test program per top-level folder, made of every .cpp below the calling folder.
function(kst_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${KST_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} kst_testmain GTest::gtest GTest::gmock)
  # The two paths come in a header of the build, not on the command line:
  # the compiler cache then serves a clone in another folder every test file
  # that does not use them, as it does the libraries.
  set(paths ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.h)
  file(CONFIGURE OUTPUT ${paths} CONTENT
    "#define KST_TEST_DATA \"${PROJECT_SOURCE_DIR}/tests/data\"\n#define KST_TEST_OUTPUT \"${CMAKE_CURRENT_BINARY_DIR}\"\n")
  target_compile_options(${target} PRIVATE -include ${paths})
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# Links each of the named targets that exists: folders arrive one by one, and a
# library or test must not wait for a neighbour that has no source yet.
function(kst_link_existing target scope)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      target_link_libraries(${target} ${scope} ${dep})
    endif()
  endforeach()
endfunction()

# kst_folder_library(<target> PUBLIC <deps>...): the library of one domain
# folder, linked to whichever of its dependencies exist.
function(kst_folder_library target)
  cmake_parse_arguments(ARG "" "" "PUBLIC" ${ARGN})
  kst_library(${target})
  if(TARGET ${target})
    kst_link_existing(${target} PUBLIC ${ARG_PUBLIC})
  endif()
endfunction()

# kst_folder_test(<folder>): tests/<folder> tests the library kst_<folder>.
function(kst_folder_test folder)
  if(TARGET kst_${folder})
    kst_test(tests_${folder} DEPS kst_${folder} ${ARGN})
  endif()
endfunction()

# kst_fuzz_target(<name> <source> DEPS <targets>...)
# A libFuzzer target fuzz_<name> over the reader in <source>, seeded from
# tests/data/fuzz/<name>. With KST_BUILD_FUZZ (clang) it is a fuzzer; in the
# other builds the same source is linked with a driver that feeds it each
# seed once, as a test, so that every input that once crashed a reader stays
# a regression test of the plain and sanitized suites.
function(kst_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(target fuzz_${name})
  # The support every target shares is compiled once for all of them.
  if(NOT TARGET kst_fuzz_support)
    add_library(kst_fuzz_support OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzSupport.cpp
      ${PROJECT_SOURCE_DIR}/tests/common/TempDir.cpp)
    target_include_directories(kst_fuzz_support PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(kst_fuzz_support PRIVATE ${KST_WARNINGS})
    if(NOT KST_BUILD_FUZZ)
      target_sources(kst_fuzz_support PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    endif()
  endif()
  add_executable(${target} ${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KST_WARNINGS})
  target_link_libraries(${target} PRIVATE kst_fuzz_support ${ARG_DEPS})
  if(KST_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY KST_FUZZ_TARGETS ${target})
  else()
    add_test(NAME ${target}_seeds COMMAND ${target} ${PROJECT_SOURCE_DIR}/tests/data/fuzz/${name})
    set_tests_properties(${target}_seeds PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  endif()
endfunction()

# kst_loaded_module(<target> <library> <sources>...): the calls of a folder
# into one large outside library as a module of their own, which the folder
# opens on first use through its small interface (platform/system/LoadedModules.h), so
# that a program links no such library and loads it only when it uses it.
# Built into lib/kestrane of the build and installed into lib/kestrane beside
# the program's bin/. It calls nothing of the program's libraries: what it
# needs comes through its interface.
function(kst_loaded_module target library)
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${KST_WARNINGS})
  target_link_libraries(${target} PRIVATE ${library})
  # A sanitized build's runtime is the program's, found only once loaded.
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/kestrane)
  install(TARGETS ${target} LIBRARY DESTINATION lib/kestrane)
endfunction()

# kst_gdal_module(<target> <sources>...): a folder's GDAL calls.
function(kst_gdal_module target)
  kst_loaded_module(${target} GDAL::GDAL ${ARGN})
endfunction()

# kst_proj_module(<target> <sources>...): a folder's PROJ calls, linking PROJ
# only: what needs PROJ alone loads neither GDAL nor what GDAL brings.
function(kst_proj_module target)
  if(NOT TARGET PROJ::proj)
    find_package(PROJ CONFIG REQUIRED)
  endif()
  kst_loaded_module(${target} PROJ::proj ${ARGN})
endfunction()
