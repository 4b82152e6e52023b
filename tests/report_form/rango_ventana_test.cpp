// "Ignorar los saldos en un rango de:" as the operator sets it on the main
// window, on a 20,000-line demo of its own seed: the kind chosen by a click
// on its option, the box ticked by a click, the range typed by real keys into
// its field, the report run through the real request, work-table fill, driver
// and engine to the screen and to a saved-report file. The lines printed are
// those whose account's balance, summed here over the ledger under the same
// proforma answer, lies outside the amount the field shows. The field is a
// number field: "." types the decimal mark, so "100.000" typed is one hundred
// ("100,000") and "10.000.000" is ten (the second mark is refused), while
// "100000" is a hundred thousand.
#include "acciones_fixture.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/rendered_document.h"
#include "platform/report/report_control.h"
#include "platform/report/saved_report.h"
#include "report_form/envio_mensaje.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rp_trelvox.h"
#include "report_form/servicios_ventana.h"
#include "services/settings.h"

#include "keyboard_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

using testsupport::click;
using testsupport::key;
using testsupport::type;

// A demo of the size and a seed other than the other tests', made once for this program.
const struct DemoGrande
{
    DemoGrande() { demotest::setDemoOptions(20000, 20261214); }
} demoGrande;

const std::string Proformas = "('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";

// What the field shows for what is typed, and the amount the request takes from it.
struct Rango
{
    QString tecleado;
    QString mostrado;
    std::int64_t centavos;
};

class RangoVentana : public accionestest::AccionesConDriver
{
protected:
    void SetUp() override
    {
        AccionesConDriver::SetUp();
        // The window's own field check, as the program runs it.
        report_form::serviciosVentana().validador = nullptr;
        ModGlobal::gUsaFacturaProforma = true;
        dialogs->alwaysAnswerFor("Aviso al Operador!", vb::OK);
    }

