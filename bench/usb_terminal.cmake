# The USB terminal receiving each stream shape from the simulated controller.
if(QIV_BENCH AND TARGET qiv_usb_terminal_windows AND TARGET qiv_sim)
    add_executable(usb_terminal_bench ${CMAKE_CURRENT_LIST_DIR}/usb_terminal_bench.cpp)
    qiv_warnings(usb_terminal_bench)
    target_link_libraries(usb_terminal_bench PRIVATE qiv_usb_terminal_windows qiv_sim)
endif()
