# The communication library's benchmarks: round trips against a raw client
# and the idle line wait. The library is loaded at run time, once the
# benchmark has pointed it at a registry folder of its own.
if(QIV_BENCH AND TARGET QIVCOM AND TARGET qiv_sim)
    add_executable(qivcom_roundtrip ${CMAKE_CURRENT_LIST_DIR}/qivcom_roundtrip.cpp)
    qiv_warnings(qivcom_roundtrip)
    target_include_directories(qivcom_roundtrip PRIVATE ${PROJECT_SOURCE_DIR}/QIVCOM)
    target_link_libraries(qivcom_roundtrip PRIVATE qiv_sim ${CMAKE_DL_LIBS})
    target_compile_definitions(qivcom_roundtrip PRIVATE QIVCOM_LIBRARY="$<TARGET_FILE:QIVCOM>")
    add_dependencies(qivcom_roundtrip QIVCOM)
endif()
