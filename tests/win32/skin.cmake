add_wine_test(skin_tests SkinRegionTest.cpp LIBS launcher_skin)

# The controls' tests need bitmaps and a dialog as resources of the test.
set(SKIN_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/skin-fixtures)
add_custom_command(
    OUTPUT ${SKIN_FIXTURES}/normal.bmp ${SKIN_FIXTURES}/pressed.bmp ${SKIN_FIXTURES}/disabled.bmp
           ${SKIN_FIXTURES}/focus.bmp ${SKIN_FIXTURES}/hover.bmp ${SKIN_FIXTURES}/skin.bmp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SKIN_FIXTURES}
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make-bitmaps.py ${SKIN_FIXTURES} 70 36
            normal=102030 pressed=405060 disabled=708090 focus=A0B0C0 hover=D0E0F0
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make-bitmaps.py ${SKIN_FIXTURES} 120 80
            skin=CCCCCC
    DEPENDS fixtures/make-bitmaps.py)
add_custom_command(
    OUTPUT ${SKIN_FIXTURES}/skin-controls.res.o
    COMMAND ${CMAKE_RC_COMPILER} -I ${SKIN_FIXTURES} ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/skin-controls.rc
            -O coff -o ${SKIN_FIXTURES}/skin-controls.res.o
    DEPENDS fixtures/skin-controls.rc ${SKIN_FIXTURES}/normal.bmp)
add_wine_test(skin_controls_tests SkinControlsTest.cpp SkinnedDialogTest.cpp HyperlinkTest.cpp
              ${SKIN_FIXTURES}/skin-controls.res.o
              LIBS launcher_skin)
