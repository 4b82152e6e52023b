# trelvox_test(<name> LABELS <label> SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>])
# One GoogleTest executable whose cases CTest lists one by one, each carrying
# the label of its area so that an area can be run alone (ctest -L).
include(GoogleTest)

# Every test ends within minutes: a test stuck (a server that never greets, a
# window that never shows, a wait without its deadline) fails at its
# TIMEOUT, named by CTest ("***Timeout"), instead of running on until CI's
# own limit. The default holds for every test; one that takes longer gets
# its own TIMEOUT (trelvox_test's TIMEOUT for a program's cases), saying why
# beside it. Every test but rules_once (which has its own) ends within 40 s
# on a machine of eight cores running three tests at a time beside other
# builds (the whole suite in six minutes there); the default leaves several
# times that for a loaded machine of two cores.
set(TRELVOX_TEST_TIMEOUT 300)

# Gives every test of the calling directory that has no TIMEOUT of its own
# the default, once the directory's CMakeLists has been read. trelvox_test
# calls it for its directory; a CMakeLists that adds tests with add_test
# alone calls it itself. The `test_timeouts` test (setup) holds every test
# of the build to having one.
function(trelvox_test_timeouts)
    get_property(deferred DIRECTORY PROPERTY TRELVOX_TIMEOUTS_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY TRELVOX_TIMEOUTS_DEFERRED TRUE)
        cmake_language(DEFER CALL _trelvox_default_timeouts)
    endif()
endfunction()
function(_trelvox_default_timeouts)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} TIMEOUT timeout)
        if(NOT timeout)
            set_tests_properties(${test} PROPERTIES TIMEOUT ${TRELVOX_TEST_TIMEOUT})
        endif()
    endforeach()
endfunction()
# The discovery reads the cases' names through a script of ours that mends
# the names of typed suites (cmake/GoogleTestNames.cmake.in).
set(TRELVOX_GTEST_ADD_TESTS "${_GOOGLETEST_DISCOVER_TESTS_SCRIPT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/GoogleTestNames.cmake.in ${CMAKE_BINARY_DIR}/GoogleTestNames.cmake @ONLY)
set(_GOOGLETEST_DISCOVER_TESTS_SCRIPT ${CMAKE_BINARY_DIR}/GoogleTestNames.cmake)

# Fixtures that several test programs list among their sources. Each is
# compiled once, into a library of its own, with the settings (include
# folders, definitions, options) of the first program that lists it, and
# linked into every program that lists it: compiled per program they were a
# fifth of all the compilations of a cold build.
set(TRELVOX_SHARED_FIXTURES
    tests/accounting/asiento_fixture.cpp tests/controls/bars/entorno_barras.cpp
    tests/controls/lookup/caja_prueba.cpp tests/data/dbdll_fixture.cpp tests/db/demo_fixture.cpp
    tests/forms/entorno_acceso.cpp tests/forms/entorno_formularios.cpp
    tests/forms/ventanas_del_programa.cpp tests/ledger_data/ledger_fixture.cpp
    tests/platform/mail/smtp_fixture.cpp tests/platform/report/output_fixture.cpp
    tests/platform/tsql/dialect_fixture.cpp tests/print_data/print_fixture.cpp tests/print_data/recibo_fixture.cpp
    tests/report_form/acciones_fixture.cpp tests/report_form/filtros_fixture.cpp
    tests/report_form/solicitud_fixture.cpp tests/report_form/ventana_fixture.cpp tests/reports/every_kind.cpp
    tests/reports/ledger_reports_fixture.cpp tests/reports/ledger_runs.cpp tests/sending/envio_fixture.cpp
    tests/sending/sending_fixture.cpp tests/services/audit_fixture.cpp tests/services/config_fixture.cpp
    tests/startup/inicio_fixture.cpp tests/transfer/c_ftp_fixture.cpp tests/transfer/main_ftp_fixture.cpp
    tests/voucher_print/comanderas_cfg.cpp tests/voucher_print/impresion_fixture.cpp
    tests/voucher_print/voucher_db_fixture.cpp)
# Environment (offscreen Qt, locale, time zone) is pinned by the tests' own
# main (tests/support/test_main.cpp), so that a test run directly behaves as
# under ctest. One label per program: CMake 3.25 loses escaped lists in the
# properties of discovered tests.
function(trelvox_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT ${TRELVOX_TEST_TIMEOUT})
    endif()
    trelvox_test_timeouts()
    list(LENGTH T_LABELS label_count)
    if(NOT label_count EQUAL 1)
        message(FATAL_ERROR "trelvox_test(${name}): give exactly one label")
    endif()
    set(sources)
    set(fixtures)
    foreach(source IN LISTS T_SOURCES)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
        if(relative IN_LIST TRELVOX_SHARED_FIXTURES)
            string(MAKE_C_IDENTIFIER ${relative} id)
            set(fixture trelvox_fixture_${id})
            if(NOT TARGET ${fixture})
                add_library(${fixture} STATIC ${path})
                target_include_directories(${fixture} PRIVATE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
                target_compile_definitions(${fixture} PRIVATE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
                target_compile_options(${fixture} PRIVATE $<TARGET_PROPERTY:${name},COMPILE_OPTIONS>)
            endif()
            list(APPEND fixtures ${fixture})
        else()
            list(APPEND sources ${source})
        endif()
    endforeach()
    add_executable(${name} ${sources})
    # One fixture may use another (the ledger's uses the demo's): the group is
    # read until nothing more resolves, whatever the order they were listed in.
    if(fixtures)
        list(JOIN fixtures "," group)
        target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} trelvox_test_main trelvox_test_qt)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # A parameterised case is named by its case name (every instantiation
    # gives a name generator), never by a print of its value: a struct prints
    # as a dump of its bytes, pointers included, and the name would change
    # from run to run.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES LABELS ${T_LABELS} TIMEOUT ${T_TIMEOUT})
    set_property(GLOBAL APPEND PROPERTY TRELVOX_TEST_LABELS ${T_LABELS})
endfunction()
