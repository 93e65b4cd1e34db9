# The macro IDE's terminal taking each stream shape.
if(QIV_BENCH AND TARGET qiv_ide_windows)
    add_executable(ide_terminal_bench ${CMAKE_CURRENT_LIST_DIR}/ide_terminal_bench.cpp)
    qiv_warnings(ide_terminal_bench)
    target_link_libraries(ide_terminal_bench PRIVATE qiv_ide_windows)
endif()
