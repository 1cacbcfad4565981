# The launcher with its art as ordinary bitmap resources (the e2e tests'
# reference for the packed art), beside the launcher in app/.
add_launcher_executable(launcher_classic_art ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/ClassicArt.rc)
set_target_properties(launcher_classic_art PROPERTIES
    OUTPUT_NAME launcher-classic-art RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app)
file(GLOB classic_art_files ${CMAKE_SOURCE_DIR}/res/*.bmp ${CMAKE_SOURCE_DIR}/res/*.bin
     ${CMAKE_SOURCE_DIR}/res/*.rc)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/fixtures/ClassicArt.rc PROPERTIES
    OBJECT_DEPENDS "${classic_art_files}")
