// The frame of a ledger build: working values, the account list, the notice,
// the failure exit and the escaping of every value it embeds.
#include "ledger_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/construccion_mayores.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "services/settings.h"

namespace ledgertest {
namespace {

using Llamadas = std::vector<ui::RecordingNoticeDisplay::Call>;

// Names of the recorded notice calls, in call order, for comparing whole sequences.
std::vector<std::string> nombres(const Llamadas &calls)
{
    std::vector<std::string> out;
    for (const auto &c : calls)
        out.push_back(c.what);
    return out;
}

class FrameTest : public LedgerTest
{
protected:
    // The account list the build left for this workstation only.
    std::set<std::string> cuentasDelPuesto()
    {
        return textos("SELECT Cuenta FROM AUX_TMP WHERE USUARIO = '" + std::string(Puesto) + "'");
    }
    std::int64_t filasMayoresDelPuesto()
    {
        return cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'");
    }
};

// Kinds without steps of their own build the account list alone.
TEST_F(FrameTest, KindWithoutStepsBuildsTheAccountListAlone)
{
    // Each pass seeds another workstation's rows and snapshots them, so the check at the end
    // proves the build touched only its own.
    for (std::int16_t tipo : {std::int16_t(16), std::int16_t(0), std::int16_t(99)}) {
        SCOPED_TRACE("Tipo " + std::to_string(tipo));
        siembraOtroPuesto();
        const auto ajenas = filasAjenas();
        // The notice is closed and its call count noted, so only this build's calls are compared
        // below.
        notice_->CartelCerrar();
        const std::size_t antes = notice_->calls().size();

        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = static_cast<ledger::TipoMayores>(tipo);
        p.CuentaDesde = "110301005";
        const ledger::ResultadoMayores r = genera(p);

        // An empty upper bound becomes the fifteen-nine literal, closing the range from above.
        EXPECT_EQ(r.CondicionCuenta, " >= '110301005' and Cuenta <= '999999999999999'");
        EXPECT_EQ(cuentasDelPuesto(), textos("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO >= '110301005' "
                                             "AND CODIGO <= '999999999999999'"));
        EXPECT_FALSE(cuentasDelPuesto().empty());
        EXPECT_EQ(filasMayoresDelPuesto(), 0);
        EXPECT_EQ(filasAjenas(), ajenas);
        EXPECT_FALSE(r.HuboError);
        const Llamadas calls(notice_->calls().begin() + static_cast<long>(antes), notice_->calls().end());
        ASSERT_EQ(nombres(calls), (std::vector<std::string>{"CartelInicio", "CartelCerrar"}));
        EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Generando Reporte de Saldos", "False"}));
        EXPECT_TRUE(dialogs_->shown().empty());
        // Emptied so the next kind starts with no rows from this one.
        sql().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;");
    }
}

// The suite's eighteen-argument form: the caller's variables come back with
// the condition, the sellers in stored form and the proforma flag as the
// build used them; a failure flag already set stays set, and a true proforma
// value stays the caller's own.
TEST_F(FrameTest, SuiteFormWritesBackWhatTheBuildUsed)
{
    struct Caso
    {
        bool usaProforma;
        bool huboErrorAntes;
        std::int16_t proformaDespues;
    };
    // A caller proforma of -1 comes back -1 when the setting is on and 0 when it is off; a failure
    // flag already true is never cleared by a successful build.
    const Caso casos[] = {{true, false, -1}, {true, true, -1}, {false, false, 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.usaProforma ? "proforma" : "no proforma") + (c.huboErrorAntes ? ", set" : ""));
        ModGlobal::gUsaFacturaProforma = c.usaProforma;
        std::string fechaDesde = "01/01/1980", fechaHasta = "31/12/2026", cuentaDesde = "110301005", cuentaHasta;
        std::string condicion, origen = "VENTAS", vendedorDesde = "1", vendedorHasta, unidad;
        std::int16_t tipo = 16, proforma = -1;
        bool remitos = false, articulos = false, cobranzas = false, avance = false, porVencimiento = false;
        bool huboError = c.huboErrorAntes;
        // Passed by reference like every other argument of the suite form.
        rt::Variant atrasos(true);
        ModGlobal::GeneraAuxiliarMayores(fechaDesde, fechaHasta, cuentaDesde, cuentaHasta, condicion, tipo, remitos,
                                         articulos, cobranzas, origen, avance, vendedorDesde, vendedorHasta, proforma,
                                         huboError, porVencimiento, atrasos, unidad);
        EXPECT_EQ(condicion, " >= '110301005' and Cuenta <= '999999999999999'");
        EXPECT_EQ(vendedorDesde, "   1");
        // The open upper seller bound is four U+00FF characters, checked below to sort above every
        // stored code.
        EXPECT_EQ(vendedorHasta, "\u00FF\u00FF\u00FF\u00FF");
        EXPECT_EQ(proforma, c.proformaDespues);
        EXPECT_EQ(huboError, c.huboErrorAntes);
        EXPECT_EQ(cuentaDesde, "110301005");
        EXPECT_EQ(cuentasDelPuesto(), textos("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO >= '110301005' "
                                             "AND CODIGO <= '999999999999999'"));
    }
}

TEST_F(FrameTest, AccountConditionsFromTheBounds)
{
    struct Caso
    {
        const char *desde, *hasta, *condicion;
    };
    // A blank upper bound counts as empty, while non-blank bounds keep their spaces and have each
    // apostrophe doubled inside the literal.
    const Caso casos[] = {
        {"A", "", " >= 'A' and Cuenta <= '999999999999999'"},
        {"A", "   ", " >= 'A' and Cuenta <= '999999999999999'"},
        // Bounds enter untrimmed.
        {" 1103", "2101 ", " >= ' 1103' and Cuenta <= '2101 '"},
        {"A'B", "C", " >= 'A''B' and Cuenta <= 'C'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.desde);
        ledger::PedidoMayores p = nuevoPedido();
        p.CuentaDesde = c.desde;
        p.CuentaHasta = c.hasta;
        // With the progress display off, no notice call is made at all.
        p.MostrarAvance = false;
        const ledger::ResultadoMayores r = genera(p);
        EXPECT_EQ(r.CondicionCuenta, c.condicion);
        EXPECT_FALSE(r.HuboError);
        EXPECT_TRUE(notice_->calls().empty());
    }
}

// A condition the caller passes is program text: used as given for the list.
TEST_F(FrameTest, GivenConditionIsUsedAsIs)
{
    ledger::PedidoMayores p = nuevoPedido();
    // Ignored, because a given condition takes the place of the one built from the bounds.
    p.CuentaDesde = "ignorado";
    p.CondicionCuenta = " IN ('110301001', '210101002')";
    const ledger::ResultadoMayores r = genera(p);
    EXPECT_EQ(r.CondicionCuenta, " IN ('110301001', '210101002')");
    EXPECT_EQ(cuentasDelPuesto(), (std::set<std::string>{"110301001", "210101002"}));
}

TEST_F(FrameTest, SellerBoundsComeBackInStoredForm)
{
    struct Caso
    {
        const char *desde, *hasta, *desdeFinal, *hastaFinal;
    };
    // Once either bound has text, both come back in four-character form, the missing one as "    "
    // or the open upper bound. When both are blank, no range applies and they return as they came,
    // so " " stays " ".
    const Caso casos[] = {
        {"1", "", "   1", "\u00FF\u00FF\u00FF\u00FF"},
        {"", "2", "    ", "   2"},
        {"  ", " 2 ", "    ", "   2"},
        {"3", "5", "   3", "   5"},
        {"", "", "", ""},
        {" ", "", " ", ""}, // blank bounds: no seller range, kept as they came
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("'") + c.desde + "' '" + c.hasta + "'");
        ledger::PedidoMayores p = nuevoPedido();
        p.VendedorDesde = c.desde;
        p.VendedorHasta = c.hasta;
        const ledger::ResultadoMayores r = genera(p);
        EXPECT_EQ(r.VendedorDesde, c.desdeFinal);
        EXPECT_EQ(r.VendedorHasta, c.hastaFinal);
    }
}

// The open upper bound must sort above every seller code the database holds.
TEST_F(FrameTest, OpenUpperSellerBoundSortsAboveStoredCodes)
{
    const std::string tope = "'\u00FF\u00FF\u00FF\u00FF'";
    for (const char *tabla : {"MA_CUENTASADIC", "MV_ASIENTOS", "TA_VENDEDORES"}) {
        SCOPED_TRACE(tabla);
        const std::string t = tabla;
        const std::string campo = "IdVendedor";
        // Each table must hold seller codes, so the two counts below can't pass on an empty
        // column.
        ASSERT_GT(cuenta("SELECT COUNT(*) FROM " + t + " WHERE " + campo + " IS NOT NULL"), 0);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM " + t + " WHERE " + campo + " >= " + tope), 0);
        // Every stored code lies between four blanks and the open upper bound.
        EXPECT_EQ(
            cuenta("SELECT COUNT(*) FROM " + t + " WHERE " + campo + " < " + tope + " AND " + campo + " >= '    '"),
            cuenta("SELECT COUNT(*) FROM " + t + " WHERE " + campo + " IS NOT NULL"));
    }
}

TEST_F(FrameTest, ProformaFlagFollowsTheSetting)
{
    // The result follows the global setting, even though the request always asks for proforma
    // rows.
    for (bool usa : {true, false}) {
        ModGlobal::gUsaFacturaProforma = usa;
        ledger::PedidoMayores p = nuevoPedido();
        p.IncluirProforma = true;
        const ledger::ResultadoMayores r = genera(p);
        EXPECT_EQ(r.IncluirProforma, usa);
    }
}

TEST_F(FrameTest, WorkingValuesOfTheBuild)
{
    // Sets the configured customer title the starting bounds below are compared with.
    sql().exec("UPDATE TA_CONFIGURACION SET VALOR = 'CLIENTES' WHERE CLAVE = 'TITULOCLIENTES'");
    struct Caso
    {
        const char *origen, *desde;
        bool parcial;
        const char *vista, *importe, *pago;
    };
    // Origin is matched ignoring case: sales read V_REMITOSPENDIENTES2 with the debit column as
    // amount, while purchases read C_RemitosPendientes with the columns swapped. The cases expect
    // RangoParcial false for " clientes ", "CLIENTES", "210101" and " 210101", and true for the
    // rest.
    const Caso casos[] = {
        {"VENTAS", " clientes ", false, "V_REMITOSPENDIENTES2", "[IMPORTE-DEBE]", "[IMPORTE-HABER]"},
        {"ventas", "CLIENTES", false, "V_REMITOSPENDIENTES2", "[IMPORTE-DEBE]", "[IMPORTE-HABER]"},
        {"compras", "210101", false, "C_RemitosPendientes", "[IMPORTE-HABER]", "[IMPORTE-DEBE]"},
        {"COMPRAS", " 210101", false, "C_RemitosPendientes", "[IMPORTE-HABER]", "[IMPORTE-DEBE]"},
        {"Compras", "110301", true, "C_RemitosPendientes", "[IMPORTE-HABER]", "[IMPORTE-DEBE]"},
        {"VENTAS", "110301001", true, "V_REMITOSPENDIENTES2", "[IMPORTE-DEBE]", "[IMPORTE-HABER]"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.origen) + " " + c.desde);
        ledger::PedidoMayores p = nuevoPedido();
        p.Origen = c.origen;
        p.CuentaDesde = c.desde;
        // Built directly, so the working values it computes can be read after Genera.
        ledger::ConstruccionMayores construccion(p, Puesto);
        construccion.Genera();
        EXPECT_EQ(construccion.RangoParcial, c.parcial);
        EXPECT_EQ(construccion.VistaRemitosPendientes, c.vista);
        EXPECT_EQ(construccion.ColumnaImporte, c.importe);
        EXPECT_EQ(construccion.ColumnaPago, c.pago);
        // The start bound enters the code condition untrimmed, leading spaces included.
        EXPECT_EQ(construccion.CondicionCodigo,
                  " >= '" + std::string(c.desde) + "' and MA_CUENTAS.Codigo <= '999999999999999'");
    }
}

