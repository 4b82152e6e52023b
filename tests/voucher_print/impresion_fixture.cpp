/*
 * Prepares each voucher print test. It fills the login values, resets the shared DestinoImpresion,
 * and installs a two-printer list and a data connector over the test database's connection. It
 * then installs the real report engine and wraps the engine's print function in a recorder that
 * copies every call into llamadas_. TearDown puts the previous print function and the defaults
 * back. The helpers write report definitions, TA_REPORTES rows, AUX_MV_CPTE work rows and print
 * configuration rows through SQL built from strings, and read back what the engine rendered.
 */
#include "impresion_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/report/data_connector.h"
#include "platform/runtime/strings.h"
#include "platform/utility/program_folder.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/impresor_destino.h"
#include "services/maneja_error.h"
#include "voucher_print/impresora_disponible.h"

namespace voucherprint {

namespace {

using KorvelPrint2::DestinoImpresion;

// "Laser" on LPT1 has its third field set to true, and "Cocina" on LPT2 leaves it at its default.
class Instaladas : public ModGlobal::ListaImpresoras
{
public:
    std::vector<ModGlobal::ImpresoraInstalada> instaladas() const override
    {
        return {{"Laser", "LPT1", true}, {"Cocina", "LPT2"}};
    }
};

} // namespace

// The base SetUp runs first because the later steps need its database connection.
void ImpresionTest::SetUp()
{
    VoucherDbTest::SetUp();
    report::test::ensureGuiApplication();
    data::loginValues().gConnStringODBC = "DSN=DEMO; UID=sa; PWD=clave";
    data::loginValues().gPuesto = "PC1|ANA";
    // DestinoImpresion is one shared instance, so each value a previous test may have left is
    // reset here.
    DestinoImpresion &destino = DestinoImpresion::instance();
    destino.Destino = DestinoImpresion::CodigoPantalla();
    destino.ValorFormato = 0;
    destino.AsignaFormulas({}, 0);
    destino.SetNombreImpresora("");
    destino.PuertoImpresora.clear();
    ModGlobal::setImpresoras(std::make_unique<Instaladas>());

    frm_RT_Crystal2::unload();
    report::setDataConnector(report::makeFixedConnector(DB_Dll::shared().gCnn));
    // setImpresor returns the function it replaces. The one in place before the engine goes into
    // anterior_ for TearDown.
    anterior_ = DestinoImpresion::setImpresor(nullptr);
    RT_Crystal2::InstalarEnDestinoImpresion();
    // Taking the engine's function back out leaves the slot empty for the wrapper, which calls the
    // engine through the captured copy.
    DestinoImpresion::Impresor motor = DestinoImpresion::setImpresor(nullptr);
    DestinoImpresion::setImpresor([this, motor](DestinoImpresion::Impresion &p) {
        // Fields follow Llamada's order. formulas starts empty and is filled next, with a null
        // formula kept as nullopt so positions 1 to 5 stay aligned.
        Llamada l{p.NombreReporte, p.CamposOrden, p.Seleccion,   p.Conexion, {},         p.FormulasAsignadas,
                  p.Subreporte1,   p.Subreporte2, p.Subreporte3, p.Destino,  p.Impresora};
        for (const auto &f : p.Formulas)
            l.formulas.push_back(f ? std::optional<std::string>(f->toString()) : std::nullopt);
        llamadas_.push_back(l);
        // motor_ is read on each call, so a test may clear it after SetUp. Calls are then recorded
        // and answered Hecha with nothing rendered.
        return motor_ ? motor(p) : KorvelPrint2::Entrega::Hecha;
    });

    nuevoRun();
    // The demo's own sectors are replaced by each test's.
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'");
}

// Each ImprimirComprobante call needs its own runner, whose handler passes every error to
// ManejaError under the name "ImprimirComprobante".
void ImpresionTest::nuevoRun()
{
    run_ = std::make_unique<rt::StepRunner>(
        [](const rt::Error &e) { return ModGlobal::ManejaError(e, "ImprimirComprobante"); });
}

// Undoes SetUp, with the base TearDown last so the database outlives the steps before it.
void ImpresionTest::TearDown()
{
    DestinoImpresion::setImpresor(std::move(anterior_));
    DestinoImpresion::instance().AsignaFormulas({}, 0);
    DestinoImpresion::instance().Destino = DestinoImpresion::CodigoPantalla();
    ModGlobal::setImpresoras(nullptr);
    report::setDataConnector(report::makeLogonConnector());
    frm_RT_Crystal2::unload();
    VoucherDbTest::TearDown();
}

// The inner join on TC, IDCOMPROBANTE and IDCOMPLEMENTO means a work row appears only when its
// voucher exists in V_MV_CPTE.
std::string ImpresionTest::definicion(const std::string &nombre, const std::string &titulo)
{
    return archivo(programa() + nombre, R"({"format": "trelvox-report", "version": 1, "title": ")" + titulo + R"(",
  "source": {"tables": [
    {"name": "AUX_MV_CPTE", "columns": {"ID": "integer", "USUARIO": "text", "TC": "text", "IDCOMPROBANTE": "text",
      "IDCOMPLEMENTO": "integer", "TIPO": "text", "COLUMNA1": "text"}},
    {"name": "V_MV_CPTE", "join": "inner", "on": [["AUX_MV_CPTE.TC", "V_MV_CPTE.TC"],
      ["AUX_MV_CPTE.IDCOMPROBANTE", "V_MV_CPTE.IDCOMPROBANTE"], ["AUX_MV_CPTE.IDCOMPLEMENTO", "V_MV_CPTE.IDCOMPLEMENTO"]],
      "columns": {"TC": "text", "IDCOMPROBANTE": "text", "IDCOMPLEMENTO": "integer", "UNEGOCIO": "text"}}]},
  "formulas": {"Encabezado": "''", "NombreEmpresa": "''", "PieDePagina": "''"},
  "columns": [{"heading": "Tipo", "value": "{AUX_MV_CPTE.TIPO}", "width": 10},
    {"heading": "Articulo", "value": "{AUX_MV_CPTE.COLUMNA1}", "width": 30},
    {"heading": "Copia", "value": "{@Encabezado}", "width": 30},
    {"heading": "Empresa", "value": "{@NombreEmpresa}", "width": 50},
    {"heading": "Pie", "value": "{@PieDePagina}", "width": 60}],
  "page": {"orientation": "landscape", "fontSize": 8}})");
}

