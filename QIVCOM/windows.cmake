# The library's own windows: the communication setup dialog, the firmware
# prompts, the digital read-out with its LEDs and axis setup, and the
# communication speed test.
qiv_add_library(qivcom_windows STATIC
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/windows/ComSetupDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/ComSetupTexts.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/DecimalText.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/DRO.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/DROSetup.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/DROTables.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/GetBanksDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/GetModeDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/Led.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/LedBitmap.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/LibraryWindows.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/SetupSettings.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/SpeedTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/TerminalSpeedTest.cpp
    LIBS qivcom_core qivcom_app qiv_ui qiv_registry)
# The start-up installs these windows and the transaction window runs the
# speed test, so the two libraries need each other.
target_link_libraries(qivcom_app PUBLIC qivcom_windows)

if(TARGET qivcom_tests)
    target_sources(qivcom_tests PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/tests/PromptsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/ReadOutTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/SetupDialogTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/SetupPasteTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/SpeedTestTest.cpp)
    target_link_libraries(qivcom_tests PRIVATE qivcom_windows qiv_ui_driver qiv_sim)
endif()