    // Each account's balance in cents over the ledger's own lines, proformas
    // left out unless `conProformas`.
    std::map<std::string, std::int64_t> saldos(const std::string &prefijo, bool conProformas)
    {
        std::map<std::string, std::int64_t> out;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
                        "MV_ASIENTOS WHERE ESRESUMEN = 0 AND CUENTA LIKE '" +
                        prefijo + "%'" + (conProformas ? "" : " AND TC NOT IN " + Proformas) + " GROUP BY CUENTA"))
            out[r[0].text] = r[1].cents();
        return out;
    }

    // The open vouchers of the accounts, "account|voucher" as the collection list prints them.
    std::multiset<std::string> abiertos(const std::string &prefijo, bool compras, bool conProformas)
    {
        std::multiset<std::string> out;
        const std::string clave = "CUENTA || '|' || TC || ' ' || SUCURSAL || '-' || NUMERO || LETRA";
        const std::string proformas = conProformas ? "" : " AND TC NOT IN " + Proformas;
        for (const std::string &sentencia :
             {"SELECT " + clave + " FROM " + (compras ? "CO_CPTES_SALDOS_UNEG" : "VE_CPTES_SALDOS_UNEG") +
                  " WHERE IMPORTE > 0 AND CUENTA LIKE '" + prefijo + "%'" + proformas,
              "SELECT " + clave + " FROM " +
                  (compras ? "CO_CPTES_CREDITOS_PENDIENTES" : "VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS") +
                  " WHERE CUENTA LIKE '" + prefijo + "%'" + proformas})
            for (const demotest::Row &r : sql().rows(sentencia))
                out.insert(r[0].text);
        return out;
    }

    // The window in `compras` mode with the accounts of `prefijo`; the kind
    // chosen, the box ticked and the range typed as a person does.
    Rp_Trelvox &prepara(int tipo, bool compras, const std::string &prefijo, const QString &tecleado)
    {
        Rp_Trelvox &v = ventana(0);
        data::loginValues().gModo = compras ? "C" : "V";
        v.ModoCompras = compras;
        v.OptVC[compras ? 1 : 0]->setChecked(true);
        v.Campo("CUENTA_DESDE").setText(prefijo + "001");
        v.Campo("CUENTA_HASTA").setText(prefijo + "999");
        v.show();
        v.activateWindow();
        std::vector<testsupport::KeyboardEvent> pasos{click(QString("OptTipo(%1)").arg(tipo))};
        if (!tecleado.isNull())
            pasos.insert(pasos.end(), {click("ChkSaldoCero"), click("txtfields(13)"),
                                       key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_Backspace), type(tecleado)});
        testsupport::play(v, pasos);
        EXPECT_TRUE(v.OptTipo[std::size_t(tipo)]->isChecked());
        EXPECT_EQ(v.ChkSaldoCero->isChecked(), !tecleado.isNull());
        return v;
    }

    // The window with the range `r` typed, the field showing what the mask made of it.
    Rp_Trelvox &conRango(int tipo, bool compras, const std::string &prefijo, const Rango &r)
    {
        Rp_Trelvox &v = prepara(tipo, compras, prefijo, r.tecleado);
        EXPECT_EQ(v.CampoQt("Rango")->text(), r.mostrado);
        return v;
    }

    static std::string caso(bool compras, bool conProformas, const Rango &r)
    {
        return std::string(compras ? "compras" : "ventas") + (conProformas ? ", with" : ", without") +
               " proformas, typed " + r.tecleado.toStdString();
    }

    // The "account|voucher" lines of the accounts whose balance lies outside `centavos`.
    static std::multiset<std::string> fuera(const std::multiset<std::string> &lineas,
                                            const std::map<std::string, std::int64_t> &saldo, std::int64_t centavos)
    {
        std::multiset<std::string> out;
        for (const std::string &linea : lineas) {
            const auto s = saldo.find(linea.substr(0, linea.find('|')));
            if (std::llabs(s == saldo.end() ? 0 : s->second) > centavos)
                out.insert(linea);
        }
        return out;
    }

    // The report the last request left: on the screen, or in the saved-report file.
    static report::RenderedDocument documento()
    {
        const report::RenderedDocument *d = frm_RT_Crystal2::instance().CrystalReport1.lastDocument();
        return d ? report::withPagesHeld(*d) : report::RenderedDocument{};
    }

    // "account|voucher" of each detail line of the collection list.
    static std::multiset<std::string> lineasCobranzas(const report::RenderedDocument &doc)
    {
        std::size_t comprobante = 0;
        const auto &columnas = doc.layouts.at(0).columns;
        for (std::size_t i = 0; i < columnas.size(); ++i)
            if (columnas[i].heading == "Comprobante")
                comprobante = i;
        std::multiset<std::string> out;
        std::string cuenta;
        for (const report::Page &p : doc.pages)
            for (const report::Line &l : p.lines) {
                if (l.layout != 0)
                    continue;
                if (l.kind == report::LineKind::GroupHeader)
                    cuenta = l.values.at(0).toString();
                else if (l.kind == report::LineKind::Detail)
                    out.insert(cuenta + "|" + l.texts.at(comprobante));
            }
        return out;
    }

    // The accounts of `cuentas` each detail line names.
    static std::multiset<std::string> lineasCuentas(const report::RenderedDocument &doc,
                                                    const std::map<std::string, std::int64_t> &cuentas)
    {
        std::multiset<std::string> out;
        for (const report::Page &p : doc.pages)
            for (const report::Line &l : p.lines) {
                if (l.layout != 0 || l.kind != report::LineKind::Detail)
                    continue;
                for (const rt::Variant &v : l.values)
                    if (!v.isNull() && !v.isEmpty() && cuentas.count(v.toString()))
                        out.insert(v.toString());
            }
        return out;
    }
};

const Rango Rangos[] = {
    {"30000", "30000", 3000000},    {"100000", "100000", 10000000}, {"10000000", "10000000", 1000000000},
    {"100.000", "100,000", 10000},  {"30.000", "30,000", 3000},     {"10.000.000", "10,000000", 1000},
    {"2500,75", "2500,75", 250075},
};

// "Listado de Cobranzas" in both modes and under both answers: each range
// typed leaves exactly the vouchers of the accounts whose balance lies
// outside the amount the field shows, to the screen and to the file alike.
TEST_F(RangoVentana, CollectionListPrintsTheVouchersOfTheAccountsOutsideTheTypedRange)
{
    for (bool compras : {false, true})
        for (bool conProformas : {false, true}) {
            const std::string prefijo = compras ? "210101" : "110301";
            dialogs->alwaysAnswerFor("Atención", conProformas ? vb::Yes : vb::No);
            const auto saldo = saldos(prefijo, conProformas);
            const std::multiset<std::string> todos = abiertos(prefijo, compras, conProformas);
            ASSERT_GT(todos.size(), 100u);

            prepara(17, compras, prefijo, QString()).TBarRep1_click("Pantalla");
            const report::RenderedDocument sinRango = documento();
            ASSERT_EQ(sinRango.reportName, "RP_CtaCteListadoCobranzas.rpt");
            EXPECT_EQ(lineasCobranzas(sinRango), todos) << "without a range";

            for (const Rango &r : Rangos) {
                SCOPED_TRACE(caso(compras, conProformas, r));
                Rp_Trelvox &v = conRango(17, compras, prefijo, r);
                const std::multiset<std::string> esperados = fuera(todos, saldo, r.centavos);
                v.TBarRep1_click("Pantalla");
                const std::multiset<std::string> enPantalla = lineasCobranzas(documento());
                EXPECT_EQ(enPantalla.size(), esperados.size());
                EXPECT_EQ(enPantalla, esperados);
                if (r.centavos == 10000000) {
                    // The same request to a file: the saved report the operator sends.
                    v.TBarRep1_click("Mensaje");
                    ASSERT_TRUE(fs::is_regular_file(gArchivoMensaje)) << gArchivoMensaje;
                    EXPECT_EQ(lineasCobranzas(report::withPagesHeld(report::readSavedReport(gArchivoMensaje))),
                              esperados);
                    EXPECT_LT(esperados.size(), todos.size());
                    EXPECT_FALSE(esperados.empty());
                }
            }
        }
}

