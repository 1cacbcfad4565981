# The packed launcher driven as a user would, under Wine on an X display.
# Included by the native tree when it knows the MinGW tree (SETUP_MINGW_DIR).
set(E2E_FIXTURES ${CMAKE_BINARY_DIR}/e2e-fixtures)
add_test(NAME e2e.fixtures
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make-fixtures.sh $<TARGET_FILE:setuppack>
                 ${SETUP_MINGW_DIR} ${E2E_FIXTURES})
set_tests_properties(e2e.fixtures PROPERTIES FIXTURES_SETUP e2e_fixtures)

foreach(scenario start continue-installs cancel-button cancel-escape second-instance
                 no-package missing-location installer-missing installer-too-old
                 missing-then-damaged damaged-downloads win98
                 cyrillic-launcher-folder cyrillic-temp unusable-temp keyboard-after-failure
                 quiet-install quiet-failure passive extract restart-records quiet-checks
                 quiet-command-line hidden-station dialog-exit-codes
                 responsive branded product-scripts same-pixels deploy-switches log-file
                 default-log repair unicode-command-line prerequisites prerequisite-codes
                 prerequisite-dialog)
    add_test(NAME e2e.${scenario}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/launcher-e2e.sh ${E2E_FIXTURES} ${scenario})
    # The prefix and the display are shared with the other Wine tests.
    set_tests_properties(e2e.${scenario} PROPERTIES
                         FIXTURES_REQUIRED e2e_fixtures RESOURCE_LOCK wineprefix TIMEOUT 90
                         ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all")
endforeach()
