# The files CTest reads for a build, as it reads them: the build's top
# CTestTestfile.cmake, the CTest file of each folder its subdirs() lines
# name, and each script its include() lines name (a GoogleTest program's
# discovery). A test program removed or renamed leaves its old discovery
# script in the build, and a removed folder its CTest file: CTest reads
# neither, and neither is listed.
#   include(ctest_files.cmake)
#   ctest_files(<build folder> <variable>)
function(ctest_files build out)
    set(files "")
    set(reading "${build}/CTestTestfile.cmake")
    while(reading)
        list(POP_FRONT reading file)
        if(NOT EXISTS "${file}")
            continue()
        endif()
        list(APPEND files "${file}")
        get_filename_component(folder "${file}" DIRECTORY)
        file(STRINGS "${file}" lines REGEX "^(subdirs|include)\\(\"[^\"]+\"\\)")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^(subdirs|include)\\(\"([^\"]+)\"\\)$" "\\2" named "${line}")
            if(NOT IS_ABSOLUTE "${named}")
                set(named "${folder}/${named}")
            endif()
            if(line MATCHES "^subdirs")
                list(APPEND reading "${named}/CTestTestfile.cmake")
            else()
                list(APPEND reading "${named}")
            endif()
        endforeach()
    endwhile()
    set(${out} "${files}" PARENT_SCOPE)
endfunction()