// "Saldos (Control de Crédito)" in both modes, which judges each account by
// its balance without proformas under either answer: one line for each
// account whose balance lies outside the amount the field shows.
TEST_F(RangoVentana, CreditControlPrintsTheAccountsOutsideTheTypedRange)
{
    for (bool compras : {false, true}) {
        const std::string prefijo = compras ? "210101" : "110301";
        // Every posting account, at 0 where the ledger has no line of it.
        std::map<std::string, std::int64_t> saldo;
        for (const demotest::Row &r :
             sql().rows("SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO LIKE '" + prefijo + "%'"))
            saldo[r[0].text] = 0;
        for (const auto &[cuenta, s] : saldos(prefijo, false))
            saldo[cuenta] = s;
        for (bool conProformas : {false, true}) {
            dialogs->alwaysAnswerFor("Atención", conProformas ? vb::Yes : vb::No);
            prepara(5, compras, prefijo, QString()).TBarRep1_click("Pantalla");
            const report::RenderedDocument sinRango = documento();
            ASSERT_EQ(sinRango.reportName, "RP_CtaCteSaldos01.rpt");
            const std::multiset<std::string> todas = lineasCuentas(sinRango, saldo);
            ASSERT_GT(todas.size(), 20u);
            // Each account with a balance is listed once.
            for (const auto &[cuenta, s] : saldo)
                if (s != 0) {
                    EXPECT_EQ(todas.count(cuenta), 1u) << cuenta;
                }
            for (const Rango &r : Rangos) {
                SCOPED_TRACE(caso(compras, conProformas, r));
                Rp_Trelvox &v = conRango(5, compras, prefijo, r);
                std::multiset<std::string> esperadas;
                for (const auto &[cuenta, s] : saldo)
                    if (todas.count(cuenta) && std::llabs(s) > r.centavos)
                        esperadas.insert(cuenta);
                v.TBarRep1_click("Pantalla");
                EXPECT_EQ(lineasCuentas(documento(), saldo), esperadas);
            }
        }
    }
}

// A range kept in a named template comes back as the field showed it when it
// was stored, box ticked, and the report it runs leaves out the same
// accounts as the range typed.
TEST_F(RangoVentana, ARangeStoredInATemplateComesBackAsTheFieldShowedIt)
{
    dialogs->alwaysAnswerFor("Atención", vb::No);
    const std::string prefijo = "110301";
    const auto saldo = saldos(prefijo, false);
    for (const Rango &r : {Rangos[1], Rangos[3]}) {
        SCOPED_TRACE(caso(false, false, r));
        Rp_Trelvox &v = conRango(17, false, prefijo, r);
        v.TBarRep1_click("Pantalla");
        const std::multiset<std::string> tecleado = lineasCobranzas(documento());
        v.CboPlantilla->setEditText("Rango");
        v.AplicarPlantilla("Grabar");
        ASSERT_TRUE(dialogs->shown().empty() || dialogs->last().title != "Aviso al Operador") << dialogs->last().prompt;

        Rp_Trelvox &otra = prepara(17, false, prefijo, QString());
        otra.CboPlantilla->setEditText("Rango");
        otra.AplicarPlantilla("Aplicar");
        EXPECT_EQ(otra.CampoQt("Rango")->text(), r.mostrado);
        EXPECT_TRUE(otra.ChkSaldoCero->isChecked());
        otra.TBarRep1_click("Pantalla");
        const std::multiset<std::string> restaurado = lineasCobranzas(documento());
        EXPECT_EQ(restaurado, tecleado);
        EXPECT_EQ(restaurado, fuera(abiertos(prefijo, false, false), saldo, r.centavos));
    }
}

} // namespace
