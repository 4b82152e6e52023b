# The layer check (tests/include_order.cmake) judges what the compiler
# opened, read from the build's own dependency record. A source's record
# holds every file its compilation opened, so it judges every header the
# source's folder opens too. A header that no source of its own folder
# includes would go unjudged: it is compiled once more, alone, in a
# one-line unit of its own (<build>/layer_headers/<path>.cpp), so that the
# record holds what it opens. Only those headers: the others are in the
# record already, through their own source.
#
# layer_record_headers(<target> <src folder> [<libraries for the headers'
# own includes>...])
include(${CMAKE_CURRENT_LIST_DIR}/SourceFiles.cmake)

function(layer_record_headers target src)
    # A new header or source changes what needs a wrapper.
    file(GLOB_RECURSE ignored LIST_DIRECTORIES false CONFIGURE_DEPENDS "${src}/*")
    c_family_files("${src}" files HEADERS)
    set(wrappers "")
    foreach(file IN LISTS files)
        get_filename_component(folder "${file}" DIRECTORY)
        get_filename_component(stem "${file}" NAME_WLE)
        get_filename_component(name "${file}" NAME)
        set(own_source FALSE)
        foreach(source_ending IN LISTS C_FAMILY_SOURCE_ENDINGS)
            set(candidate "${src}/${folder}/${stem}.${source_ending}")
            if(EXISTS "${candidate}")
                file(STRINGS "${candidate}" mentions REGEX "${stem}\\.")
                if(mentions)
                    set(own_source TRUE)
                endif()
            endif()
        endforeach()
        if(own_source)
            continue()
        endif()
        set(wrapper "${CMAKE_BINARY_DIR}/layer_headers/${file}.cpp")
        set(text "#include \"${src}/${file}\"\n")
        if(EXISTS "${wrapper}")
            file(READ "${wrapper}" old)
        else()
            set(old "")
        endif()
        # Written only when it changes, so that a new configure does not
        # compile every wrapper again.
        if(NOT old STREQUAL text)
            file(WRITE "${wrapper}" "${text}")
        endif()
        list(APPEND wrappers "${wrapper}")
    endforeach()
    if(NOT wrappers)
        return()
    endif()
    add_library(${target} OBJECT ${wrappers})
    target_include_directories(${target} PRIVATE "${src}")
    if(ARGN)
        target_link_libraries(${target} PRIVATE ${ARGN})
    endif()
endfunction()
