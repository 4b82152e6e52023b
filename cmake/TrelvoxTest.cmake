# trelvox_test(<name> LABELS <label...> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable whose cases CTest lists one by one, each carrying
# the labels of its issue area so that an area can be run alone (ctest -L).
include(GoogleTest)
function(trelvox_test name)
    cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES LABELS "${T_LABELS}"
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;TZ=America/Argentina/Buenos_Aires")
endfunction()
