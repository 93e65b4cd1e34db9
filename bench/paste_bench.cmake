# A 10 MB clipboard pasted into a single-line field against its transfer.
if(QIV_BENCH AND TARGET qiv_ui_driver)
    add_executable(paste_bench ${CMAKE_CURRENT_LIST_DIR}/paste_bench.cpp)
    qiv_warnings(paste_bench)
    target_link_libraries(paste_bench PRIVATE qiv_ui_driver GTest::gtest)
endif()
