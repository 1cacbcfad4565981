# Registry link resolution against values the suite writes below
# HKEY_CURRENT_USER\Software and removes again.
add_wine_test(reglink_tests RegistryLinkTest.cpp LIBS launcher_reglink WINDOWS_VERSIONS win98)
