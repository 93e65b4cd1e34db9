# Shared helpers for the suite's targets: warnings, sanitizers, tests, fuzzers.

if(QIV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
# The leak checker skips what system libraries keep for the life of the
# process (scripts/lsan.supp): every program and test of the sanitizer build
# carries the list, so that one run by hand exits as it does under ctest.
if(QIV_SANITIZE)
    file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/lsan.supp qiv_lsan_lines REGEX "^[a-z_]+:")
    list(JOIN qiv_lsan_lines "\\n" QIV_LSAN_SUPPRESSIONS)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.cpp.in ${PROJECT_BINARY_DIR}/lsan_suppressions.cpp @ONLY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/scripts/lsan.supp)
    add_library(qiv_lsan_suppressions OBJECT ${PROJECT_BINARY_DIR}/lsan_suppressions.cpp)
    link_libraries(qiv_lsan_suppressions)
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

# The tests are built where BUILD_TESTING is on (the developers' and CI's
# builds); a user's release build makes the programs, the library and qivsim
# only. The fuzz preset builds its fuzzers alone.
if(BUILD_TESTING AND NOT QIV_FUZZ)
    set(QIV_TESTS ON)
else()
    set(QIV_TESTS OFF)
endif()

# qiv_add_test(name SOURCES ... [LIBS ...]) builds one GoogleTest executable
# and registers its tests with CTest, labelled by the folder that holds it.
# Its main (testing/test_main.cpp) gives the tests a home of their own.
# Without tests there is no such target: what a folder adds to its tests
# goes under if(TARGET name).
function(qiv_add_test name)
    if(NOT QIV_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    qiv_warnings(${name})
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock qiv_test_main)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    include(GoogleTest)
    # Listing the tests of a sanitizer build on a busy machine can take
    # longer than the default five seconds.
    # The random-input tests run on their own (qiv_add_monkey_test).
    gtest_discover_tests(${name}
        TEST_FILTER "-*Monkey*"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${folder}" TIMEOUT 300
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# qiv_add_monkey_test(tests): the random-input test of a test executable (its
# tests named *Monkey*), one at a time, since the event loop's pauses are what
# it measures and other tests' load would lengthen them.
function(qiv_add_monkey_test tests)
    if(NOT QIV_TESTS)
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME ${tests}.Monkey COMMAND ${tests} --gtest_filter=*Monkey* WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${tests}.Monkey PROPERTIES LABELS "${folder};monkey" TIMEOUT 600 RUN_SERIAL ON)
endfunction()

# qiv_needs_display_test(program): the windowed program, started where there
# is no display, says that it needs one and exits non-zero instead of running
# unseen until it is killed. It runs with a home, settings and temporary
# folder of its own, removed afterwards: what it reads and writes on its way
# out (the library's link settings) stays out of the user's.
function(qiv_needs_display_test program)
    if(NOT QIV_TESTS)
        return()
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    add_test(NAME ${program}.SaysItNeedsADisplay
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME --unset=XDG_CACHE_HOME
                --unset=XDG_RUNTIME_DIR ASAN_OPTIONS=detect_leaks=0
                sh -c [=[
                    user=$(mktemp -d) || exit 1
                    HOME=$user QIV_REGISTRY=$user/registry TMPDIR=$user "$0" </dev/null 2>&1
                    echo "exit $?"
                    rm -rf "$user"
                ]=] $<TARGET_FILE:${program}>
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