// Always writes four file columns. For example {"a.rpt", "b.rpt"} gives ", 'a.rpt', 'b.rpt', NULL,
// NULL", and names past the fourth are ignored. The DELETE first makes a second call replace the
// row.
void ImpresionTest::reporteClave(const std::string &clave, const std::vector<std::string> &archivos)
{
    std::string valores;
    for (std::size_t i = 0; i < 4; ++i)
        valores += ", " + (i < archivos.size() ? "'" + archivos[i] + "'" : std::string("NULL"));
    sql().exec("DELETE FROM TA_REPORTES WHERE NOMBRE = '" + clave +
               "'; INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES ('" + clave + "'" +
               valores + ")");
}

// The user's quotes are doubled for SQL. Each call adds one 'EN' row with COLUMNA1 'Cliente', then
// one 'IN' row per article, all with IDCOMPLEMENTO 0.
void ImpresionTest::filasTrabajo(const std::string &tc, const std::string &id,
                                 const std::vector<std::string> &articulos, const std::string &usuario)
{
    const std::string comillas = "'" + rt::Replace(usuario, "'", "''") + "'";
    sql().exec("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1) VALUES (" +
               comillas + ", '" + tc + "', '" + id + "', 0, 'EN', 'Cliente')");
    for (const std::string &a : articulos)
        sql().exec("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1) VALUES (" +
                   comillas + ", '" + tc + "', '" + id + "', 0, 'IN', '" + a + "')");
}

// Screen documents come first, then printed ones, so the order holds only within each kind.
std::vector<report::RenderedDocument> ImpresionTest::renderizados() const
{
    std::vector<report::RenderedDocument> out;
    for (const auto &s : report::test::RecordingPreview::shown())
        out.push_back(s.document);
    for (const auto &d : report::test::RecordingPrinter::printed())
        out.push_back(d);
    return out;
}

// Only detail lines of layout 0 count, and lines with too few texts are skipped rather than read
// past their end.
std::vector<std::string> ImpresionTest::columna(const report::RenderedDocument &doc, std::size_t indice)
{
    std::vector<std::string> out;
    for (const report::Line *l : report::test::allLines(doc))
        if (l->kind == report::LineKind::Detail && l->layout == 0 && indice < l->texts.size())
            out.push_back(l->texts[indice]);
    return out;
}

// Uses the demo data's lowest invoice FC of letter A. Emptying TA_CONFIG_IMP_CPTE leaves each test
// to add its own configuration.
void ImprimirTest::SetUp()
{
    ImpresionTest::SetUp();
    id_ = sql().scalar("SELECT MIN(IDCOMPROBANTE) FROM MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE LIKE '%A'").text;
    filasTrabajo("FC", id_, {"ART-1"});
    definicion("FacturaA.rpt", "Factura");
    sql().exec("DELETE FROM TA_CONFIG_IMP_CPTE");
    DestinoImpresion::instance().ValorFormato = 0;
}

void ImprimirTest::TearDown()
{
    platform::setExecutableName("");
    ImpresionTest::TearDown();
}

// The user "NULL" goes in unquoted as an SQL NULL, while every other value, copies and lines
// included, is quoted as text.
void ImprimirTest::configuracion(const std::string &usuario, const std::string &impresora, const std::string &copias,
                                 const std::string &destino, const std::string &tc, const std::string &letra,
                                 const std::string &lineas)
{
    sql().exec("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, "
               "DestinoDefault) VALUES ('" +
               tc + "', '" + letra + "', " + (usuario == "NULL" ? usuario : "'" + usuario + "'") + ", '" + impresora +
               "', '" + copias + "', '" + lineas + "', '" + destino + "')");
}

ModGlobal::ComprobanteImpresion ImprimirTest::factura(std::int16_t destino) const
{
    ModGlobal::ComprobanteImpresion c;
    c.Comprobante = ModGlobal::ClaveComprobante::Leer("FC", id_);
    c.ClaveFormulario = "FC";
    c.CodigoDestino = destino;
    return c;
}

} // namespace voucherprint
