// The voucher's row of images: the electronic-invoice QR code, the tax
// agency's image (by the date the agency changed its name) and the company
// logo, stored as the files' bytes.
#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_file_removal.h"
#include "platform/utility/program_folder.h"
#include "print_data/archivo_campo.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/py_qr.h"
#include "print_data/regla_errores.h"
#include "print_data/valores_fila.h"
#include "services/config_store.h"
#include "services/file_services.h"
#include "services/fmt_numero_fijo.h"
#include "services/reservadas.h"

#include <array>

namespace printdata {
namespace {

// The component failing as a whole: the remaining values and the drawing
// are skipped, the images are still chosen and the row written.
constexpr std::int32_t FalloComponente = -2147467259;

// Removes every hyphen, space and slash, compared in text mode; for example "20-1234 5/6" becomes
// "20123456".
std::string sinSeparadores(const std::string &texto)
{
    std::string out = texto;
    for (const char *c : {"-", " ", "/"})
        out = rt::Replace(out, c, "", 1, -1, rt::CompareMode::Text);
    return out;
}

// Only the codes "1" and "0", after trimming, count as the local currency.
bool esPeso(const std::string &moneda)
{
    const std::string m = rt::Trim(moneda);
    return m == "1" || m == "0";
}

// The day's latest quote of the currency, 1 when that day has none.
rt::Variant cotizacion(const rt::DateTime &fecha, const std::string &moneda)
{
    // Both the outer row and the inner MAX(ID) are limited to the same calendar day, so the row
    // taken is the quote with the highest ID that day.
    const std::string dia = data::sqlDateLiteral(fecha.dateOnly());
    adodb::Recordset rs;
    DB_Dll::shared().AbrirRecordset(
        "SELECT top 1 * FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = " + dia +
            " AND ID = (SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = " + dia + " )",
        rs);
    if (rs.state() != adodb::ObjectState::Open || rs.eof())
        return rt::Variant(std::int32_t(1));
    // The column is MONEDA followed by the trimmed code; for example, code "2" reads MONEDA2. The
    // value goes through Currency and then FmtNumeroFijo with 13 and 6.
    const rt::Variant valor = rs["MONEDA" + rt::Trim(moneda)].value();
    return rt::Variant(FmtNroAS400::FmtNumeroFijo(rt::Variant(rt::CCur(valor)).toString(), 13, 6));
}

// Draws the QR code; the file's name, or "" when it was not drawn.
std::string dibujaQR(const ArmadoComprobante &a, PyQR &componente, const std::string &archivo)
{
    std::string dibujado;
    bool sigue = true;
    // Any other error is ignored and leaves its value as it was; the component failure aborts the
    // remaining steps and clears `sigue`, so nothing is drawn.
    rt::StepRunner run([&](const rt::Error &e) {
        if (e.number() != FalloComponente)
            return vb::Ignore;
        sigue = false;
        return vb::Abort;
    });
    adodb::Recordset &rs = *a.Comprobante;
    // The values in the order GenerarImagen takes them: v[0] is 1, and the others stay default
    // Variants until their step sets them.
    std::array<rt::Variant, 13> v = {rt::Variant(std::int32_t(1))};
    run([&] { v[1] = rt::Format(rt::Variant(rt::CDate(rs["fecha"].value())), "yyyy-mm-dd"); });
    run([&] { v[2] = sinSeparadores(ModGlobal::Cfg("CUIT")); });
    run([&] { v[3] = rt::CLng(rt::Variant(a.Clave.Sucursal())); });
    run([&] { v[4] = std::int32_t(Stuff10::Reservada1(a.TC, rt::Variant(a.Clave.Letra()), rt::Variant(a.FCE))); });
    run([&] { v[5] = rt::CLng(rt::Variant(a.Clave.Numero())); });
    run([&] { v[6] = FmtNroAS400::FmtNumeroFijo(rt::Variant(rt::CCur(rs["Importe"].value())).toString(), 13, 2); });
    const bool peso = esPeso(a.Moneda);
    // Label and quote are set outside the runner: a non-local currency takes "DOL" and the day's
    // quote, and the quote stays 1 if its step fails.
    v[7] = peso ? "PES" : "DOL";
    v[8] = std::int32_t(1);
    if (!peso)
        run([&] { v[8] = cotizacion(rt::CDate(rs["fecha"].value()), a.Moneda); });
    run([&] { v[9] = std::int16_t(Stuff10::Reservada2(rt::Variant(texto(rs, "documentotipo")))); });
    run([&] { v[10] = sinSeparadores(texto(rs, "DOCUMENTONUMERO")); });
    v[11] = "A";
    v[12] = a.CAE;
    // With the component failed, or with no file to draw into, nothing is drawn.
    if (!sigue || archivo.empty())
        return "";
    run([&] {
        dibujado =
            componente.GenerarImagen(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]);
    });
    return dibujado;
}

// "AFIP.PNG" before the date the agency became "ARCA" (a setting, written
// with its default when empty), "ARCA.PNG" from that date on.
std::string imagenAgencia(adodb::Recordset &rs, rt::StepRunner &run)
{
    // A blank change-date setting is stored with its default so later builds read it; the default
    // is used here even if storing it fails.
    std::string cambio = rt::Trim(ModGlobal::Cfg("cfgFechaInicioeFacARCA"));
    if (cambio.empty()) {
        cambio = "01/12/2024";
        run([&] {
            ModGlobal::GrabaDfg("cfgFechaInicioeFacARCA", rt::Variant(cambio), {}, false, "DATOS", true, false);
        });
    }
    std::string nombre = "AFIP.PNG";
    run([&] {
        // Compared as dates; if the voucher's date cannot be read, AFIP.PNG is kept.
        if (rt::CDate(rs["fecha"].value()) >= rt::CDate(rt::Variant(cambio)))
            nombre = "ARCA.PNG";
    });
    // The file is looked up in the program folder, ignoring case.
    return platform::findFileNoCase(platform::programFolder(), nombre);
}

} // namespace

