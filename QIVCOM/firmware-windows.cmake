# The firmware download and upload dialogs, their transfer state machines
# and the commands they send, installed on the library's communication
# object.
qiv_add_library(qivcom_firmware_windows STATIC
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/windows/DownLoadDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/FirmwareTransfer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/FirmwareTransferDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/FirmwareTransferWindows.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows/UpLoadDialog.cpp
    LIBS qivcom_core qivcom_windows qivcom_firmware qiv_ui)

target_link_libraries(QIVCOM PRIVATE qivcom_firmware_windows)

if(TARGET qivcom_tests)
    target_sources(qivcom_tests PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/firmware/tests/SrecordTool.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/FirmwareDownloadTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/FirmwareUploadTest.cpp)
    target_link_libraries(qivcom_tests PRIVATE qivcom_firmware_windows qiv_ui_driver qiv_sim)
endif()
