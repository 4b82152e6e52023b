# The README's table of test labels names every label the build declares and
# no other, each linked to a section of docs/testing.md that exists. Run as
#   cmake -DBUILD=<build folder> -DREADME=<README.md> -DTESTING=<docs/testing.md>
#         -P label_table.cmake
#
# The labels are read from what CMake generated for CTest in the build, as
# CTest reads it: the LABELS of each test added directly (CTestTestfile.cmake)
# and those handed to the discovery of each GoogleTest program (the
# *_include.cmake a CTest file includes), so the programs need not be built
# or run.
#
# Each section's "- Programs:" item names every program whose tests carry
# its label (below).
#
# A table row is a line starting "| [<label>](" in the README; each label in
# it is written [<label>](docs/testing.md#<label>), and the row's last cell says
# in at most 80 characters what the labels cover. A label's section of
# docs/testing.md is a "###" heading whose text is the label alone, so its
# anchor is the label itself.

cmake_minimum_required(VERSION 3.25)

foreach(input IN ITEMS BUILD README TESTING)
    if(NOT ${input})
        message(FATAL_ERROR "give -D${input}=...")
    endif()
endforeach()

# The labels the build declares: LABELS "a;b" in a CTest file, and
# TEST_PROPERTIES [==[LABELS;a]==] in a discovery script, of the files CTest
# reads (tests/ctest_files.cmake), not the stale ones beside them.
include(${CMAKE_CURRENT_LIST_DIR}/ctest_files.cmake)
ctest_files("${BUILD}" declaring)
set(declared "")
set(declaration " LABELS \"([^\"]+)\"|TEST_PROPERTIES \\[==\\[LABELS;([^];]+)")
foreach(file IN LISTS declaring)
    file(STRINGS "${file}" lines REGEX "${declaration}")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "${declaration}" found "${line}")
        list(APPEND declared ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES declared)
list(SORT declared)
if(NOT declared)
    message(FATAL_ERROR "no test label found in the build ${BUILD} (is it configured?)")
endif()

# The README's rows and the labels they name.
file(STRINGS "${README}" rows REGEX "^\\| \\[[a-z0-9-]+\\]\\(")
set(faults "")
set(tabled "")
# One fault: its pieces joined into one entry.
macro(fault)
    string(CONCAT fault_text ${ARGN})
    list(APPEND faults "${fault_text}")
endmacro()
foreach(row IN LISTS rows)
    string(REGEX MATCHALL "\\[[^]]*\\]\\([^)]*\\)" links "${row}")
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\[([^]]*)\\]\\((.*)\\)$" "\\1" label "${link}")
        string(REGEX REPLACE "^\\[([^]]*)\\]\\((.*)\\)$" "\\2" target "${link}")
        if(label IN_LIST tabled)
            fault("README.md: the label `${label}` has two rows, keep one")
        endif()
        list(APPEND tabled "${label}")
        if(NOT label IN_LIST declared)
            fault("README.md: the row of `${label}` names a label no test of the build carries, "
                  "remove the row, or give the label to the tests it stands for")
        endif()
        if(NOT target STREQUAL "docs/testing.md#${label}")
            fault("README.md: the label `${label}` links to ${target}, link it to docs/testing.md#${label}")
        endif()
    endforeach()
    string(REGEX REPLACE "^.*\\| *([^|]*[^| ]) *\\|$" "\\1" covers "${row}")
    string(LENGTH "${covers}" length)
    if(length GREATER 80)
        list(GET links 0 first)
        fault("README.md: the row of ${first} says what it covers in ${length} characters, "
              "keep it to 80 and put the rest in docs/testing.md")
    endif()
endforeach()
foreach(label IN LISTS declared)
    if(NOT label IN_LIST tabled)
        fault("README.md: the label `${label}` has no row in the table of labels, add the row\n"
              "    | [${label}](docs/testing.md#${label}) | <what it covers, in at most 80 characters> |")
    endif()
endforeach()

# The sections of docs/testing.md: a label's is the one "###" heading it
# has; the other headings are of a level above.
file(STRINGS "${TESTING}" headings REGEX "^### ")
set(sections "")
foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^### +`?([^`]*)`? *$" "\\1" text "${heading}")
    if(text IN_LIST sections)
        fault("docs/testing.md: the label `${text}` has two sections, keep one")
    elseif(NOT text IN_LIST declared)
        fault("docs/testing.md: the section \"### ${text}\" names a label no test of the build carries, "
              "remove it, or make it a heading of another level")
    endif()
    list(APPEND sections "${text}")
