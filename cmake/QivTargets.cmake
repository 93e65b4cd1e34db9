# Shared helpers for the suite's targets: warnings, sanitizers, tests, fuzzers.

if(QIV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QIV_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Our own code builds with every warning shown. The developers' and CI's
# builds (QIV_WERROR) make them errors; a user's build must not fail because
# a newer compiler warns about something new.
# GCC 12 at -O2 reports out-of-bounds copies inside std::vector's own insert
# code that cannot happen; those stay warnings even then.
function(qiv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(NOT QIV_WERROR)
        return()
    endif()
    target_compile_options(${target} PRIVATE -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE
            -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=restrict)
    endif()
endfunction()

# qiv_add_library(name [STATIC|SHARED] SOURCES ... [LIBS ...] [INCLUDES ...])
function(qiv_add_library name)
    cmake_parse_arguments(A "STATIC;SHARED" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
    set(kind STATIC)
    if(A_SHARED)
        set(kind SHARED)
    endif()
    add_library(${name} ${kind} ${A_SOURCES})
    qiv_warnings(${name})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
    target_include_directories(${name} PUBLIC ${A_INCLUDES})
endfunction()

# qiv_add_test(name SOURCES ... [LIBS ...]) builds one GoogleTest executable
# and registers its tests with CTest, labelled by the folder that holds it.
# The fuzz preset keeps the target (folders may add sources to it) but
# neither builds nor registers it.
function(qiv_add_test name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    qiv_warnings(${name})
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(QIV_FUZZ)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    include(GoogleTest)
    # The leak checker skips what system libraries keep for the life of the
    # process, however ctest is started.
    # Listing the tests of a sanitizer build on a busy machine can take
    # longer than the default five seconds.
    # The random-input tests run on their own (qiv_add_monkey_test).
    gtest_discover_tests(${name}
        TEST_FILTER "-*Monkey*"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${folder}" TIMEOUT 300
            ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# qiv_add_monkey_test(tests): the random-input test of a test executable (its
# tests named *Monkey*), one at a time, since the event loop's pauses are what
# it measures and other tests' load would lengthen them.
function(qiv_add_monkey_test tests)
    if(QIV_FUZZ)
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME ${tests}.Monkey COMMAND ${tests} --gtest_filter=*Monkey* WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${tests}.Monkey PROPERTIES LABELS "${folder};monkey" TIMEOUT 600 RUN_SERIAL ON
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
endfunction()

# qiv_needs_display_test(program): the windowed program, started where there
# is no display, says that it needs one and exits non-zero instead of running
# unseen until it is killed.
function(qiv_needs_display_test program)
    if(QIV_FUZZ)
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME ${program}.SaysItNeedsADisplay
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                ASAN_OPTIONS=detect_leaks=0
                sh -c "\"$0\" </dev/null 2>&1; echo \"exit $?\"" $<TARGET_FILE:${program}>
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${program}.SaysItNeedsADisplay PROPERTIES LABELS "${folder}" TIMEOUT 60
        PASS_REGULAR_EXPRESSION "this program needs a display.*exit [1-9]")
endfunction()

# qiv_add_fuzzer(name SOURCES ... [LIBS ...]): a libFuzzer target, built only
# by the fuzz preset.
function(qiv_add_fuzzer name)
    if(NOT QIV_FUZZ)
        return()
    endif()
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    qiv_warnings(${name})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY QIV_FUZZERS ${name})
endfunction()
