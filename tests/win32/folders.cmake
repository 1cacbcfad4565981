# The extraction-folder services: removal, deferred deletion, matching paths,
# the extraction folder itself and the picker's callback.
add_wine_test(folders_tests
    FolderTestSupport.cpp
    FolderRemovalTest.cpp
    FolderDeferredDeletionTest.cpp
    FolderMatchingPathsTest.cpp
    FolderExtractionTest.cpp
    FolderPickerTest.cpp
    AnsiPathTest.cpp
    LIBS launcher_folders ole32
    WINDOWS_VERSIONS win98)
