add_wine_test(skin_tests SkinRegionTest.cpp LIBS launcher_skin)