// ---- Failure exit -----------------------------------------------------------

struct Falla
{
    // Table whose inserts are refused, the builder kind that reaches it, and the text expected in
    // the box.
    const char *tabla;
    std::int16_t tipo;
    const char *descripcion;
};

// Lets gtest print a parameter by table and kind in failure messages.
void PrintTo(const Falla &f, std::ostream *os)
{
    *os << f.tabla << ", Tipo " << f.tipo;
}

class FailureTest : public FrameTest, public ::testing::WithParamInterface<Falla>
{
};

// Each refused statement must give exactly one box, roll back both work tables for this
// workstation only, and leave the notice closed.
TEST_P(FailureTest, FailedStatementEndsTheBuildOnce)
{
    const Falla f = GetParam();
    siembraOtroPuesto();
    const auto ajenas = filasAjenas();
    fallaInsercion(f.tabla);
    dialogs_->answer(vb::OK);

    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = static_cast<ledger::TipoMayores>(f.tipo);
    p.CuentaDesde = "110301001";
    p.CuentaHasta = "110301020";
    const ledger::ResultadoMayores r = genera(p);

    EXPECT_TRUE(r.HuboError);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.title, "Aviso al operador");
    EXPECT_EQ(box.style, vb::OKOnly + vb::Critical);
    EXPECT_EQ(box.prompt, std::string("Se ha detectado un error durante la generacion del reporte...\r\n") +
                              f.descripcion + "\r\n\r\nPor favor, vuelva a intentarlo");
    EXPECT_EQ(filasMayoresDelPuesto(), 0);
    EXPECT_TRUE(cuentasDelPuesto().empty());
    EXPECT_EQ(filasAjenas(), ajenas);
    EXPECT_FALSE(notice_->isOpen());
}

