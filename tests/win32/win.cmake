# The window layer's question whether anyone can see the launcher's windows.
add_wine_test(window_station_tests WindowStationTest.cpp LIBS launcher_win
              WINDOWS_VERSIONS win98)
# The window layer's texts in Unicode (NT family) and ANSI (Windows 98): a
# dialog and strings in three scripts.
add_wine_test(window_text_tests WindowTextTest.cpp fixtures/window-text.rc LIBS launcher_win
              WINDOWS_VERSIONS win98)
