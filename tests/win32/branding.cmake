# Launchers branded by setuppack, read through the system's resource, version
# and image calls; the launchers are made by make-branding-fixtures.sh.
add_wine_test(branding_tests BrandingTest.cpp LIBS version imagehlp gdi32)
