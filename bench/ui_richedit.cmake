# The rich-edit append benchmark of the ui layer.
if(QIV_BENCH AND TARGET qiv_ui)
    add_executable(ui_richedit_bench ${CMAKE_CURRENT_LIST_DIR}/ui_richedit_bench.cpp)
    qiv_warnings(ui_richedit_bench)
    target_link_libraries(ui_richedit_bench PRIVATE qiv_ui)
endif()
