# The firmware download through the dialog's state machine against raw
# write-and-echo exchanges on the same link.
if(QIV_BENCH AND TARGET qivcom_firmware_windows AND TARGET qiv_sim)
    add_executable(firmware_download_bench ${CMAKE_CURRENT_LIST_DIR}/firmware_download.cpp)
    qiv_warnings(firmware_download_bench)
    target_link_libraries(firmware_download_bench PRIVATE qivcom_firmware_windows qiv_ui_driver qiv_sim
                                                          GTest::gtest)
endif()
