# Each rule below is written in one place, its owner, and read from there by
# every other file: a second spelling of it anywhere else in src/ fails the
# check. Run as
#   cmake -DSRC=<src folder> -P rules_once.cmake
# Comment lines are not read. Each rule is one row of four fields split by
# "~": its name, the files that own it (comma-separated, relative to src/),
# the files it is looked for in (a regular expression on the path; "." for
# all, and "!" before it for every file it does not match), and what a copy
# of it looks like.

cmake_minimum_required(VERSION 3.25)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "give -DSRC=<the src folder>")
endif()

set(attachment_files "^(sending/[^/]*|report_form/salida_mail|transfer/[^/]*)\\.(cpp|h)$")
# The send window's fields and its own controls, known by these names
# outside it; its members are defined in its own files alone.
set(window_fields "IdEvento|desdeTablero|nroOt|seEnvio|EnvioManual|pTC|pIDCPTE|pSalir|pSilencioso|pAutomatico")
string(APPEND window_fields "|acciones|PuertoCorreo|txtAttach|txtParaWhatsapp|txtMensajeWhatsapp|ChkAutomatico")
string(APPEND window_fields "|WebBrowser1|LblMailWSapp|frameWhatsapp|cmdEnviarWhatsapp|cmdConsultarContacto")
string(APPEND window_fields "|optMetodoEnvio|lblinfo2|frmEspera|imglogo|PicLogo|temporizadorAviso|lstStatus|cmdSend")
string(APPEND window_fields "|TxtTelefono|TxtCargo|MostrarAntes|ArchivoWeb|archAdjunto")
set(rules
    # The attachment format: the setting, PDF when blank, a PDF printed as the
    # saved report and converted after.
    "the attachment format's setting~sending/formato_adjunto.cpp~.~eMail_formatoadjunto"
    "the attachment format printed as a saved report~sending/formato_adjunto.cpp~.~[Ff]ormato[A-Za-z_]*[^;]*\"RPT\""
    "the attachment format printed as a saved report~sending/formato_adjunto.cpp~.~\"RPT\"[^;]*[Ff]ormato"
    # The export code of a format's name, and no code written as a number.
    "a format's export code~platform/report/export_format.cpp~.~(==|SameText[ \t]*\\([^,;]*,)[ \t]*\"(HTML?|RTF|XLS|RPT)\""
    "an export code written as a number~~.~\"PrintFileType\"[^;]*[(, ]\"?[0-9]+\"?[ \t]*\\)"
    "an export code written as a number~~.~(ExportarArchivo|ConvertirReporte|convertSavedReport|exportDocument)[ \t]*\\([^;]*,[ \t]*[0-9]+[ \t]*\\)"
    # The workstation key "machine|user", joined and cut.
    "the workstation key joined~platform/utility/puesto_trabajo.cpp~.~NombreEquipo[ \t]*\\(\\)[^;]*\"\\|\""
    "the workstation key joined~platform/utility/puesto_trabajo.cpp~.~\"\\|\"[ \t]*\\+[ \t]*([A-Za-z_.]*[Uu]suario[A-Za-z_]*(\\(\\))?|u)([ \t]|\\)|[;]|$)"
    "the workstation key cut~platform/utility/puesto_trabajo.cpp~.~([Pp]uesto|ClaveFila)[^;]*(find|InStr|Split)[ \t]*\\([^;]*['\"]\\|['\"]"
    "the workstation key cut~platform/utility/puesto_trabajo.cpp~.~(find|InStr|Split)[ \t]*\\([^;]*([Pp]uesto|ClaveFila)[^;]*['\"]\\|['\"]"
    # The kinds table's traits: the work table's account statements and the
    # detailed report file.
    "the work table's test of a kind by its name~report_form/tabla_tipos_reporte.cpp,report_form/tabla_tipos_reporte.h~.~\"KV\""
    "the detailed report file's name~report_form/tabla_tipos_reporte.cpp,report_form/textos_seleccion.h~.~([Aa]rchivo|[Nn]ombre)[A-Za-z_.]*[ \t]*\\+?=[^;]*(SufijoDetallado|\"_Detallado\")"
    # The attachment list, cut at and joined with ";" by its own functions.
    "the attachment list cut or joined~sending/mensaje.cpp~${attachment_files}~([Aa]djunt|[Aa]ttach|[Aa]rch|[Ll]ista|[Rr]uta|[Pp]artes)[^;]*((Split|Join)[ \t]*\\([^;]*\"[;]\"|\"[;]\"[ \t]*\\+|\\+[ \t]*\"[;]\"|\"[;][;]\")"
    "the attachment list cut or joined~sending/mensaje.cpp~${attachment_files}~((Split|Join)[ \t]*\\([^;]*\"[;]\"|\"[;]\"[ \t]*\\+|\\+[ \t]*\"[;]\"|\"[;][;]\")[^;]*([Aa]djunt|[Aa]ttach|[Aa]rch|[Ll]ista|[Rr]uta)"
    # The send window's state is its own: a field or control of it named,
    # or a member of it defined, outside its files.
    "a field of the send window named~~!^sending/frm_enviar[^/]*\\.(cpp|h)$~(\\.|->)(${window_fields})([^A-Za-z0-9_(]|$)"
    "a member of the send window defined~~!^sending/frm_enviar[^/]*\\.(cpp|h)$~^[A-Za-z_][^(=]*[ *&:]FrmEnviar::[A-Za-z_~]+[ \t]*\\(")

get_filename_component(SRC "${SRC}" ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/SourceFiles.cmake)
c_family_files("${SRC}" files)
set(faults "")
set(read 0)
foreach(file IN LISTS files)
    file(STRINGS "${SRC}/${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        math(EXPR read "${read} + 1")
        if(line MATCHES "^[ \t]*//")
            continue()
        endif()
        foreach(rule IN LISTS rules)
            string(FIND "${rule}" "~" bar)
            string(SUBSTRING "${rule}" 0 ${bar} name)
            math(EXPR start "${bar} + 1")
            string(SUBSTRING "${rule}" ${start} -1 rest)
            string(FIND "${rest}" "~" bar)
            string(SUBSTRING "${rest}" 0 ${bar} owners)
            math(EXPR start "${bar} + 1")
            string(SUBSTRING "${rest}" ${start} -1 rest)
            string(FIND "${rest}" "~" bar)
            string(SUBSTRING "${rest}" 0 ${bar} scope)
            math(EXPR start "${bar} + 1")
            string(SUBSTRING "${rest}" ${start} -1 pattern)
            string(REPLACE "," ";" owners "${owners}")
            set(outside FALSE)
            if(scope MATCHES "^!")
                string(SUBSTRING "${scope}" 1 -1 scope)
                set(outside TRUE)
            endif()
            set(inside FALSE)
            if(file MATCHES "${scope}")
                set(inside TRUE)
            endif()
            if(file IN_LIST owners OR inside STREQUAL outside)
                continue()
            endif()
            if(line MATCHES "${pattern}")
                string(STRIP "${line}" text)
                string(REPLACE ";" "[;]" text "${text}")
                set(where "")
                if(owners)
                    list(JOIN owners " or " where)
                    set(where " (its place: ${where})")
                endif()
                list(APPEND faults "${file}:${number}: ${name} a second time${where}: ${text}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(read EQUAL 0)
    message(FATAL_ERROR "no line was read under ${SRC}")
endif()
list(REMOVE_DUPLICATES faults)
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "rules written outside their one place:\n  ${text}")
endif()
message(STATUS "${read} lines read, each rule in its one place")
