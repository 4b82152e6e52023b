# The C and C++ files of a folder as the compiler reads them: by ending,
# whatever its case ("acceso.H" is a header like "acceso.h"). Shared by the
# layer record of the build and the checks of tests/ that read src/.
#
# c_family_files(<folder> <out> [SOURCES|HEADERS]): paths relative to
# <folder>, sorted; both kinds unless one is named.
set(C_FAMILY_SOURCE_ENDINGS c cc cpp cxx c++)
set(C_FAMILY_HEADER_ENDINGS h hh hpp hxx h++ inl ipp tpp txx)

function(c_family_files folder out)
    set(endings ${C_FAMILY_SOURCE_ENDINGS} ${C_FAMILY_HEADER_ENDINGS})
    if(ARGV2 STREQUAL "SOURCES")
        set(endings ${C_FAMILY_SOURCE_ENDINGS})
    elseif(ARGV2 STREQUAL "HEADERS")
        set(endings ${C_FAMILY_HEADER_ENDINGS})
    endif()
    file(GLOB_RECURSE everything LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    set(files "")
    foreach(file IN LISTS everything)
        string(REGEX MATCH "[^./]+$" ending "${file}")
        string(TOLOWER "${ending}" ending)
        if(ending IN_LIST endings)
            list(APPEND files "${file}")
        endif()
    endforeach()
    list(SORT files)
    set(${out} "${files}" PARENT_SCOPE)
endfunction()