endforeach()
foreach(label IN LISTS declared)
    if(NOT label IN_LIST sections)
        fault("docs/testing.md: the label `${label}` has no section, add a heading \"### ${label}\" "
              "with what it exercises, its servers and fixtures, its seeds and when it skips")
    endif()
endforeach()

# The programs of each label, named in its section: every GoogleTest program
# whose tests CTest discovers (TEST_EXECUTABLE in a discovery script, with
# the labels handed to it) and every program of the build a test runs
# directly (add_test's command in the build folder, with its test's LABELS),
# each written `<program>` in the "- Programs:" item of the section of every
# label it runs under.
file(READ "${TESTING}" testing_text)
# The build folder as a regular expression: its characters taken as they stand.
get_filename_component(build_folder "${BUILD}" ABSOLUTE)
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" build_pattern "${build_folder}")
set(programs "")
foreach(file IN LISTS declaring)
    file(READ "${file}" text)
    if(text MATCHES "TEST_EXECUTABLE \\[==\\[([^]]+)\\]==\\]")
        get_filename_component(program "${CMAKE_MATCH_1}" NAME)
        if(text MATCHES "TEST_PROPERTIES \\[==\\[LABELS;([^];]+)")
            list(APPEND programs "${program}|${CMAKE_MATCH_1}")
        endif()
    endif()
    # add_test([=[name]=] "<build>/tests/x_test" ...) then its LABELS "a;b".
    string(REGEX MATCHALL "add_test\\(\\[=\\[[^]]+\\]=\\] \"${build_pattern}/[^\"]+\"" direct "${text}")
    foreach(call IN LISTS direct)
        string(REGEX REPLACE "^add_test\\(\\[=\\[([^]]+)\\]=\\] \"([^\"]+)\"$" "\\1" name "${call}")
        string(REGEX REPLACE "^add_test\\(\\[=\\[([^]]+)\\]=\\] \"([^\"]+)\"$" "\\2" path "${call}")
        get_filename_component(program "${path}" NAME)
        string(FIND "${text}" "set_tests_properties([=[${name}]=] PROPERTIES" at)
        if(at LESS 0)
            continue()
        endif()
        string(SUBSTRING "${text}" ${at} -1 properties)
        if(properties MATCHES "^[^\n]* LABELS \"([^\"]+)\"")
            string(REPLACE ";" "," labels "${CMAKE_MATCH_1}")
            list(APPEND programs "${program}|${labels}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES programs)
foreach(entry IN LISTS programs)
    string(REGEX REPLACE "^([^|]+)\\|(.*)$" "\\1" program "${entry}")
    string(REGEX REPLACE "^([^|]+)\\|(.*)$" "\\2" labels "${entry}")
    string(REPLACE "," ";" labels "${labels}")
    foreach(label IN LISTS labels)
        # The section: from its heading to the next heading of any level.
        set(at -1)
        foreach(heading IN ITEMS "\n### ${label}\n" "\n### `${label}`\n")
            if(at LESS 0)
                string(FIND "${testing_text}" "${heading}" at)
                string(LENGTH "${heading}" skip)
            endif()
        endforeach()
        if(at LESS 0)
            continue() # no section at all: named above
        endif()
        math(EXPR at "${at} + ${skip}")
        string(SUBSTRING "${testing_text}" ${at} -1 section)
        string(FIND "${section}" "\n#" end)
        if(end GREATER_EQUAL 0)
            string(SUBSTRING "${section}" 0 ${end} section)
        endif()
        # Its list of programs: the item "- Programs:" up to the next item.
        string(FIND "${section}" "\n- Programs:" list_at)
        set(list "")
        if(list_at GREATER_EQUAL 0)
            math(EXPR list_at "${list_at} + 1")
            string(SUBSTRING "${section}" ${list_at} -1 list)
            string(FIND "${list}" "\n- " list_end)
            if(list_end GREATER_EQUAL 0)
                string(SUBSTRING "${list}" 0 ${list_end} list)
            endif()
        endif()
        string(FIND "${list}" "`${program}`" named)
        if(named LESS 0)
            fault("docs/testing.md: the program `${program}` runs tests of the label `${label}` but its section "
                  "does not name it, add it to the section's \"- Programs:\" line")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "the table of test labels is not the build's:\n  ${text}")
endif()
list(LENGTH declared count)
list(LENGTH programs program_count)
message(STATUS "${count} labels, each with its row in the README and its section in docs/testing.md; "
               "${program_count} programs, each in its label's list of programs")
