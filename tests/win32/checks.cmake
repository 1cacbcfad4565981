# Host checks: the Windows Installer check against stand-ins for msiexec.exe
# built here, and the administrator check against Wine's user and played users.

set(CHECK_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/msiexec-fixtures)
set(check_fixture_targets "")

# check_fixture(NAME RC_FILE [FILE_VERSION PRODUCT_VERSION]): msiexec.exe in
# msiexec-fixtures/NAME, with the resource of RC_FILE (none for "").
function(check_fixture name rc)
    set(sources fixtures/Fixture.c)
    if(rc)
        list(APPEND sources fixtures/${rc})
    endif()
    add_executable(msiexec_${name} ${sources})
    set_target_properties(msiexec_${name} PROPERTIES
        OUTPUT_NAME msiexec RUNTIME_OUTPUT_DIRECTORY ${CHECK_FIXTURES}/${name})
    if(ARGC GREATER 2)
        target_compile_definitions(msiexec_${name} PRIVATE
            FIXTURE_FILE_VERSION=${ARGV2} FIXTURE_PRODUCT_VERSION=${ARGV3})
    endif()
    set(check_fixture_targets ${check_fixture_targets} msiexec_${name} PARENT_SCOPE)
endfunction()

check_fixture(v1_10_1029_0 Version.rc 1,10,1029,0 1,10,1029,0)
check_fixture(v1_10_1029_65535 Version.rc 1,10,1029,65535 1,10,1029,65535)
check_fixture(v1_10_1028_65535 Version.rc 1,10,1028,65535 1,10,1028,65535)
check_fixture(v1_9_65535_65535 Version.rc 1,9,65535,65535 1,9,65535,65535)
check_fixture(v1_11_0_0 Version.rc 1,11,0,0 1,11,0,0)
check_fixture(v2_0_2600_0 Version.rc 2,0,2600,0 2,0,2600,0)
check_fixture(file3_product1_10_1000 Version.rc 3,0,0,0 1,10,1000,0)
check_fixture(file1_0_product2_0 Version.rc 1,0,0,0 2,0,0,0)
check_fixture(no_version "")
check_fixture(short_fixed_info ShortFixedInfo.rc)

add_wine_test(checks_tests CheckInstallerTest.cpp CheckAdministratorTest.cpp
              LIBS launcher_checks WINDOWS_VERSIONS win98)
add_dependencies(checks_tests ${check_fixture_targets})
