# trelvox_test(<name> LABELS <label> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable whose cases CTest lists one by one, each carrying
# the label of its area so that an area can be run alone (ctest -L).
include(GoogleTest)
# Environment (offscreen Qt, locale, time zone) is pinned by the tests' own
# main (tests/support/test_main.cpp), so that a test run directly behaves as
# under ctest. One label per program: CMake 3.25 loses escaped lists in the
# properties of discovered tests.
function(trelvox_test name)
    cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
    list(LENGTH T_LABELS label_count)
    if(NOT label_count EQUAL 1)
        message(FATAL_ERROR "trelvox_test(${name}): give exactly one label")
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} trelvox_test_main trelvox_test_qt)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES LABELS ${T_LABELS})
endfunction()
