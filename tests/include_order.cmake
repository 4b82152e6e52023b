# Every #include in src/ runs down or within its own folder, never up or
# sideways: a folder may include only folders of a lower layer. Run as
#   cmake -DSRC=<src folder> [-DBUILD=<build folder>] [-DREADME=<README.md>]
#         -P include_order.cmake
# A folder missing from the layers below fails the check, so that a new one
# gets its place on purpose.
#
# With a build, the check judges what the compiler opened: the build's own
# dependency record (Ninja's log, read with `ninja -t deps`, or the depfiles
# a Makefile build leaves beside its objects) lists every file each
# compilation opened, however the include was spelt: through a macro, a
# symlinked folder, a comment or a line continuation inside the directive, a
# digraph, a header of any ending. Each source is held to its folder's layer
# for everything it opened; a header that no source of its own folder opens
# is compiled alone by the build for this (cmake/LayerRecord.cmake).
#
# Without a build, or for a file the record does not cover, the check falls
# back to reading the include text, and says so: the text is judged by the
# file it reaches ("a/b.h" or <a/b.h> from src/, "../a/b.h" or "b.h" from
# the including file's own folder), but the spellings above pass it unseen.

cmake_minimum_required(VERSION 3.25)

# Layers, lowest first. Folders on one line are one layer: they may not
# include each other. They are separated by blanks, not by ";", which CMake
# would flatten into layers of their own.
set(layers
    "platform/errors"
    "platform/runtime"
    "platform/tsql"
    "platform/ui"
    "platform/qr"
    "platform/utility"
    "platform/http"
    "platform/mail platform/ftp platform/serial"
    "platform/adodb"
    "platform/report"
    "data"
    "services"
    "lookup_lists"
    "startup ledger_data"
    "voucher_print"
    "forms"
    "controls/bars controls/lookup accounting json print_data"
    "sending"
    "transfer"
    "report_form"
    "app")

set(rank 0)
foreach(layer IN LISTS layers)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_of_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

