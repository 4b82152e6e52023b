# Every #include in src/ runs down or within its own folder, never up or
# sideways: a folder may include only folders of a lower layer. Run as
#   cmake -DSRC=<src folder> [-DREADME=<README.md>] -P include_order.cmake
# A folder missing from the layers below fails the check, so that a new one
# gets its place on purpose. An include is judged by the file it reaches, as
# the compiler finds it, whatever its spelling: "a/b.h" or <a/b.h> from src/,
# "../a/b.h" or "b.h" from the including file's own folder; and every C or
# C++ source counts, whatever its ending.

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
set(endings h hh hpp hxx h++ inl ipp tpp txx c cc cpp cxx c++)
set(patterns "")
foreach(ending IN LISTS endings)
    list(APPEND patterns "${SRC}/*.${ending}")
endforeach()
file(GLOB_RECURSE files RELATIVE "${SRC}" ${patterns})
set(faults "")
set(checked 0)
foreach(file IN LISTS files)
    folder_of("${file}" from)
    if(NOT DEFINED rank_of_${from})
        list(APPEND faults "${file}: the folder ${from} has no layer")
        continue()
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
        folder_of("${included}" to)
        math(EXPR checked "${checked} + 1")
        if(to STREQUAL from)
            continue()
        endif()
        set(spelling "")
        if(NOT written STREQUAL "\"${included}\"")
            set(spelling " (written ${written})")
        endif()
        if(NOT DEFINED rank_of_${to})
            list(APPEND faults "${file}: includes ${included}${spelling}, whose folder ${to} has no layer")
        elseif(NOT rank_of_${to} LESS rank_of_${from})
            list(APPEND faults
                 "${file}: ${from} includes ${included} of ${to}, which is not below it${spelling}")
        endif()
    endforeach()
endforeach()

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
message(STATUS "${checked} includes checked, all running down")