// Test names come from the table name, so each instantiation is named after its table.
INSTANTIATE_TEST_SUITE_P(Statements, FailureTest,
                         ::testing::Values(Falla{"AUX_TMP", 16, "insercion rechazada en AUX_TMP"},
                                           // After the notice opened: it must not stay on screen.
                                           Falla{"AUX_MAYORES", 4, "insercion rechazada en AUX_MAYORES"}),
                         [](const auto &info) { return std::string(info.param.tabla); });

// A notice that fails the first `fallas` times it is opened.
class AvisoQueFalla : public ui::RecordingNoticeDisplay
{
public:
    // fallas_ is decremented after the comparison: with 1, the first open throws and leaves 0, and
    // the next open records normally.
    explicit AvisoQueFalla(int fallas) : fallas_(fallas) {}
    void CartelInicio(const std::string &titulo, bool cancelar) override
    {
        // The throw comes before the call is recorded, so a failed open leaves no CartelInicio in
        // calls().
        if (fallas_-- > 0)
            throw rt::Error(91, "Object variable or With block variable not set", "Dll_Display");
        RecordingNoticeDisplay::CartelInicio(titulo, cancelar);
    }

private:
    int fallas_;
};

TEST_F(FrameTest, ErrorOfAStepGoesToTheErrorDialog)
{
    struct Caso
    {
        int respuesta;
        bool completa; // the build reached its end
        bool abierto;  // CartelInicio ran in the end
    };
    // Retry opens the notice again and the build completes; Ignore skips the open and completes
    // with no CartelInicio recorded; Abort ends the build with the failure flag set and no account
    // list.
    const Caso casos[] = {{vb::Retry, true, true}, {vb::Ignore, true, false}, {vb::Abort, false, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.respuesta);
        siembraOtroPuesto();
        const auto ajenas = filasAjenas();
        // The raw pointer stays usable while the display is installed; it is read only before the
        // previous display is put back.
        auto *aviso = new AvisoQueFalla(1);
        auto anterior = ui::setNoticeDisplay(std::unique_ptr<ui::NoticeDisplay>(aviso));
        dialogs_->clearShown();
        dialogs_->answer(c.respuesta);

        ledger::PedidoMayores p = nuevoPedido();
        p.CuentaDesde = "110301001";
        const ledger::ResultadoMayores r = genera(p);

        ASSERT_EQ(dialogs_->shown().size(), 1u);
        // The error box names the routine and shows the error number in parentheses.
        EXPECT_NE(dialogs_->last().title.find("GeneraAuxiliarCtaCte"), std::string::npos);
        EXPECT_NE(dialogs_->last().prompt.find("(91)"), std::string::npos);
        EXPECT_EQ(r.HuboError, !c.completa);
        EXPECT_EQ(cuentasDelPuesto().empty(), !c.completa);
        EXPECT_EQ(filasAjenas(), ajenas);
        EXPECT_FALSE(aviso->isOpen());
        const auto llamadas = nombres(aviso->calls());
        EXPECT_EQ(llamadas.front() == "CartelInicio", c.abierto);
        // Whatever the answer, the last call closes the notice.
        EXPECT_EQ(llamadas.back(), "CartelCerrar");
        ui::setNoticeDisplay(std::move(anterior));
        sql().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;");
    }
}

