# The one place that says how a Tarvex library, test binary, fuzz target or
# benchmark is built: options, warnings, sanitizers, visibility, include roots
# and dependencies.
include_guard(GLOBAL)

option(TARVEX_BUILD_TESTS "Build the GoogleTest binaries" ON)
option(TARVEX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TARVEX_FUZZ "Build the libFuzzer targets too (clang, with TARVEX_SANITIZE)" OFF)
option(TARVEX_BENCH "Build the Google Benchmark programs" OFF)
option(TARVEX_WERROR "Treat warnings in our code as errors" OFF)
# The trees with the test binaries build the libraries shared (see
# tarvex_add_library): each of the few hundred test binaries, fuzz targets
# and benchmarks then links only its own code, where it linked a static copy
# of every library below it (a sanitized tree took 17 GB, most of it those
# copies, and its links a sixth of its build).
option(TARVEX_SHARED_LIBS "Build the libraries shared, with every symbol visible" ${TARVEX_BUILD_TESTS})

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# The program's tree hides all but what the sources export. A tree with
# shared libraries shows everything, so that each library's tests reach its
# internals in the one shared copy (linking the objects again beside it would
# make two of every global), and inline functions keep one copy of their
# statics across the libraries, as in one statically linked program.
if(NOT TARVEX_SHARED_LIBS)
  set(CMAKE_CXX_VISIBILITY_PRESET hidden)
  set(CMAKE_C_VISIBILITY_PRESET hidden)
  set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
else()
  # Every library named on a link line is loaded, also one the binary itself
  # does not call (g++ on Debian drops those): the objects and the actions
  # call each other, so a shared objects library needs the actions loaded
  # beside it.
  add_link_options(LINKER:--no-as-needed)
endif()

find_program(TARVEX_CCACHE ccache)
if(TARVEX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TARVEX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TARVEX_CCACHE})
endif()

# lld links the large test binaries in a fraction of the time GNU ld takes;
# both compilers take it. One thread a link: the build runs many links and
# compiles side by side, and lld's own threads cost more CPU time in all
# than they save in wall time.
find_program(TARVEX_LLD ld.lld)
if(TARVEX_LLD)
  add_link_options(-fuse-ld=lld -Wl,--threads=1)
endif()

# Each library, test binary and program is compiled in batches of sources
# (CMAKE_UNITY_BUILD, on in every preset), which spares parsing the same
# headers once a source. A source that must see the headers first (one that
# sets a macro before including them) is marked SKIP_UNITY_BUILD_INCLUSION.
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
endif()

# Our own targets get warnings; third-party code is included as SYSTEM.
set(TARVEX_WARNINGS -Wall -Wextra)
# g++ 12 reports false -Wrestrict overlaps inside libstdc++'s std::string
# concatenation when optimising; they say nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TARVEX_WARNINGS -Wno-restrict)
endif()
if(TARVEX_WERROR)
  list(APPEND TARVEX_WARNINGS -Werror)
