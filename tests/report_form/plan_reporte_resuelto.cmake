# Once a report request has resolved its variant from the table of report
# files, nothing reads a report file's name again: the phases after it, the
# driver and the e-mail output hold no report-file name (no "RP_..." text, no
# t::Rp... constant), compare or cut none, build none by appending an ending,
# and never join or split a subreport as "name|selection" (forma_larga.cpp
# alone reads and writes that text, for the driver's long form). Run as
#   cmake -DSRC=<src/report_form folder> -P plan_reporte_resuelto.cmake

set(files solicitud_variantes.cpp solicitud_formulas.cpp solicitud_ejecucion.cpp rt_crystal2.cpp
          impresor_destino.cpp salida_mail.cpp)

# name of the rule, then its pattern
set(rules
    "a report file's name written out" "\"[Rr][Pp]_"
    "a report file's name from the texts" "(t|textos)::Rp[A-Z]"
    "a subreport joined or split at |" "'\\|'|\"\\|\""
    "a report name compared or cut"
        "(StrComp|SameText|EstaEnLista|UCase|Right|Left|es|esUno)\\([^;]*(NombreReporte|Archivo|[Nn]ombre[),])"
    "a report name compared" "(NombreReporte|Archivo|[^a-zA-Z]nombre)[^;]*(==|!=)"
    "a report name built by appending" "(NombreReporte|Archivo|[^a-zA-Z]nombre) *\\+= *")

set(found "")
foreach(file IN LISTS files)
    set(path "${SRC}/${file}")
    if(NOT EXISTS "${path}")
        continue()
    endif()
    file(STRINGS "${path}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        # Comments say what a name was; only code counts.
        string(REGEX REPLACE "//.*$" "" code "${line}")
        list(LENGTH rules count)
        math(EXPR last "${count} - 1")
        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET rules ${i} what)
            list(GET rules ${j} pattern)
            if(code MATCHES "${pattern}")
                string(APPEND found "${file}:${number}: ${what}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(found)
    message(FATAL_ERROR "Report-file names read after the plan is resolved:\n${found}")
endif()
