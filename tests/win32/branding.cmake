# Launchers branded by setuppack, read through the system's resource, version
# and image calls; the launchers are made by make-branding-fixtures.sh.
# The art is read as the launcher reads it: from its packed art.
add_wine_test(branding_tests BrandingTest.cpp LIBS launcher_skin version imagehlp gdi32)