endif()
# The test binaries and the benchmarks take libstdc++ from a precompiled
# header, where g++ 12 no longer keeps its headers' warnings quiet: it then
# reports false -Warray-bounds, -Wstringop-overflow and -Wstringop-overread
# overruns inside std::string's copies when optimising (TARVEX_PCH_WARNINGS).
set(TARVEX_PCH_WARNINGS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(TARVEX_PCH_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()
set(TARVEX_TEST_WARNINGS ${TARVEX_WARNINGS} ${TARVEX_PCH_WARNINGS})
# In a g++ tree the test binaries' own code (the tests, fakes, helpers and
# their precompiled header) is compiled by clang 14, through the launcher
# cmake/test-compiler.sh, and so are the build-time tools (tarvex_add_tool);
# the libraries, benchmarks and programs stay with g++ and its optimisation.
# At -O0 clang compiles the test code in less than half of g++'s time, and
# both compilers build against the same libstdc++.
# Its warnings are the sanitized tree's, as errors where the tree has them,
# less three that tests trip on purpose and g++ does not give (a character
# literal as a table index, a long text split over lines, an assignment of
# a string to itself under test).
set(TARVEX_TEST_LAUNCHER)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(TARVEX_TEST_CLANG clang++-14)
  if(TARVEX_TEST_CLANG)
    set(TARVEX_TEST_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/test-compiler.sh ${TARVEX_TEST_CLANG}
                             ${CMAKE_CXX_COMPILER_LAUNCHER} --)
    set(TARVEX_TEST_COMPILER_WARNINGS -Wall -Wextra)
    set(TARVEX_TEST_WARNINGS ${TARVEX_TEST_COMPILER_WARNINGS} -Wno-char-subscripts
                             -Wno-string-concatenation -Wno-self-assign-overloaded)
    if(TARVEX_WERROR)
      list(APPEND TARVEX_TEST_COMPILER_WARNINGS -Werror)
      list(APPEND TARVEX_TEST_WARNINGS -Werror)
    endif()
  endif()
endif()
# In an optimised tree the test binaries' own code (the tests, fakes and
# helpers) is compiled at -O0, which takes a third less time than -O1 and
# half of -O2: what the optimised run checks is the libraries under test, and
# they keep the tree's full optimisation.
set(TARVEX_TEST_OPTIONS ${TARVEX_TEST_WARNINGS} -pthread)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel|RelWithDebInfo)$")
  list(APPEND TARVEX_TEST_OPTIONS -O0)
endif()
# A tree that keeps line tables only (-gline-tables-only, the sanitized tree)
# keeps them for the sanitizers' reports, whose frames in the libraries then
# name file and line. The test binaries' own code goes without: its frames
# are still named by function, a failed expectation names its own file and
# line, and writing the tables took a sixth of compiling the test code. A
# tree configured with full debug information (-g) keeps it everywhere.
string(TOUPPER "${CMAKE_BUILD_TYPE}" tarvex_config)
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${tarvex_config}}" MATCHES "-gline-tables-only")
  list(APPEND TARVEX_TEST_OPTIONS -g0)
endif()
add_compile_options(-ffp-contract=off)

# The address sanitizer's stack-use-after-return check is off at run time
# (detect_stack_use_after_return defaults to false in clang 14's runtime and
# the test command does not turn it on), so the code that would move each
# frame onto a fake stack when it is on is left out: every check that runs
# stays, and the sanitized tree compiles about 6% faster.
if(TARVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                      -fsanitize-address-use-after-return=never)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets share the sanitized tree with the unit tests: the libraries
# are compiled once, with libFuzzer's coverage hooks (which the sanitizers'
# runtime answers in the test binaries), and only the fuzz targets link
# libFuzzer itself.
set(TARVEX_LIBRARY_OPTIONS)
if(TARVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARVEX_FUZZ needs clang (configure with CXX=clang++-14)")
  endif()
  if(NOT TARVEX_SANITIZE)
    message(FATAL_ERROR "TARVEX_FUZZ needs TARVEX_SANITIZE")
  endif()
  set(TARVEX_LIBRARY_OPTIONS -fsanitize=fuzzer-no-link)
endif()

# Assertions (V_ASSERT) are active in the sanitized tree, everywhere, and in
# the test binaries of every tree; an optimised tree's libraries keep them off,
# as the program has them.
if(TARVEX_SANITIZE)
  add_compile_definitions(V_ASSERTS_ACTIVE=1)
endif()
# Whether the libraries' own V_ASSERTs are active (1) or not (0): with
# V_ASSERTS_ACTIVE, or wherever the flags leave NDEBUG undefined. Tests that
# expect a library's assertion box ask this.
if(TARVEX_SANITIZE OR NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${tarvex_config}}" MATCHES
                      "-DNDEBUG")
  set(TARVEX_LIBRARY_ASSERTS 1)
else()
  set(TARVEX_LIBRARY_ASSERTS 0)
endif()

