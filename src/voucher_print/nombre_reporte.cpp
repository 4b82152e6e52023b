#include "voucher_print/nombre_reporte.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/report/form_copy.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/puesto_trabajo.h"
#include "platform/utility/safe_file_name.h"
#include "services/clave_comprobante.h"
#include "services/config_store.h"
#include "services/file_services.h"
#include "services/maneja_error.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ModGlobal {

namespace {

std::string campo(adodb::Recordset &rs, const char *nombre)
{
    return Dll_Funciones().ValorCampo(rs[nombre]).toString();
}

// Opens the query; true when it has a row.
bool abre(const std::string &sql, adodb::Recordset &rs)
{
    DB_Dll::shared().AbrirRecordset(sql, rs);
    return rs.state() == adodb::ObjectState::Open && !rs.eof();
}

std::string barra(const std::string &carpeta)
{
    return Dll_Funciones().BarraFinal(carpeta);
}

std::string carpetaPrograma()
{
    return barra(platform::programFolder());
}

// A stored path as a local one, its file name found whatever its case.
std::string local(const std::string &ruta)
{
    const fs::path p(platform::toLocalPath(ruta));
    std::error_code ec;
    if (p.filename().empty() || fs::exists(p, ec))
        return p.string();
    const fs::path carpeta = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    const std::string hallado = platform::findFileNoCase(carpeta.string(), p.filename().string());
    return p.parent_path().empty() ? p.string() : hallado;
}

bool existe(const std::string &ruta)
{
    return ExisteArchivoSinComillas(local(ruta));
}

bool sinBlancos(const std::string &texto)
{
    return rt::Trim(texto).empty();
}

std::string consultaReportes(const std::string &nombre)
{
    return "SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = " + DB_Dll::shared().SQLValue(nombre);
}

bool esCompras(const std::string &codigo)
{
    return rt::SameText(
        DB_Dll::shared().DatosTabla("V_TA_CPTE", codigo, "SISTEMA", "Codigo", rt::Variant(std::int32_t(8))).toString(),
        "Compras");
}

// The cached copy is kept when it has the source's length and time; it is
// replaced when either differs, so that two same-named files of different
// folders never serve each other's copy.
void refrescaCopia(const std::string &origen, const std::string &copia)
{
    std::error_code ec;
    const auto largoOrigen = fs::file_size(origen, ec);
    if (ec)
        return;
    const auto horaOrigen = fs::last_write_time(origen, ec);
    if (ec)
        return;
    std::error_code ecCopia;
    const bool igual = fs::exists(copia, ecCopia) && fs::file_size(copia, ecCopia) == largoOrigen && !ecCopia &&
                       fs::last_write_time(copia, ecCopia) == horaOrigen && !ecCopia;
    if (igual)
        return;
    if (CopiarArchivo(origen, copia))
        fs::last_write_time(copia, horaOrigen, ec);
}

// The cache folder for the temporary folder `temp`, "" when there can be
// none. TEMP may name a folder every user writes into (as /tmp is), where
// another user could have made "QDX_RPT_CACHE" first, filled it with forms of
// his own of the same length and date, or planted it as a link to a folder of
// the user's: so the cache lives in the user's own working folder inside it
// (as the mail exports do), made 0700 and never through a link.
std::string carpetaCache(const std::string &temp)
{
    const std::string cache = barra(platform::ownWorkingFolder(platform::toLocalPath(temp))) + "QDX_RPT_CACHE";
    return platform::makeOwnFolder(cache) ? cache : std::string();
}

// A copy is served only when it is a file of the user's, not a link.
bool copiaPropia(const std::string &copia)
{
    struct stat st = {};
    return ::lstat(copia.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

std::string VerificarArchivoReporte(std::string &Archivo, const std::string &Documento)
{
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    const std::string programa = carpetaPrograma();
    // The document name comes from the voucher's type and letter: it names a
    // form of the program folder, never one elsewhere.
    const std::string formulario = programa + platform::safeFileName(Documento) + ".rpt";

    run([&] {
        if (!Archivo.empty())
            return;
        Archivo = formulario;
        if (existe(Archivo))
            return;
        const long largo = rt::Len(Documento);
        long tipo = 0;
        if (largo == 4 && rt::Mid(Documento, 3, 1) == "-")
            tipo = 2;
        else if (largo == 5 && rt::Mid(Documento, 4, 1) == "-")
            tipo = 3;
        else if (largo == 6 && rt::Mid(Documento, 5, 1) == "-")
            tipo = 4;
        if (tipo > 0) {
            const std::string alternativo = programa + platform::safeFileName(rt::Left(Documento, tipo)) + ".RPT";
            Archivo = existe(alternativo) ? local(alternativo) : std::string();
        } else {
            Archivo = esCompras(Documento) ? programa + "CpteCompras.RPT" : std::string();
        }
        if (Archivo.empty()) {
            const long guion = rt::InStr(Documento, "-");
            const std::string base = guion > 0 ? rt::Left(Documento, guion - 1) : Documento;
            if (esCompras(base))
                Archivo = programa + "CpteCompras.RPT";
        }
    });
    run([&] {
        if (rt::UCase(rt::Right(rt::Trim(Archivo), 4)) != ".RPT")
            Archivo = programa + Archivo + ".rpt";
    });
    run([&] {
        if (existe(Archivo)) {
            Archivo = local(Archivo);
            return;
        }
        ui::dialogs().msgBox("No se encuentra el Archivo " + Archivo + " (" + Documento + ")" +
                                 " por favor verifique la configuracion de Reportes" + "\r\n" +
                                 " Se tomara en su lugar el formulario " + formulario,
                             vb::Critical | vb::OKOnly, "Aviso al Operador");
        Archivo = formulario;
    });

    const char *temp = std::getenv("TEMP");
    const std::string carpetaTemporal = temp ? rt::Trim(temp) : std::string();
    if (carpetaTemporal.empty())
        return Archivo;
    std::string cache;
    run([&] { cache = carpetaCache(carpetaTemporal); });
    if (cache.empty())
        return Archivo;
    std::string copia;
    run([&] {
        const std::string origen = platform::toLocalPath(Archivo);
        copia = barra(cache) + fs::path(origen).filename().string();
        refrescaCopia(origen, copia);
    });
    run([&] {
        if (!copia.empty() && copiaPropia(copia)) {
            // The form may be mended while the print of this copy fails and
            // its box waits: the engine brings the copy up to date at each
            // read, so Retry reads the mended form.
            report::readThroughCopy(copia, [origen = platform::toLocalPath(Archivo), copia] {
                try {
                    refrescaCopia(origen, copia);
                } catch (...) {
                    // As when the copy was made: a failed refresh leaves the copy there was.
                }
            });
            Archivo = copia;
        }
    });
    return Archivo;
}

std::string NombreReporte(const std::string &Documento, const std::string &Puesto, ArchivosCopias *Archivos,
                          const std::string &IdComprobante)
{
    DB_Dll &db = DB_Dll::shared();
    rt::StepRunner run([](const rt::Error &e) { return ManejaError(e, std::string("NombreReporte$")); });
    std::string resultado;

    // 1. An electronic voucher has its row in the electronic vouchers' view.
    const long guion = rt::InStr(Documento, "-");
    const std::string tipo = guion > 0 ? rt::Left(Documento, guion - 1) : std::string();
    const ClaveComprobante comprobante = ClaveComprobante::Leer(tipo, IdComprobante);
    bool electronico = false;
    rt::Variant fecha;
    run([&] {
        adodb::Recordset rs;
        electronico = abre("select * from V_MV_CPTE_ELECTRONICOS WHERE TC=" + db.SQLValue(tipo) +
                               " AND IDCOMPROBANTE=" + db.SQLValue(rt::Trim(IdComprobante)),
                           rs);
        if (electronico)
            fecha = rs["Fecha_CPTE"].value();
        db.CierraRecordset(rs);
    });
    if (!run)
        return resultado;

    // 2. The electronic names "EE.." print with the forms of the plain type.
    std::string nombre = Documento;
    for (const char *ee : {"EEFC-E", "EENC-E", "EEND-E"})
        if (rt::SameText(Documento, ee))
            nombre = rt::Mid(Documento, 3);
    const auto verifica = [&](std::string archivo) { return VerificarArchivoReporte(archivo, nombre); };

    // 3. A blank workstation text looks for this workstation's own definition first.
    std::string primerNombre = nombre;
    run([&] {
        if (sinBlancos(Puesto)) {
            primerNombre = PuestoTrabajo::DeEsteEquipo().Texto() + "|" + nombre;
        }
    });

    // 4. The report definition.
    bool delPuesto = false;
    const auto propias = [&](adodb::Recordset &rs) {
        resultado = verifica(campo(rs, "Archivo"));
        if (Archivos)
            *Archivos = {verifica(campo(rs, "Archivo")), verifica(campo(rs, "Archivo2")),
                         verifica(campo(rs, "Archivo3")), verifica(campo(rs, "Archivo4"))};
    };
    run([&] {
        adodb::Recordset rs;
        if (abre(consultaReportes(rt::Trim(primerNombre)), rs)) {
            propias(rs);
            delPuesto = Archivos != nullptr;
        } else if (abre(consultaReportes(rt::Trim(nombre)), rs)) {
            resultado = verifica(campo(rs, "Archivo"));
            if (Archivos) {
                ArchivosCopias &a = *Archivos;
                a[0] = verifica(campo(rs, "Archivo"));
                for (std::size_t i = 1; i < 4; ++i) {
                    const std::string columna = campo(rs, ("Archivo" + std::to_string(i + 1)).c_str());
                    a[i] = columna.empty() ? a[i - 1] : verifica(columna);
                }
            }
        } else if (rt::SameText(nombre, "LiqOpg") &&
                   abre("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = 'OPG-X' OR NOMBRE = 'PG-X' ", rs)) {
            propias(rs);
        } else {
            resultado = verifica({});
            if (Archivos)
                Archivos->fill(resultado);
        }
        db.CierraRecordset(rs);
    });
    if (!run)
        return resultado;

    // 5. A delivery note with letter R prints with the unit's own form.
    run([&] {
        if (!rt::SameText(rt::Trim(tipo), "RM") || !rt::SameText(comprobante.UltimoCaracter(), "R"))
            return;
        const std::string unidad = rt::Trim(
            db.DatosTabla("V_MV_CPTE", IdComprobante, "UNEGOCIO", "IDCOMPROBANTE", rt::Variant(std::int32_t(8)),
                          " TC='RM' AND IDCOMPROBANTE=" + db.SQLValue(IdComprobante), true)
                .toString());
        if (unidad.empty())
            return;
        adodb::Recordset rs;
        const bool hay = abre("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO=" +
                                  db.SQLValue(Dll_Funciones().NormalizaCodigo(unidad, 4)),
                              rs);
        const std::string ruta = hay ? campo(rs, "ruta_reporte") : std::string();
        db.CierraRecordset(rs);
        if (!sinBlancos(ruta)) {
            if (existe(barra(rt::Trim(ruta)) + "RM-R.rpt") && Archivos)
                Archivos->fill(local(barra(ruta) + "RM-R.rpt"));
            return;
        }
        const std::string general = Cfg("RUTA_FORMULARIOS_EFACTURA");
        if (!sinBlancos(general) && existe(barra(general) + "RM-R.rpt")) {
            resultado = local(barra(general) + "RM-R.rpt");
            if (Archivos)
                Archivos->fill(resultado);
        }
    });
    if (!run)
        return resultado;

    // 6. An electronic voucher prints with the electronic forms, without the
    // QR code when it is older than the QR start date.
    if (!electronico)
        return resultado;
    std::string inicioQR;
    run([&] {
        inicioQR = rt::Trim(Cfg("FechaInicioeFacQR"));
        if (inicioQR.empty())
            inicioQR = "01/03/2021";
    });
    std::string configurada;
    run([&] {
        configurada = rt::Trim(Cfg(rt::UCase(rt::Trim(Dll_Equipo().NombreEquipo())) + "_RUTA_FORMULARIOS_EFACTURA"));
        if (configurada.empty())
            configurada = rt::Trim(Cfg("RUTA_FORMULARIOS_EFACTURA"));
    });
    std::string carpeta;
    run([&] {
        if (sinBlancos(IdComprobante)) {
            carpeta = configurada;
            return;
        }
        adodb::Recordset rs;
        if (abre("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV)=" + db.SQLValue(rt::Trim(comprobante.Sucursal())),
                 rs)) {
            const std::string usa = rt::Trim(campo(rs, "usaefc"));
            const std::string ruta = rt::Trim(campo(rs, "ruta_reporte"));
            carpeta = (usa == "1" || usa == "-1" || rt::SameText(usa, "true")) && !ruta.empty() ? ruta : configurada;
        } else {
            carpeta = delPuesto ? std::string() : configurada;
        }
        db.CierraRecordset(rs);
    });
    run([&] {
        if (carpeta.empty())
            return;
        std::string archivo = barra(carpeta) + platform::safeFileName("e" + nombre) + ".RPT";
        if (rt::CDate(rt::Variant(inicioQR)) > rt::CDate(fecha))
            archivo = rt::Replace(archivo, ".RPT", "_SINQR.RPT", 1, -1, rt::CompareMode::Text);
        resultado = verifica(archivo);
        if (Archivos)
            Archivos->fill(resultado);
    });
    return resultado;
}

} // namespace ModGlobal