# A folder named in the layers with a slash ("platform/adodb",
# "controls/bars") splits its parent: each subfolder of the parent is a
# folder of its own.
set(split_parents "")
foreach(layer IN LISTS layers)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        if(folder MATCHES "^([^/]+)/")
            list(APPEND split_parents "${CMAKE_MATCH_1}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES split_parents)

# "platform/adodb/sqlite/x.h" and "platform/adodb/x.cpp" belong to
# "platform/adodb", "controls/bars/x.h" to "controls/bars"; "data/x.h" to "data".
function(folder_of path out)
    string(REGEX MATCH "^[^/]+" top "${path}")
    if(top IN_LIST split_parents)
        string(REGEX MATCH "^${top}/[^/]+" top "${path}")
    endif()
    set(${out} "${top}" PARENT_SCOPE)
endfunction()

# The file of src/ that an include reaches, relative to src/, or "" when it
# reaches none (a library's header). Quotes look in the including file's own
# folder first, then in src/; angle brackets in src/ alone.
function(reached_file file delimiter name out)
    set(candidates "")
    if(delimiter STREQUAL "\"")
        get_filename_component(own_folder "${SRC}/${file}" DIRECTORY)
        list(APPEND candidates "${own_folder}/${name}")
    endif()
    list(APPEND candidates "${SRC}/${name}")
    foreach(candidate IN LISTS candidates)
        get_filename_component(candidate "${candidate}" ABSOLUTE)
        if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
            file(RELATIVE_PATH relative "${SRC}" "${candidate}")
            if(NOT relative MATCHES "^\\.\\./")
                set(${out} "${relative}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "give -DSRC=<the src folder>")
endif()

get_filename_component(SRC "${SRC}" ABSOLUTE)
get_filename_component(src_real "${SRC}" REALPATH)

# Every C or C++ file of src/, whatever its ending and its case: the
# compiler reads "acceso.H" as a header like any other.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/SourceFiles.cmake)
c_family_files("${SRC}" files)

set(faults "")
set(checked 0)
foreach(file IN LISTS files)
    folder_of("${file}" from)
    if(NOT DEFINED rank_of_${from})
        list(APPEND faults "${file}: the folder ${from} has no layer")
    endif()
endforeach()

# One edge: the file ${edge_file} of folder ${edge_from} reaching
# ${edge_to_file}; ${edge_how} tells how it was found.
macro(judge_edge edge_file edge_from edge_to_file edge_how)
    folder_of("${edge_to_file}" edge_to)
    math(EXPR checked "${checked} + 1")
    if(NOT "${edge_to}" STREQUAL "${edge_from}" AND DEFINED rank_of_${edge_from})
        if(NOT DEFINED rank_of_${edge_to})
            list(APPEND faults "${edge_file}: includes ${edge_to_file}${edge_how}, whose folder ${edge_to} has no layer")
        elseif(NOT rank_of_${edge_to} LESS rank_of_${edge_from})
            list(APPEND faults
                 "${edge_file}: ${edge_from} includes ${edge_to_file} of ${edge_to}, which is not below it${edge_how}")
        endif()
    endif()
endmacro()

# A path of the record (relative to the build folder, or absolute, perhaps
# through a symlink) as a file of src/ relative to it, or "" for a file
# outside src/ (a library's header, a generated file).
function(file_of_src path out)
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${BUILD}")
    get_filename_component(path "${path}" REALPATH)
    string(LENGTH "${src_real}/" prefix)
    string(SUBSTRING "${path}" 0 ${prefix} head)
    if(head STREQUAL "${src_real}/" AND EXISTS "${path}")
        string(SUBSTRING "${path}" ${prefix} -1 relative)
        set(${out} "${relative}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# The record as lines: a compiled unit's object ("<object>: ..."), then the
# files it opened, the unit's own source first, four spaces before each.
# Read from Ninja's log, or from the depfiles a Makefile build keeps.
function(read_record out)
    set(lines "")
    if(EXISTS "${BUILD}/build.ninja")
        find_program(ninja_program NAMES ninja ninja-build REQUIRED)
        execute_process(COMMAND "${ninja_program}" -C "${BUILD}" -t deps
                        OUTPUT_FILE "${BUILD}/layer_record.txt" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "could not read the build's dependency record in ${BUILD}")
        endif()
        # Only the object lines and the files that may be of src/: the
        # system's own headers are most of the record and never of src/.
        file(STRINGS "${BUILD}/layer_record.txt" lines REGEX "^[^ ]|^    [^/]|^    /[^u]|^    /u[^s]")
    else()
        file(GLOB_RECURSE depfiles "${BUILD}/*.d")
        foreach(depfile IN LISTS depfiles)
            file(READ "${depfile}" text)
            string(REGEX REPLACE "\\\\\n" " " text "${text}")
            string(REGEX REPLACE "^[^:]*: *" "" text "${text}")
            string(REGEX REPLACE "\n.*" "" text "${text}")
            string(REGEX REPLACE "[ \t]+" ";" names "${text}")
            list(APPEND lines "${depfile}:")
            foreach(name IN LISTS names)
                if(NOT name STREQUAL "")
                    list(APPEND lines "    ${name}")
                endif()
            endforeach()
        endforeach()
    endif()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Files of src/ the record judges: every source it compiled, and every file
# a unit of the file's own folder opened (that unit's record holds all the
# file opens, judged against the same folder).
set(covered "")
set(units 0)
if(BUILD)
    get_filename_component(BUILD "${BUILD}" ABSOLUTE)
    get_filename_component(wrappers_real "${BUILD}/layer_headers" REALPATH)
    read_record(record)
    set(unit "")
    set(expect_source FALSE)
    foreach(line IN LISTS record)
        if(NOT line MATCHES "^    (.*)$")
            set(unit "")
            set(expect_source TRUE)
            continue()
        endif()
        set(path "${CMAKE_MATCH_1}")
        if(expect_source)
            set(expect_source FALSE)
            # A header compiled alone stands for itself.
            get_filename_component(real "${path}" ABSOLUTE BASE_DIR "${BUILD}")
            get_filename_component(real "${real}" REALPATH)
            string(LENGTH "${wrappers_real}/" prefix)
            string(SUBSTRING "${real}" 0 ${prefix} head)
            if(head STREQUAL "${wrappers_real}/")
                string(SUBSTRING "${real}" ${prefix} -1 unit)
                string(REGEX REPLACE "\\.cpp$" "" unit "${unit}")
                if(NOT EXISTS "${SRC}/${unit}")
                    set(unit "")
                endif()
            else()
                file_of_src("${path}" unit)
            endif()
            if(unit)
                folder_of("${unit}" unit_folder)
                list(APPEND covered "${unit}")
                math(EXPR units "${units} + 1")
            endif()
            continue()
        endif()
        if(NOT unit)
            continue()
        endif()
        file_of_src("${path}" opened)
        if(NOT opened OR opened STREQUAL unit)
            continue()
        endif()
        folder_of("${opened}" to)
        if(to STREQUAL unit_folder)
            list(APPEND covered "${opened}")
        endif()
        judge_edge("${unit}" "${unit_folder}" "${opened}" " (opened compiling it, by the build's record)")
    endforeach()
    if(units EQUAL 0)
        message(WARNING "the build in ${BUILD} holds no dependency record of src/ yet (is it built?): "
                        "every include is judged by its text alone")
    endif()
    list(REMOVE_DUPLICATES covered)
endif()

# The text check, for every file the record does not judge.
set(by_text "")
foreach(file IN LISTS files)
    if(file IN_LIST covered)
        continue()
    endif()
    folder_of("${file}" from)
    if(NOT DEFINED rank_of_${from})
        continue()
    endif()
    list(APPEND by_text "${file}")
    set(note "")
    if(BUILD)
        set(note ", judged by its text: the build holds no record of it")
    endif()
    file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*(\"([^\"]+)\"|<([^>]+)>)")
            continue()
        endif()
        set(written "${CMAKE_MATCH_1}")
        if("${CMAKE_MATCH_2}" STREQUAL "")
            reached_file("${file}" "<" "${CMAKE_MATCH_3}" included)
        else()
            reached_file("${file}" "\"" "${CMAKE_MATCH_2}" included)
        endif()
        if(NOT included)
            continue()
        endif()
        set(spelling "")
        if(NOT written STREQUAL "\"${included}\"" OR note)
            set(spelling " (written ${written}${note})")
        endif()
        judge_edge("${file}" "${from}" "${included}" "${spelling}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES faults)
# In the order of the files, whichever order the record lists its units in.
list(SORT faults)

# The README's layout table draws the same layers: one row a layer, lowest
# first, each naming the folders of that layer.
if(README)
    file(STRINGS "${README}" rows REGEX "^\\| `src/")
    set(drawn "")
    foreach(row IN LISTS rows)
        string(REGEX MATCHALL "`src/[^`]*`" names "${row}")
        set(row_folders "")
        foreach(name IN LISTS names)
            string(REGEX REPLACE "^`src/(.*[^/])/?`$" "\\1" path "${name}")
            folder_of("${path}" folder)
            list(APPEND row_folders "${folder}")
        endforeach()
        list(REMOVE_DUPLICATES row_folders)
        list(JOIN row_folders " " row_text)
        list(APPEND drawn "${row_text}")
    endforeach()
    if(NOT drawn STREQUAL layers)
        list(JOIN drawn "\n  " drawn_text)
        list(JOIN layers "\n  " layers_text)
        list(APPEND faults "the README's layout table draws the layers\n  ${drawn_text}\nwhere the check has\n  ${layers_text}")
    endif()
endif()

if(checked EQUAL 0)
    message(FATAL_ERROR "no include of src/ was found under ${SRC}")
endif()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes that do not run down:\n  ${text}")
endif()
list(LENGTH by_text text_count)
if(NOT BUILD)
    message(STATUS "${checked} includes checked by their text alone (no build given), all running down; "
                   "an include through a macro, a symlinked folder, a comment or continuation inside the "
                   "directive or a digraph is seen only with -DBUILD=<build folder>")
elseif(text_count GREATER 0)
    list(JOIN by_text "\n  " text)
    message(STATUS "${checked} includes checked, all running down; ${units} compiled units read from the "
                   "build's record; judged by their text alone, as the build holds no record of them:\n  ${text}")
else()
    message(STATUS "${checked} includes checked from the build's record of ${units} compiled units, all running down")
endif()
