#include "sending/email_aux.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/report/export_format.h"
#include "platform/report/exporters.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/env_temp_folder.h"
#include "platform/utility/named_file_removal.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"
#include "services/file_services.h"

#include <cerrno>
#include <ctime>
#include <initializer_list>
#include <sstream>

namespace eMailAux {

std::string gArchivoEstilos;

namespace {

// Path/File access error.
constexpr std::int32_t ErrorAccesoRuta = 75;
// How many sendings of one second get a folder of their own; past that the
// folder cannot be had, rather than shared.
constexpr int SalidasPorSegundo = 1000;

std::string horaMinutoSegundo()
{
    const std::time_t ahora = std::time(nullptr);
    std::tm partes{};
    localtime_r(&ahora, &partes);
    char texto[8];
    std::strftime(texto, sizeof texto, "%H%M%S", &partes);
    return texto;
}

// The first step of both conversions: false (after the box) when no file
// answers to the path.
bool reporteExiste(const std::string &ArchivoReporte)
{
    if (ModGlobal::ExisteArchivoSinComillas(ArchivoReporte))
        return true;
    ui::dialogs().msgBox("No se encontró el Reporte: \r\n" + ArchivoReporte, vb::Information, "Aviso al Operador!!!");
    return false;
}

void convertir(const std::string &ArchivoReporte, const std::string &ArchivoDestino, long Formato,
               const rt::StepRunner::Handler &handler, report::ExportAccess acceso)
{
    if (!reporteExiste(ArchivoReporte))
        return;
    rt::StepRunner run(handler);
    run([&] { report::convertSavedReport(platform::toLocalPath(ArchivoReporte), ArchivoDestino, Formato, acceso); });
}

const char *const kEstilosIniciales[] = {
    "/* Control de Diferencias: style sheet */",
    "/* Define colores, fuentes y atributos de estilo  */",
    "/* Background de página */",
    "body { background-color: #FFFFFF }",
    "/* Colores de los enlaces */",
    "A:active { COLOR: red; text-decoration: none}",
    "A:link { COLOR: black; text-decoration: none }",
    "A:visited { COLOR: black; text-decoration: none }",
    "A {COLOR: black; text-decoration: none }",
    "/* Colores generales */",
    ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
    ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
    "/* Colores de tabla */",
    ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }",
    ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
    ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
    ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
    ".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
};

const char *const kEstilosFinales[] = {
    ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowColor { background: #FFFFFF; }",
    ".RowHeader { background: #EEEEFF;}",
    ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
    ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    "/* Barra de navegación */",
    ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
    ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
};

void escribirLineas(std::ostream &archivo, const auto &lineas)
{
    for (const char *linea : lineas)
        archivo << linea << "\r\n";
}

// The classifications' row styles, in the order the query returns them.
void escribirClasificaciones(std::ostream &archivo)
{
    const Dll_Funciones funciones;
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    db.AbrirRecordset("select * from ta_clasificaciones", rs);
    struct Cierre
    {
        DB_Dll &db;
        adodb::Recordset &rs;
        ~Cierre() { db.CierraRecordset(rs); }
    } cierre{db, rs};
    if (rs.state() != adodb::ObjectState::Open)
        return;
    while (!rs.eof()) {
        const std::string color = rt::Trim(funciones.ValorCampo(rs["Color"].value()).toString());
        if (!color.empty()) {
            const std::string codigo = rt::Trim(funciones.ValorCampo(rs["codigo"].value()).toString());
            // The whole line first: a colour that is no number writes nothing of it.
            const std::string linea = ".TableRowClasificacion" + codigo + "{ background: " + ColorHex(color) +
                                      "; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n";
            archivo << linea;
        }
        rs.moveNext();
    }
}

} // namespace

CarpetaEnvio CarpetaEnvio::Armar()
{
    const rt::RegionalSettings &regional = rt::regional();
    CarpetaEnvio c;
    c.fecha_ = rt::Replace(rt::formatDate(rt::Date(), regional.shortDate), "/", "-");
    c.hora_ = rt::Replace(rt::formatDate(rt::Time(), regional.longTime), ":", ".");
    c.situar();
    return c;
}

void CarpetaEnvio::situar()
{
    base_ = platform::envTemporaryFolder();
    ruta_ = base_ + "E-MAILS/ENVIOS/" + fecha_ + "/" + hora_ + "/";
}

void CarpetaEnvio::Crear()
{
    propia_ = false;
    const auto noCreada = [](const std::string &carpeta, int error) {
        return rt::Error(ErrorAccesoRuta,
                         "No se pudo crear la carpeta de envío \"" + platform::shownFolder(carpeta) +
                             "\": " + platform::folderNotMadeReason(error) + ". Corríjalo y vuelva a intentarlo.",
                         "trelvox");
    };
    // The user's own folder inside a shared temporary folder may be had only
    // now (it could not be made on a full volume, mended since): the date
    // and time stay as built.
    situar();
    // A folder whose path cannot hold the report's file is named, not
    // taken for a full disk.
    platform::checkTemporaryFolder(base_);
    // Each level is the user's own: a folder of that name made by somebody
    // else (or a link) would let him read and replace the report before it
    // is sent.
    std::string carpeta = base_;
    for (const std::string &nivel : {std::string("E-MAILS"), std::string("ENVIOS"), fecha_}) {
        carpeta += nivel + "/";
        if (!platform::makeOwnFolder(carpeta))
            throw noCreada(carpeta, errno);
    }
    // The time's folder is this sending's alone: another sending in the same
    // second (this program's, or another workstation's of the same user with
    // the same temporary folder) writes files of the same names, and would
    // send its documents in this one's mail. So it is made new, never taken
    // as found: when that second's folder is there, the next free "_<n>".
    for (int n = 1; n <= SalidasPorSegundo; ++n) {
        const std::string propia = carpeta + hora_ + (n == 1 ? std::string() : "_" + std::to_string(n)) + "/";
        if (platform::makeNewOwnFolder(propia)) {
            ruta_ = propia;
            propia_ = true;
            return;
        }
        if (errno != EEXIST) {
            const int error = errno;
            ruta_ = propia;
            throw noCreada(propia, error);
        }
    }
    throw noCreada(carpeta + hora_ + "_" + std::to_string(SalidasPorSegundo) + "/", EEXIST);
}

std::string CarpetaEnvio::Nueva()
{
    CarpetaEnvio c = Armar();
    c.Crear();
    return c.Ruta();
}

std::string NombreArchivoEnvio()
{
    return horaMinutoSegundo();
}

long TipoExportacion(const std::string &Formato)
{
    return report::exportCodeOfFormat(Formato);
}

std::string NombreArchivoTemporal(const std::string &Prefijo, std::string &Extension)
{
    if (Extension.empty() || Extension.front() != '.')
        Extension = "." + Extension;

    const std::string carpeta = platform::envTemporaryFolder();
    platform::checkTemporaryFolder(carpeta);
    const std::string nombre = (Prefijo.empty() ? horaMinutoSegundo() : Prefijo) + Extension;
    const std::string ruta = carpeta + nombre;
    platform::removeNamedFile(ruta);
    return ruta;
}

std::string NombreArchivoTemporal(const std::string &Prefijo, const std::string &Extension)
{
    std::string extension = Extension;
    return NombreArchivoTemporal(Prefijo, extension);
}

void ConvertirReporte(const std::string &ArchivoReporte, const std::string &ArchivoDestino, long Formato)
{
    // The conversion is a working file of the temporary folder: the user's alone.
    convertir(
        ArchivoReporte, ArchivoDestino, Formato, [](const rt::Error &) { return vb::Ignore; },
        report::ExportAccess::OwnerOnly);
}

void ExportarArchivo(const std::string &ArchivoReporte, const std::string &ArchivoDestino, long Formato)
{
    convertir(
        ArchivoReporte, ArchivoDestino, Formato,
        [](const rt::Error &e) {
            return ui::dialogs().msgBox("Ha ocurrido el siguiente error al intentar exportar el Archivo " +
                                            std::to_string(e.number()) + " " + e.description(),
                                        vb::Question | vb::AbortRetryIgnore, "ExportarArchivo");
        },
        report::ExportAccess::AsUmask);
}

std::string TextoAHtml(std::string &Texto)
{
    Texto = rt::Replace(Texto, "\r", "<BR>");
    return "<HTML><BODY>" + Texto + "</BODY></HTML>";
}

std::string ColorHex(const std::string &Color)
{
    const std::string hex = rt::Right("00000" + rt::Hex(rt::Variant(Color)), 6);
    return "#" + hex.substr(4, 2) + hex.substr(2, 2) + hex.substr(0, 2);
}

void EstilosHTML(const std::string &Carpeta)
{
    const std::string carpeta = Dll_Funciones().BarraFinal(platform::toLocalPath(Carpeta));
    std::ostringstream hoja;
    try {
        escribirLineas(hoja, kEstilosIniciales);
        escribirClasificaciones(hoja);
        escribirLineas(hoja, kEstilosFinales);
    } catch (const std::exception &) {
        // A colour that is no number ends the sheet where it stands, silently.
    }
    // Written in the user's own folder, never through a link; a name that
    // cannot take the sheet (a folder of that name) gives way to one of its own.
    gArchivoEstilos = carpeta + "Style_CtrlDIFF.css";
    if (platform::writeOwnFile(gArchivoEstilos, hoja.str()))
        return;
    gArchivoEstilos = carpeta + "Style_CtrlDIFF_" + rt::Format(rt::Variant(rt::Now()), "yyyymmdd_hhnnss") + ".css";
    platform::writeOwnFile(gArchivoEstilos, hoja.str());
}

} // namespace eMailAux