// ---- Escaping ---------------------------------------------------------------

TEST_F(FrameTest, BoundsWithApostrophesSelectWhatTheirLiteralSelects)
{
    struct Caso
    {
        const char *desde, *hasta, *literalDesde, *literalHasta;
    };
    // Each literal is what the bound becomes with its apostrophes doubled, so the text after the
    // quote stays inside the literal and the accounts selected are those the literal itself
    // selects.
    const Caso casos[] = {
        {"A'B", "", "'A''B'", "'999999999999999'"},
        {"1'; DELETE FROM AUX_TMP; --", "", "'1''; DELETE FROM AUX_TMP; --'", "'999999999999999'"},
        {"110301001", "110301010' OR '1'='1", "'110301001'", "'110301010'' OR ''1''=''1'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.desde);
        siembraOtroPuesto();
        const auto ajenas = filasAjenas();
        ledger::PedidoMayores p = nuevoPedido();
        p.CuentaDesde = c.desde;
        p.CuentaHasta = c.hasta;
        const ledger::ResultadoMayores r = genera(p);
        EXPECT_FALSE(r.HuboError);
        EXPECT_TRUE(dialogs_->shown().empty());
        // The request passed in keeps its bound as given; the escaping is applied only to the
        // statement text.
        EXPECT_EQ(p.CuentaDesde, c.desde);
        EXPECT_EQ(cuentasDelPuesto(), textos(std::string("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO >= ") +
                                             c.literalDesde + " AND CODIGO <= " + c.literalHasta));
        EXPECT_EQ(filasAjenas(), ajenas);
        sql().exec("DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;");
    }
}

TEST_F(FrameTest, BoundNamedLikeTheColumnIsNotRewritten)
{
    auto &sent = enviadas();
    ledger::PedidoMayores p = nuevoPedido();
    // A bound spelled like the column name must stay a literal while the column itself is renamed
    // for MA_CUENTAS.
    p.CuentaDesde = "Cuenta";
    p.CuentaHasta = "cuenta9";
    const ledger::ResultadoMayores r = genera(p);
    EXPECT_EQ(r.CondicionCuenta, " >= 'Cuenta' and Cuenta <= 'cuenta9'");
    std::string insercion;
    // The last AUX_TMP insert sent is the one compared.
    for (const std::string &s : sent)
        if (s.rfind("INSERT INTO AUX_TMP", 0) == 0)
            insercion = s;
    // The column in the condition becomes codigo, while the quoted 'Cuenta' and 'cuenta9' are left
    // unchanged.
    EXPECT_EQ(insercion, std::string("INSERT INTO AUX_TMP(USUARIO,Cuenta) SELECT '") + Puesto +
                             "',CODIGO FROM MA_CUENTAS WHERE CODIGO  >= 'Cuenta' and codigo <= 'cuenta9'");
    EXPECT_FALSE(r.HuboError);
}

// A user name may hold an apostrophe; the key is still one literal.
TEST_F(FrameTest, WorkstationKeyWithApostrophe)
{
    const std::string clave = "PC-CAJA1|O'BRIEN";
    data::loginValues().gPuesto = clave;
    // A stale row under the same key, written with the apostrophe doubled as a literal needs.
    sql().exec("INSERT INTO AUX_TMP (USUARIO, Cuenta) VALUES ('PC-CAJA1|O''BRIEN', 'VIEJA')");
    ledger::PedidoMayores p = nuevoPedido();
    p.CuentaDesde = "210101001";
    const ledger::ResultadoMayores r = genera(p);
    EXPECT_FALSE(r.HuboError);
    // The list must equal the accounts from 210101001 up exactly, so the stale row seeded under
    // the same key can't remain beside them.
    EXPECT_EQ(textos("SELECT Cuenta FROM AUX_TMP WHERE USUARIO = 'PC-CAJA1|O''BRIEN'"),
              textos("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO >= '210101001'"));
}

} // namespace
} // namespace ledgertest
