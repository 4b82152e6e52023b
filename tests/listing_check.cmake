# Each test program's own listing (--gtest_list_tests, as docs/testing.md
# tells to use it) reads as the test names do: no parameter printed as a dump
# of its bytes ("32-byte object <08-A0 ...>", addresses included, different
# on every run). Run as
#   cmake -DBUILD=<build folder> -P listing_check.cmake    (every program CTest discovers)
#   cmake -DPROGRAMS=<program;...> -P listing_check.cmake  (those programs)
# A parameter gets its print from a PrintTo beside its struct
# (tests/support/case_name.h).

cmake_minimum_required(VERSION 3.25)

set(programs "${PROGRAMS}")
if(BUILD)
    include(${CMAKE_CURRENT_LIST_DIR}/ctest_files.cmake)
    ctest_files("${BUILD}" read)
    foreach(file IN LISTS read)
        file(STRINGS "${file}" lines REGEX "TEST_EXECUTABLE \\[==\\[")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE ".*TEST_EXECUTABLE \\[==\\[(.*)\\]==\\].*" "\\1" program "${line}")
            list(APPEND programs "${program}")
        endforeach()
    endforeach()
endif()
if(NOT programs)
    message(FATAL_ERROR "no test program found: give -DBUILD=<build folder> or -DPROGRAMS=<program;...>")
endif()

set(faults "")
set(count 0)
foreach(program IN LISTS programs)
    get_filename_component(name "${program}" NAME)
    if(NOT EXISTS "${program}")
        list(APPEND faults "${name}: not built (${program})")
        continue()
    endif()
    execute_process(COMMAND "${program}" --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(APPEND faults "${name}: --gtest_list_tests ended ${result}: ${errors}")
        continue()
    endif()
    math(EXPR count "${count} + 1")
    string(REGEX MATCHALL "[^\n]*-byte object <[^\n]*" dumps "${listing}")
    list(LENGTH dumps dumped)
    if(dumped GREATER 0)
        list(GET dumps 0 example)
        string(STRIP "${example}" example)
        string(CONCAT fault "${name}: ${dumped} parameter(s) listed as a dump of bytes, as\n"
                            "      ${example}\n"
                            "    give the parameter's struct a PrintTo beside it (tests/support/case_name.h)")
        list(APPEND faults "${fault}")
    endif()
endforeach()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "the test programs' listings are not as their names:\n  ${text}")
endif()
message(STATUS "${count} test programs list every parameter by its text")
