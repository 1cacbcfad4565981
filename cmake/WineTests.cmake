# Win32 test programs: GoogleTest suites cross-built with MinGW and run under
# Wine by the native tree's CTest (see tests/win32/wine-run.sh), so that one
# CTest run gives one result for every suite. This tree writes the list of
# its suites to wine-tests.cmake for the native tree to read.

if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "The Win32 tests build GoogleTest from its sources in /usr/src/googletest "
                        "(Debian: googletest); configure with -DSETUP_TESTS=OFF to build without tests")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set_property(GLOBAL PROPERTY SETUP_WINE_TESTS "")

# add_wine_test(NAME SOURCES... [LIBS libs...] [WINDOWS_VERSIONS versions...])
# builds suite NAME; the native tree runs it once under the prefix's default
# Windows version and once more under each of WINDOWS_VERSIONS (e.g. win98).
function(add_wine_test name)
    cmake_parse_arguments(ARG "" "" "LIBS;WINDOWS_VERSIONS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} gtest gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    # GoogleTest prints with the C99 printf family; keep it.
    target_compile_definitions(${name} PRIVATE __USE_MINGW_ANSI_STDIO=1)
    set_property(GLOBAL APPEND PROPERTY SETUP_WINE_TESTS
                 "setup_wine_test(${name} \"$<TARGET_FILE:${name}>\" \"\")")
    foreach(version ${ARG_WINDOWS_VERSIONS})
        set_property(GLOBAL APPEND PROPERTY SETUP_WINE_TESTS
                     "setup_wine_test(${name}.${version} \"$<TARGET_FILE:${name}>\" ${version})")
    endforeach()
endfunction()

function(write_wine_test_list)
    get_property(lines GLOBAL PROPERTY SETUP_WINE_TESTS)
    string(REPLACE ";" "\n" content "${lines}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/wine-tests.cmake CONTENT "${content}\n")
endfunction()
