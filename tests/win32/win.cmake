# The window layer's question whether anyone can see the launcher's windows.
add_wine_test(window_station_tests WindowStationTest.cpp LIBS launcher_win
              WINDOWS_VERSIONS win98)
