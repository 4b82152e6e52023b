# A voucher id is cut into its point of sale, number and letter, and joined
# back from them, only inside its type (services/clave_comprobante): the
# files that carry a voucher request from the send window and the document
# link to the print rows take the typed id's text or parts and never cut one
# with Mid, Left, Right or substr, nor join parts with "+". Run as
#   cmake -DSRC=<folder> -DFILES=<a;b;...> -P clave_comprobante_cortes.cmake
# Comment lines are not read.

cmake_minimum_required(VERSION 3.25)

if(NOT SRC OR NOT FILES)
    message(FATAL_ERROR "give -DSRC=<folder> and -DFILES=<files under it>")
endif()

# What a cut or a join of an id looks like, each with the name of its fault.
set(spellings
    "a cut with Mid, Left or Right|(^|[^A-Za-z0-9_])(rt::)?(Mid|Left|Right)[ \t]*\\("
    "a cut with substr|\\.substr[ \t]*\\("
    "a join of its parts|(Sucursal|Numero|Letra|Suc|Nro)[A-Za-z]*(\\(\\))?[ \t]*\\+[^+=]"
    "a join of its parts|[^+]\\+[ \t]*[A-Za-z_.>()-]*(Numero|Letra|Nro)[A-Za-z]*")

set(faults "")
set(read 0)
string(REPLACE "," ";" FILES "${FILES}")
foreach(file IN LISTS FILES)
    if(NOT EXISTS "${SRC}/${file}")
        list(APPEND faults "${file}: not found")
        continue()
    endif()
    file(STRINGS "${SRC}/${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        math(EXPR read "${read} + 1")
        if(line MATCHES "^[ \t]*//")
            continue()
        endif()
        foreach(spelling IN LISTS spellings)
            string(FIND "${spelling}" "|" bar)
            string(SUBSTRING "${spelling}" 0 ${bar} fault)
            math(EXPR start "${bar} + 1")
            string(SUBSTRING "${spelling}" ${start} -1 pattern)
            if(line MATCHES "${pattern}")
                string(STRIP "${line}" text)
                string(REPLACE ";" "" text "${text}")
                list(APPEND faults "${file}:${number}: ${fault} of a voucher id outside its type: ${text}")
                break()
            endif()
        endforeach()
    endforeach()
endforeach()

if(read EQUAL 0)
    message(FATAL_ERROR "no line was read under ${SRC}")
endif()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "voucher ids cut or joined outside their type:\n  ${text}")
endif()
message(STATUS "${read} lines read, no voucher id cut or joined outside its type")
