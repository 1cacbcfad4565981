# The setup run sequence on real packed setups: a splash-screen stand-in and a
# Windows Installer package built by make-runsetup-fixtures.sh, installed by
# Wine's Windows Installer.
add_executable(runsetup_splash WIN32 fixtures/SplashRecorder.c)
set_target_properties(runsetup_splash PROPERTIES
    OUTPUT_NAME splashscreen RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/runsetup-fixtures)
target_link_options(runsetup_splash PRIVATE -s)

# The run takes its messages from the launcher's string table.
add_wine_test(runsetup_tests RunSetupTest.cpp PrerequisiteDetectionTest.cpp FolderTestSupport.cpp
              ${CMAKE_SOURCE_DIR}/res/strings.rc LIBS launcher_app)
add_dependencies(runsetup_tests runsetup_splash)
# The resource compiler's includes are not scanned.
set_source_files_properties(${CMAKE_SOURCE_DIR}/res/strings.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/app/LauncherResources.h)