if(TARVEX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# The test binaries share one precompiled header of GoogleTest, GoogleMock and
# the standard headers, made once by this small program (an executable, so
# that its code-generation flags are the test binaries' own): parsing them
# took a few seconds of every test translation unit. It holds <filesystem>,
# <fstream> and <sstream> too, which most test binaries include through
# their helpers (scratch folders, fixture files).
function(tarvex_add_test_pch)
  if(TARGET tarvex_test_pch)
    return()
  endif()
  set(main ${PROJECT_BINARY_DIR}/tarvex_test_pch.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(tarvex_test_pch ${main})
  set_target_properties(tarvex_test_pch PROPERTIES UNITY_BUILD OFF)
  _tarvex_test_compiler(tarvex_test_pch)
  target_compile_options(tarvex_test_pch PRIVATE ${TARVEX_TEST_OPTIONS})
  target_compile_definitions(tarvex_test_pch PRIVATE V_ASSERTS_ACTIVE=1)
  # The header is made with the options of its users (every test binary
  # compiles with -pthread, which some of their libraries ask for).
  target_link_libraries(tarvex_test_pch PRIVATE GTest::gtest GTest::gmock Threads::Threads)
  target_precompile_headers(tarvex_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <set> <sstream> <string> <unordered_map> <utility> <vector>)
endfunction()

# tarvex_add_program_pch(NAME [OPTIONS options...] [LIBS targets...]
#                        [HEADERS headers...]): one precompiled header of the
# standard headers (and HEADERS) for a kind of program without the test
# framework, the fuzz targets or the benchmarks, made by the small program
# NAME with the options of its users (OPTIONS on top of the warnings; LIBS
# give the include folders HEADERS need). Each of those programs is one short
# source that spent most of its time parsing these headers; each takes it
# with tarvex_use_program_pch(<program> NAME).
function(tarvex_add_program_pch name)
  cmake_parse_arguments(ARG "" "" "OPTIONS;LIBS;HEADERS" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  set(main ${PROJECT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${name} ${main})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_compile_options(${name} PRIVATE ${TARVEX_WARNINGS} ${TARVEX_PCH_WARNINGS} ${ARG_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <iterator> <map> <memory> <set> <sstream> <string>
    <unordered_map> <utility> <vector> ${ARG_HEADERS})
endfunction()

function(tarvex_use_program_pch name pch)
  target_compile_options(${name} PRIVATE ${TARVEX_PCH_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM ${pch})
endfunction()

# tarvex_add_library(NAME SHARED|STATIC|MODULE [IN_PROGRAM_IMAGE]
#                    [BUILDING_DEFINE macro]
#                    SOURCES src...
#                    [PUBLIC_DEPS targets...] [PRIVATE_DEPS targets...])
#
# Builds NAME from the sources, compiled once into the object library
# NAME_objects:
#   - NAME (alias tarvex::NAME): the library callers link; its public include
#     root is <dir>/include, its private sources and headers stay under
#     <dir>/src and cannot be included from outside.
#   - NAME_internal: an interface target for the library's own tests that links
#     the same objects directly (not the shared library) and sees <dir>/src, so
#     a test can reach internals without the library exporting them.
# Hidden visibility: only what the sources mark with the library's export
# macro is exported. Third-party libraries belong in PRIVATE_DEPS.
#
# With TARVEX_SHARED_LIBS (the trees with the tests) a STATIC library is
# built SHARED, with every symbol visible, and NAME_internal links it, not
# its objects. It stays STATIC where it is IN_PROGRAM_IMAGE (code that must
# lie in the program's own image: the script host finds the script API there)
# or builds on such a library, so that no shared library holds a copy of a
# static one's objects; its NAME_internal links its objects, as before.
function(tarvex_add_library name kind)
  cmake_parse_arguments(ARG "IN_PROGRAM_IMAGE" "BUILDING_DEFINE" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS"
                        ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(declared_kind ${kind})
  if(TARVEX_SHARED_LIBS AND kind STREQUAL "STATIC" AND NOT ARG_IN_PROGRAM_IMAGE)
    _tarvex_on_static_library(on_static ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
    if(NOT on_static)
      set(kind SHARED)
    endif()
  endif()
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${dir}/include PRIVATE ${dir}/src)
  target_compile_options(${name}_objects PRIVATE ${TARVEX_WARNINGS} ${TARVEX_LIBRARY_OPTIONS})
  if(ARG_BUILDING_DEFINE)
    target_compile_definitions(${name}_objects PRIVATE ${ARG_BUILDING_DEFINE})
  endif()
  # A module loaded at run time keeps its own copies hidden in every tree:
  # built to other options (the script engine without RTTI), its inline
  # functions must not stand in for those of the program, nor theirs for its.
  if(kind STREQUAL "MODULE")
    set_target_properties(${name}_objects PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                     C_VISIBILITY_PRESET hidden
                                                     VISIBILITY_INLINES_HIDDEN ON)
  endif()
  target_link_libraries(${name}_objects PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})

  add_library(${name} ${kind} $<TARGET_OBJECTS:${name}_objects>)
  add_library(tarvex::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES TARVEX_LIBRARY_KIND ${kind})
  target_include_directories(${name} PUBLIC ${dir}/include)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # With every symbol visible, each call of a library to its own functions
  # (at -O0 even to each inline accessor) would go through the procedure
  # linkage table, and g++ would inline none of them, since any could be
  # replaced from outside: one statically linked program binds each call
  # within itself, and so does each library here. Variables stay one for the
  # whole process.
  if(TARVEX_SHARED_LIBS AND kind STREQUAL "SHARED")
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name}_objects PRIVATE -fno-semantic-interposition)
    endif()
  endif()
  if(declared_kind STREQUAL "SHARED")
    set(map ${PROJECT_SOURCE_DIR}/cmake/hide-std.map)
    target_link_options(${name} PRIVATE -Wl,--version-script=${map})
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${map})
  endif()

  add_library(${name}_internal INTERFACE)
  if(TARVEX_SHARED_LIBS AND kind STREQUAL "SHARED")
    target_link_libraries(${name}_internal INTERFACE ${name})
  else()
    target_sources(${name}_internal INTERFACE $<TARGET_OBJECTS:${name}_objects>)
  endif()
  target_include_directories(${name}_internal INTERFACE ${dir}/include ${dir}/src)
  target_link_libraries(${name}_internal INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

# _tarvex_on_static_library(OUT deps...): whether one of the link items is
# a library of ours that stays STATIC in a tree of shared libraries (of the
# targets defined so far).
function(_tarvex_on_static_library out)
  string(REGEX MATCHALL "[A-Za-z0-9_:.+-]+" tokens "${ARGN}")
  foreach(t ${tokens})
    string(REGEX REPLACE "^tarvex::" "" t "${t}")
    if(TARGET ${t})
      get_target_property(t_kind ${t} TARVEX_LIBRARY_KIND)
      if(t_kind STREQUAL "STATIC")
        set(${out} ON PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# _tarvex_whole_objects(NAME SOURCES_OUT sources...): a program or test
# binary that takes a library whole ($<TARGET_OBJECTS:LIB_objects> among its
# sources, for the variables and commands that register from static objects)
# takes the shared library instead where LIB is one: all of it is loaded and
# registers, and its objects linked again beside it would be a second copy.
function(_tarvex_whole_objects name out)
  set(sources)
  foreach(src ${ARGN})
    if(TARVEX_SHARED_LIBS AND src MATCHES "^\\$<TARGET_OBJECTS:(.+)_objects>$")
      set(lib ${CMAKE_MATCH_1})
      set(shared "$<STREQUAL:$<TARGET_PROPERTY:${lib},TYPE>,SHARED_LIBRARY>")
      list(APPEND sources "$<$<NOT:${shared}>:${src}>")
      target_link_libraries(${name} PRIVATE ${lib})
    else()
      list(APPEND sources ${src})
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tarvex_optimise_when_sanitized(LIB): LIB's own sources are compiled at -O1
# in the sanitized tree, still with every sanitizer and the coverage hooks.
# For the libraries whose inner loops are most of what the tests and fuzz
# targets above them spend (the engine core's traces and searches, the
# platform's settings store): at -O0 under the sanitizers they ran three to
# five times slower, for a few dozen CPU-seconds more compiling.
function(tarvex_optimise_when_sanitized name)
  if(TARVEX_SANITIZE)
    target_compile_options(${name}_objects PRIVATE -O1)
  endif()
endfunction()

# _tarvex_test_compiler(NAME): NAME's sources are compiled by the test
# binaries' compiler (TARVEX_TEST_LAUNCHER).
function(_tarvex_test_compiler name)
  if(TARVEX_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${TARVEX_TEST_LAUNCHER}")
  endif()
endfunction()

# _tarvex_test_compile_options(NAME): NAME compiles as a test binary's own
# code: the test compiler and options, assertions on, the shared
# precompiled header.
function(_tarvex_test_compile_options name)
  _tarvex_test_compiler(${name})
  target_compile_options(${name} PRIVATE ${TARVEX_TEST_OPTIONS})
  target_compile_definitions(${name} PRIVATE V_ASSERTS_ACTIVE=1)
  tarvex_add_test_pch()
  target_precompile_headers(${name} REUSE_FROM tarvex_test_pch)
endfunction()

# _tarvex_checking_executable(NAME): in a tree without sanitizers a test
# binary or benchmark is linked at a fixed address (-no-pie): without position
# independence the large statically linked binaries carry no run-time
# relocations, so they are a fifth smaller and link in half the time. The
# sanitized binaries stay position independent: linked at a fixed address,
# the leak checker no longer finds the GL driver's roots and reports the
# driver's allocations as leaks. The program and the tools stay as the
# compiler makes them.
function(_tarvex_checking_executable name)
  if(NOT TARVEX_SANITIZE)
    target_link_options(${name} PRIVATE -no-pie)
  endif()
endfunction()

# tarvex_add_test_support(LIB [SOURCES src...] [LIBS targets...])
#
# The helpers LIB's tests share with the tests, fuzz targets and benchmarks
# above it: headers in <dir>/tests/support/LIB_test/, included as
# "LIB_test/<Header>.h", and the sources they need compiled into each user.
# They are the interface target LIB_test_support (alias
# tarvex::LIB_test_support); nothing else reaches into another library's
# tests folder.
#
# The test binaries link the sources compiled once, as a test binary's own
# code (the object library LIB_test_support_objects), instead of compiling
# them again each (the base library's scratch folder went into a hundred);
# a fuzz target or benchmark compiles them into itself with its own options.
function(tarvex_add_test_support lib)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${lib}_test_support INTERFACE)
  add_library(tarvex::${lib}_test_support ALIAS ${lib}_test_support)
  target_include_directories(${lib}_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
  target_link_libraries(${lib}_test_support INTERFACE ${ARG_LIBS})
  set(sources)
  foreach(src ${ARG_SOURCES})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(NOT TARVEX_BUILD_TESTS)
    target_sources(${lib}_test_support INTERFACE ${sources})
    return()
  endif()
  set(objects ${lib}_test_support_objects)
  add_library(${objects} OBJECT ${sources})
  # Code for an executable, as the precompiled header is made.
  set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${objects} PRIVATE -fPIE)
  _tarvex_test_compile_options(${objects})
  target_include_directories(${objects} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
  # The library's own include root, which its helpers include.
  if(TARGET ${lib})
    target_link_libraries(${objects} PRIVATE ${lib})
  endif()
  target_link_libraries(${objects} PRIVATE ${ARG_LIBS} tarvex::platform_test_support GTest::gtest
                                           GTest::gmock Threads::Threads)
  set(test_binary "$<BOOL:$<TARGET_PROPERTY:TARVEX_TEST_BINARY>>")
  target_sources(${lib}_test_support INTERFACE "$<${test_binary}:$<TARGET_OBJECTS:${objects}>>"
                                               "$<$<NOT:${test_binary}>:${sources}>")
endfunction()

# tarvex_add_test_binary(NAME SOURCES src... LIBS targets... [SUPPORT lib...] [PER_TEST])
#
# A GoogleTest binary registered with CTest. By default the whole binary is one
# CTest test (every binary must pass when run whole); PER_TEST registers each
# test on its own, for binaries whose tests need a process each.
# A binary sees its own tests folder and links the platform's test helpers
# (tarvex::platform_test_support) and those of each library named under
# SUPPORT (tarvex::<lib>_test_support).
function(tarvex_add_test_binary name)
  cmake_parse_arguments(ARG "PER_TEST" "" "SOURCES;LIBS;SUPPORT" ${ARGN})
  add_executable(${name})
  _tarvex_whole_objects(${name} sources ${ARG_SOURCES})
  target_sources(${name} PRIVATE ${sources})
  _tarvex_checking_executable(${name})
  _tarvex_test_compile_options(${name})
  set_target_properties(${name} PROPERTIES TARVEX_TEST_BINARY ON)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set(support tarvex::platform_test_support)
  foreach(lib ${ARG_SUPPORT})
    list(APPEND support tarvex::${lib}_test_support)
  endforeach()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${support}
                                        ${ARG_LIBS} Threads::Threads)
  if(ARG_PER_TEST)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# tarvex_add_program(NAME SOURCES src... LIBS targets...): fuzz targets,
# benchmarks and tools get the same warnings as the libraries.
function(tarvex_add_program name)
  _tarvex_add_program(${name} "${TARVEX_WARNINGS}" ${ARGN})
endfunction()

# _tarvex_add_program(NAME WARNINGS SOURCES src... LIBS targets...): the
# program, with the warning options WARNINGS (a list).
function(_tarvex_add_program name warnings)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name})
  _tarvex_whole_objects(${name} sources ${ARG_SOURCES})
  target_sources(${name} PRIVATE ${sources})
  target_compile_options(${name} PRIVATE ${warnings})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# tarvex_add_tool(NAME SOURCES src... LIBS targets...): a build-time data tool.
# In an optimised tree its own code is compiled as the test binaries' is, at
# -O0 and in a g++ tree by clang 14 (with clang's warnings, as errors where
# the tree has them): each tool runs once a build, for well under a second,
# and optimising the glTF and JSON templates most of them include took g++
# longer than anything else of the tools. The libraries a tool links keep
# the tree's optimisation; the sanitized tree builds and runs the tools with
# the sanitizers, as before.
function(tarvex_add_tool name)
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel|RelWithDebInfo)$")
    tarvex_add_program(${name} ${ARGN})
    return()
  endif()
  if(TARVEX_TEST_LAUNCHER)
    _tarvex_add_program(${name} "${TARVEX_TEST_COMPILER_WARNINGS}" ${ARGN})
    _tarvex_test_compiler(${name})
  else()
    tarvex_add_program(${name} ${ARGN})
  endif()
  target_compile_options(${name} PRIVATE -O0)
endfunction()

# The base data of a build tree (data/base/) is what data/ copies there and
# what the generators in tools/ write there. Each target that writes into it
# joins the one list with tarvex_add_base_data(target...);
# tarvex_depend_on_base_data(target) makes target depend on every member.
# The wiring waits for the end of the top-level directory, so it holds
# whichever directory is configured first.
function(tarvex_add_base_data)
  set_property(GLOBAL APPEND PROPERTY TARVEX_BASE_DATA_TARGETS ${ARGN})
endfunction()

function(tarvex_depend_on_base_data target)
  # A deferred call reads its arguments' variables when it runs, in the
  # top-level directory; EVAL puts the target's name in as text now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                                           CALL _tarvex_wire_base_data [[${target}]])")
endfunction()

function(_tarvex_wire_base_data target)
  get_property(data GLOBAL PROPERTY TARVEX_BASE_DATA_TARGETS)
  if(NOT data)
    message(FATAL_ERROR "${target} depends on the base data, but no target writes it")
  endif()
  foreach(member IN LISTS data)
    if(NOT TARGET ${member})
      message(FATAL_ERROR "The base data names ${member}, which is no target")
    endif()
  endforeach()
  add_dependencies(${target} ${data})
endfunction()
