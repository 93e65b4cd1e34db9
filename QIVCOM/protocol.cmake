# The protocol of the communication library: binary module commands,
# parameters and reports, module discovery, motion and 1-Wire records, and
# their exports. Reports are posted to client windows through the ui layer.
target_sources(qivcom_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/core/Binary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/ModuleIds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/Modules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/ModuleTypes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/Motion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/OneWire.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/Packets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/Reports.cpp)
target_link_libraries(qivcom_core PUBLIC qiv_ui)

target_sources(QIVCOM PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/core/ExportsProtocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/ExportsProtocolC.cpp)
# The exports' header names the ui layer's window handle.
target_link_libraries(QIVCOM PUBLIC qiv_ui)

if(TARGET qivcom_tests)
    target_sources(qivcom_tests PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/tests/BinaryCommandsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/ModulesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/MotionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/OneWireTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/ProtocolExportsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/ProtocolUnitsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/ReportsTest.cpp)
    target_link_libraries(qivcom_tests PRIVATE qiv_ui_driver)

    # A client bound to the library by the C++ names of these exports.
    add_executable(qivcom_protocol_client ${CMAKE_CURRENT_LIST_DIR}/tests/ProtocolExportsClient.cpp)
    qiv_warnings(qivcom_protocol_client)
    target_link_libraries(qivcom_protocol_client PRIVATE QIVCOM)
    target_compile_definitions(qivcom_tests PRIVATE
        QIVCOM_PROTOCOL_CLIENT="$<TARGET_FILE:qivcom_protocol_client>")
    add_dependencies(qivcom_tests qivcom_protocol_client)
endif()