// Every step is passed over on failure, so the row is written with whatever values could be
// formed.
void AgregaImagenesQR(const ArmadoComprobante &a)
{
    rt::StepRunner run = pasaPorAlto();
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset &comprobante = *a.Comprobante;

    PyQR componente;
    std::string archivoQR;
    run([&] { archivoQR = componente.crearArchivo(); });
    const std::string dibujado = dibujaQR(a, componente, archivoQR);

    std::string agencia;
    run([&] { agencia = imagenAgencia(comprobante, run); });
    std::string logo;
    run([&] {
        logo = ModGlobal::RutaAbsoluta(ModGlobal::Cfg("RutaImagenes")) + "logo.jpg";
        if (!ModGlobal::ExisteArchivo(logo))
            logo.clear();
    });

    // The voucher's earlier image row is removed first, so a rebuild does not leave two rows.
    run([&] {
        db.EjecutaConsultaSQL("DELETE AUX_MV_CPTEQR WHERE TC = " + comillas(a.TC) +
                              " AND IDCOMPROBANTE = " + comillas(a.IdComprobante()));
    });
    adodb::Recordset fila;
    run([&] {
        // TOP 0 opens an empty, updatable recordset that serves only to add the new row.
        db.AbrirRecordset("SELECT TOP 0 * FROM AUX_MV_CPTEQR", fila, nullptr, adodb::CursorType::Dynamic,
                          adodb::LockType::Optimistic);
    });
    run([&] { fila.addNew(); });
    run([&] { fila["Usuario"] = rt::Variant(data::loginValues().gPuesto); });
    run([&] { fila["TC"] = rt::Variant(a.TC); });
    run([&] { fila["idcomprobante"] = rt::Variant(a.IdComprobante()); });
    run([&] { fila["muestra_logo"] = rt::Variant(a.PosicionLogo); });
    // The QR and the agency image are stored only when a QR file was drawn; otherwise both fields
    // are written empty.
    if (rt::Trim(dibujado).empty()) {
        run([&] { fila["QR_AFIP"] = rt::Variant(std::string()); });
        run([&] { fila["IMG_AFIP"] = rt::Variant(std::string()); });
    } else {
        run([&] { ModGlobal::ArchivoACampo(fila["QR_AFIP"], dibujado); });
        run([&] { ModGlobal::ArchivoACampoPorBloques(fila["IMG_AFIP"], agencia); });
    }
    // Without a logo file the position is forced to "NO"; with one, the logo is stored unless the
    // position is "NO".
    if (!logo.empty()) {
        run([&] { fila["muestra_logo"] = rt::Variant(a.PosicionLogo); });
        if (rt::Trim(a.PosicionLogo) != "NO")
            run([&] { ModGlobal::ArchivoACampoPorBloques(fila["LOGO_EMPRESA"], logo); });
    } else {
        run([&] { fila["muestra_logo"] = rt::Variant("NO"); });
    }
    run([&] { fila.update(); });
    // Closed outside the runner, so it is closed even when the update failed.
    db.CierraRecordset(fila);

    // The drawn image lives on in the row; its temporary file is not needed.
    platform::removeNamedFile(archivoQR);
}

} // namespace printdata
