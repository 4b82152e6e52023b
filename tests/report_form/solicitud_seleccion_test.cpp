// The request's checks and set-up, and the start of its selection formula
// over the ledger or the work table, up to the seller-filter checks.
#include "solicitud_fixture.h"

#include "data/login_values.h"
#include "ledger_data/ast.h"
#include "ledger_data/pedido_mayores.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/formula/named_row.h"
#include "report_form/textos_seleccion.h"
#include "services/settings.h"

namespace solicitudtest {
namespace {

namespace t = report_form::textos;

// Tests the report request from its field checks and set-up up to the building of its selection
// formula over the ledger or the work table. The fixed selection texts are run against sample
// rows, and each of the 18 report kinds is checked for its builder kind, title and cut. The filter
// records, account and date bounds, seller-filter refusals, dialogs and error answers are checked
// through the fixture's tipo, campo, compras, acepta and hastaSeleccion helpers. A final sweep
// checks that every selection built parses. Clientes is the customer-view clause expected when the
// ledger branch runs in sales with every filter empty.
const std::string Clientes =
    " ({ma_cuentas.tipovista} = 'CL' OR {ma_cuentas.tipovista} = 'CM' OR {ma_cuentas.tipovista} = 'CB' )";

// The fixed selection texts, each run as the report runs it, over rows that
// it must and must not select.
TEST(TextosSeleccion, FixedTextsSelectTheRowsTheyName)
{
    using report::formula::NamedRow;
    // A null value stands for a line with no VAT book, which the proforma cases depend on.
    const rt::Variant nulo = rt::Variant::null();
    // Both the ledger and the work-table view columns are set, so one row serves the ledger texts
    // and the work-table texts alike.
    auto cuenta = [](const char *vista) {
        NamedRow r;
        r.set("ma_cuentas.tipovista", rt::Variant(vista)).set("aux_mayores.tipovista", rt::Variant(vista));
        return r;
    };
    // The view defaults to "PR"; only the NCPE cases pass another view to check that the supplier
    // clause refuses it.
    auto asiento = [](const char *tc, rt::Variant liva, int secuencia, const char *vista = "PR") {
        NamedRow r;
        r.set("MV_ASIENTOS.TC", rt::Variant(tc))
            .set("MV_ASIENTOS.LIVA_TIPO", std::move(liva))
            .set("MV_ASIENTOS.SECUENCIA", rt::Variant(std::int32_t(secuencia)))
            .set("ma_cuentas.tipovista", rt::Variant(vista));
        return r;
    };
    // The first line's sequence is fixed at 1 and only the applied line's sequence varies; "atraso
    // segunda linea" passes 2 and expects no selection.
    auto aplicacion = [](const char *tc, const char *origen, int secuencia) {
        NamedRow r;
        r.set("MV_APLICACION.TC", rt::Variant(tc))
            .set("MV_APLICACION.TCO_ORIGEN", rt::Variant(origen))
            .set("MV_ASIENTOS.SECUENCIA", rt::Variant(std::int32_t(secuencia)))
            .set("MV_ASIENTOS_1.SECUENCIA", rt::Variant(std::int32_t(1)));
        return r;
    };
    struct Caso
    {
        const char *nombre;
        const char *texto;
        NamedRow fila;
        bool selecciona;
    };
    // Each text is paired with at least one row it must select and one it must refuse, so a text
    // that selects everything or nothing fails.
    const Caso casos[] = {
        {"Clientes CL", t::Clientes, cuenta("CL"), true},
        {"Clientes CB", t::Clientes, cuenta("CB"), true},
        {"Clientes PR", t::Clientes, cuenta("PR"), false},
        {"Proveedores PE", t::Proveedores, cuenta("PE"), true},
        {"Proveedores CM", t::Proveedores, cuenta("CM"), false},
        {"trabajo clientes CM", t::VistaClientesTrabajo, cuenta("CM"), true},
        {"trabajo clientes PE", t::VistaClientesTrabajo, cuenta("PE"), false},
        {"trabajo proveedores PR", t::VistaProveedoresTrabajo, cuenta("PR"), true},
        {"trabajo proveedores CL", t::VistaProveedoresTrabajo, cuenta("CL"), false},
        {"ventas sin proforma FC", t::VentasSinProforma, asiento("FC", nulo, 1), true},
        {"ventas sin proforma NCFP", t::VentasSinProforma, asiento("NCFP", nulo, 1), false},
        {"ventas sin proforma CBFP", t::VentasSinProforma, asiento("CBFP", nulo, 1), false},
        {"compras sin proforma FC", t::ComprasSinProforma, asiento("FC", nulo, 1), true},
        {"compras sin proforma PGFP", t::ComprasSinProforma, asiento("PGFP", nulo, 1), false},
        {"libro ventas Ventas", t::LibroVentas, asiento("FC", rt::Variant("Ventas"), 2), true},
        {"libro ventas COMPRAS", t::LibroVentas, asiento("FC", rt::Variant("COMPRAS"), 1), false},
        {"libro compras COMPRAS", t::LibroCompras, asiento("FC", rt::Variant("COMPRAS"), 2), true},
        {"libro compras VENTAS", t::LibroCompras, asiento("FC", rt::Variant("VENTAS"), 1), false},
        // A proforma voucher has no VAT book: its first line stands for it.
        {"ventas con proforma FP 1", t::LibroVentasConProforma, asiento("FP", nulo, 1), true},
        {"ventas con proforma FP 2", t::LibroVentasConProforma, asiento("FP", nulo, 2), false},
        {"ventas con proforma FC sin libro", t::LibroVentasConProforma, asiento("FC", nulo, 1), false},
        {"ventas con proforma VENTAS", t::LibroVentasConProforma, asiento("FC", rt::Variant("VENTAS"), 3), true},
        {"compras con proforma NCCP 1", t::LibroComprasConProforma, asiento("NCCP", nulo, 1), true},
        {"compras con proforma FP", t::LibroComprasConProforma, asiento("FP", nulo, 1), false},
        {"NCPE de proveedor", t::ProveedoresNCPE, asiento("NCPE", nulo, 1, "PR"), true},
        {"NCPE de cliente", t::ProveedoresNCPE, asiento("NCPE", nulo, 1, "CL"), false},
        {"factura de proveedor", t::ProveedoresNCPE, asiento("FC", nulo, 1, "PR"), false},
        {"atraso de factura", t::AtrasosCobranzas, aplicacion("CBCT", "FC", 1), true},
        {"atraso de remito", t::AtrasosCobranzas, aplicacion("CB", "RM", 1), false},
        {"atraso de pago", t::AtrasosCobranzas, aplicacion("PG", "FC", 1), false},
        {"atraso segunda linea", t::AtrasosCobranzas, aplicacion("CB", "ND", 2), false},
    };
    // The parse is asserted first, so a text that does not parse ends the test before its selects
    // result is read.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(Parsea(c.texto));
        EXPECT_EQ(report::formula::selects(c.texto, c.fila), c.selecciona);
    }
}

using Seleccion = SolicitudTest;

// What the request takes from each kind: the builder kind it asks for, the
// report title and whether the cut text goes.
TEST_F(Seleccion, EachKindGivesItsBuilderTitleAndCut)
{
    using K = ledger::TipoMayores;
    // Each row holds what kind k must give: the builder kind, a fixed title if any, and whether
    // the cut text is emptied.
    struct Fila
    {
        K builder;
        const char *titulo; // nullptr: the option's caption
        bool borraCorte;
    };
    // The rows are indexed by kind number 0 to 17. For example, row 2 is Saldos with borraCorte
    // true, so kind 2 leaves Corte empty even with ChkCorte set to 1.
    const Fila filas[18] = {
        {K::Movimientos, nullptr, false},
        {K::PartidasAnaliticas, nullptr, false},
        {K::Saldos, nullptr, true},
        {K::SaldosPorVendedor, nullptr, true},
        {K::PartidasResumidas, nullptr, false},
        {K::SaldosControlCredito, nullptr, true},
        {K::ComprobantesIva, nullptr, true},
        {K::ComprobantesIva, nullptr, true},
        {K::PartidasResumidas, nullptr, true},
        {K::PartidasResumidas, nullptr, true},
        {K::CobranzasPagos, nullptr, true},
        {K::CobranzasPagos, nullptr, true},
        {K::SoloCuentas, nullptr, false},
        {K::PartidasResumidas, "Detalle Deuda Cliente", false},
        {K::PartidasResumidas, "Detalle Deuda Cliente", false},
        {K::CobranzasPagos, "Detalle de Retenciones efectuadas", true},
        {K::NotasCreditoPendientes, "Detalle de Notas de Credito PENDIENTES", true},
        {K::ListadoCobranzas, "Listado de Cobranzas", true},
    };
    // Every "Atención" question is answered No, so a kind that asks about proforma vouchers still
    // reaches Sigue.
    dialogs->alwaysAnswerFor("Atención", vb::No);
    for (int k = 0; k < 18; ++k) {
        SCOPED_TRACE(k);
        // A fresh design snapshot for each kind keeps one kind's state out of the next. ChkCorte
        // is 1, so a kind that keeps the cut shows "Corte = '-1'".
        foto = report_form::FotoFormulario::Diseno(false);
        foto.EjecutandoReporte = true;
        foto.ChkCorte = 1;
        tipo(k);
        // The request is built straight from the snapshot and only Inicio is run; it must still be
        // going afterwards.
        report_form::SolicitudReporte s(foto, servicios());
        s.Inicio();
        ASSERT_TRUE(s.Sigue());
        EXPECT_EQ(s.PedidoTablaTrabajo().Tipo, filas[k].builder);
        // With no fixed title, the title is the caption of option k.
        EXPECT_EQ(s.estado().TituloReporte, filas[k].titulo ? filas[k].titulo : foto.OptTipo[std::size_t(k)].Caption);
        EXPECT_EQ(s.estado().Corte, filas[k].borraCorte ? "" : "Corte = '-1'");
        // Whatever the kind, the report name is the tag of option k.
        EXPECT_EQ(s.estado().NombreReporte, foto.OptTipo[std::size_t(k)].Tag);
    }
}

// Kind 2 in sales gives only the customer clause. Kind 0 in purchases puts the voucher exclusion
// first, joined to the supplier clause by " and " with two spaces on each side.
TEST_F(Seleccion, LedgerBranchWithEveryFilterEmpty)
{
    tipo(2);
    EXPECT_EQ(hastaSeleccion().estado().Seleccion, Clientes);

    tipo(0);
    compras();
    EXPECT_EQ(hastaSeleccion().estado().Seleccion,
              " ({MV_ASIENTOS.TC} <> 'FPC' AND {MV_ASIENTOS.TC} <> 'NCCP' AND {MV_ASIENTOS.TC} <> 'PGFP')  and  "
              "({ma_cuentas.tipovista} = 'PR' OR {ma_cuentas.tipovista} = 'PE')");
}

// Kind 12 gives four records: date, account, branch and seller. The typed seller " 7 " is expected
// back as "   7", four characters with the digit on the right.
TEST_F(Seleccion, LedgerRecordsTakeTheFieldsAsTyped)
{
    tipo(12);
    campo("VENDEDOR_DESDE", " 7 ");
    // "N*" is typed so that its expected form, "N%", can be checked on the zone record of kind 6.
    campo("zona_DESDE", "N*");
    auto &s = hastaSeleccion();
    const auto &c = s.estado().Condiciones;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].Campo, "{mv_asientos.FECHASUBDIARIO}");
    EXPECT_EQ(c[0].Desde, ""); // the request's own default does not reach the record
    EXPECT_EQ(c[0].TipoDato, 7);
    EXPECT_EQ(c[1].Campo, "{mv_asientos.CUENTA}");
    EXPECT_EQ(c[2].Campo, "{mv_asientos.SucursalCuenta}");
    EXPECT_EQ(c[2].TipoDato, 4);
    EXPECT_EQ(c[2].Indicador, 0);
    EXPECT_EQ(c[3].Campo, "{MV_ASIENTOS_1.IdVendedor}");
    EXPECT_EQ(c[3].Desde, "   7");

    // Kind 6 adds condition, province and zone records, seven in all. Its seller field is on
    // mv_asientos, where kind 12 uses MV_ASIENTOS_1.
    tipo(6);
    const auto &d = hastaSeleccion().estado().Condiciones;
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d[3].Campo, "{mv_asientos.IdVendedor}");
    EXPECT_EQ(d[4].Campo, "{v_mv_cpte.IDCOND_CPRA_VTA}");
    EXPECT_EQ(d[5].Campo, "{ma_cuentasadic.PROVINCIA}");
    EXPECT_EQ(d[6].Campo, "{ma_cuentasadic.ZONA}");
    EXPECT_EQ(d[6].Desde, "N%");

    // Kind 13 keeps four records, but its account field comes from ve_cptes_saldos_ventasv.
    tipo(13);
    const auto &e = hastaSeleccion().estado().Condiciones;
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1].Campo, "{ve_cptes_saldos_ventasv.CUENTA}");

    // In purchases, kind 6 has only four records, even with a zone typed.
    tipo(6);
    compras();
    campo("zona_DESDE", "N*");
    EXPECT_EQ(hastaSeleccion().estado().Condiciones.size(), 4u);
}

// Kind 4 selects over the Aux_Mayores work table. The seller bound comes before the view clause,
// and the view column is written in lower case.
TEST_F(Seleccion, WorkTableSellerAndAccountView)
{
    tipo(4);
    campo("VENDEDOR_DESDE", "1");
    auto &s = hastaSeleccion();
    EXPECT_EQ(s.estado().TablaBase, "Aux_Mayores");
    EXPECT_EQ(s.estado().Seleccion, "{Aux_Mayores.IdVendedor} >= '   1' and  ({aux_mayores.tipovista} = 'CL' OR "
                                    "{aux_mayores.tipovista} = 'CM' OR {aux_mayores.tipovista} = 'CB' )");
    // Five records are expected, with the zone record's Indicador at 0 like the ledger branch
    // record.
    const auto &c = s.estado().Condiciones;
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].Campo, ""); // the request's empty record stays at index 0
    EXPECT_EQ(c[1].Campo, "{Aux_Mayores.CUENTA}");
    EXPECT_EQ(c[2].Campo, "{Aux_Mayores.ZONA}");
    EXPECT_EQ(c[2].Indicador, 0);
    EXPECT_EQ(c[4].Campo, "{Aux_Mayores.IDCOND_CPRA_VTA}");

    // The fields are typed again after the kind and mode change, so the later expectations rest on
    // the second typing.
    campo("VENDEDOR_DESDE", "A");
    campo("VENDEDOR_Hasta", "B");
    tipo(1);
    compras();
    campo("VENDEDOR_DESDE", "A");
    campo("VENDEDOR_Hasta", "B");
    auto &p = hastaSeleccion();
    // Letters are kept as typed: "A" stays "A", while the digit "1" above became "   1". Both
    // bounds appear, joined by " and ".
    EXPECT_EQ(p.estado().Seleccion, "{Aux_Mayores.IdVendedor} >= 'A' and  {Aux_Mayores.IdVendedor} <= 'B' and  "
                                    "({aux_mayores.tipovista} = 'PR' OR {aux_mayores.tipovista} = 'PE' )");
    // In purchases the zone and condition records are on MA_CUENTASADIC instead of Aux_Mayores.
    EXPECT_EQ(p.estado().Condiciones[2].Campo, "{MA_CUENTASADIC.ZONA}");
    EXPECT_EQ(p.estado().Condiciones[4].Campo, "{MA_CUENTASADIC.IDCOND_CPRA_VTA}");
}

// A seller code with an apostrophe stays one text: the selection parses and
// selects exactly that seller.
TEST_F(Seleccion, SellerWithApostropheStaysOneLiteral)
{
    // Both bounds hold the same code with an apostrophe, so only that exact seller may pass.
    tipo(4);
    campo("VENDEDOR_DESDE", "A'B");
    campo("VENDEDOR_Hasta", "A'B");
    const std::string sel = hastaSeleccion().estado().Seleccion;
    ASSERT_TRUE(Parsea(sel));
    auto fila = [](const char *vendedor) {
        report::formula::NamedRow r;
        r.set("Aux_Mayores.IdVendedor", rt::Variant(vendedor)).set("aux_mayores.tipovista", rt::Variant("CL"));
        return r;
    };
    // "A" and "A'C" would fall inside a range cut short at the apostrophe, so refusing them shows
    // the code stayed one literal.
    EXPECT_TRUE(report::formula::selects(sel, fila("A'B")));
    EXPECT_FALSE(report::formula::selects(sel, fila("A")));
    EXPECT_FALSE(report::formula::selects(sel, fila("A'C")));
}

TEST_F(Seleccion, AccountAndDateBounds)
{
    // With two sub-account digits, the sub-account position is expected at 11. "1130" is completed
    // with seven 9s to eleven characters, giving "11309999999".
    sql().exec("UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE CLAVE = 'DIGITOS_SUBCUENTA'");
    campo("CUENTA_Hasta", "1130");
    auto &s = acepta();
    EXPECT_EQ(ast::gPosiciones[ast::SubCuenta], 11);
    EXPECT_EQ(s.estado().CuentaHasta, "11309999999");
    EXPECT_EQ(s.estado().CuentaDesde, "110301"); // TituloClientes
    // The date bounds get their defaults while the form's date fields stay empty, and the request
    // leaves EjecutandoReporte false after accepting.
    EXPECT_EQ(s.estado().FechaDesde, "01/01/1980");
    EXPECT_EQ(s.estado().FechaHasta, "31/12/2026");
    EXPECT_EQ(foto.Texto("FECHA_DESDE"), "");
    EXPECT_EQ(foto.Texto("FECHA_HASTA"), "");
    EXPECT_FALSE(foto.EjecutandoReporte);

    // An existing posting account is never completed, whatever its length.
    ASSERT_EQ(sql().scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '110301001' AND TITULO = 0").number, 1);
    campo("CUENTA_Hasta", "110301001");
    EXPECT_EQ(acepta().estado().CuentaHasta, "110301001");
    // A title account stands for the accounts under it.
    ASSERT_EQ(sql().scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '1103' AND TITULO = 1").number, 1);
    campo("CUENTA_Hasta", "1103");
    EXPECT_EQ(acepta().estado().CuentaHasta, "11039999999");
    // With both account fields empty the range is the customers' title and
    // everything under it, so the default request selects every customer.
    campo("CUENTA_Hasta", "");
    // The customers' title "110301" is completed with five 9s to eleven characters, giving
    // "11030199999".
    EXPECT_EQ(acepta().estado().CuentaHasta, "11030199999");

    // Purchases take the suppliers' title; a missing setting is a single blank.
    tipo(2);
    compras();
    EXPECT_EQ(acepta().estado().CuentaDesde, "210101");
    // Without the suppliers' title setting, both account bounds become a single blank.
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TITULOPROVEEDORES'");
    auto &sin = acepta();
    EXPECT_EQ(sin.estado().CuentaDesde, " ");
    EXPECT_EQ(sin.estado().CuentaHasta, " ");
}

// The date kept on the request is trimmed and marked as not defaulted. The form keeps the text as
// typed, spaces included, and the empty end date is still marked as defaulted.
TEST_F(Seleccion, DatesTypedStayOnTheForm)
{
    campo("FECHA_DESDE", " 01/03/2026 ");
    auto &s = acepta();
    EXPECT_EQ(s.estado().FechaDesde, "01/03/2026");
    EXPECT_FALSE(s.estado().FechaDesdeDefecto);
    EXPECT_TRUE(s.estado().FechaHastaDefecto);
    EXPECT_EQ(foto.Texto("FECHA_DESDE"), " 01/03/2026 ");
}

// Kinds 0, 2 and 5 refuse any seller bound with one message that has no title and icon 0. Nothing
// is handed on, and EjecutandoReporte stays true.
TEST_F(Seleccion, SellerFiltersRefusedForKinds0_2And5)
{
    struct Caso
    {
        int kind;
        const char *mensaje;
    };
    const Caso casos[] = {
        {0, "PARA UTILIZAR FILTROS POR VENDEDOR, DEBE UTILIZAR LA OPCION CUENTA CORRIENTE RESUMIDO, ANALITICO O "
            "DETALLE DEUDA!!!"},
        {2, "PARA UTILIZAR FILTROS POR VENDEDOR, DEBE UTILIZAR LA OPCION SALDOS POR VENDEDOR!!!"},
        {5, "PARA UTILIZAR FILTROS POR VENDEDOR, DEBE UTILIZAR LA OPCION SALDOS POR VENDEDOR!!!"},
    };
    for (const Caso &c : casos) {
        tipo(c.kind);
        campo("VENDEDOR_Hasta", "05");
        // An OK is queued before each accept to answer the refusal message.
        dialogs->answer(vb::OK);
        auto &s = acepta();
        EXPECT_FALSE(s.Sigue());
        ASSERT_EQ(dialogs->shown().size(), 1u) << c.kind;
        EXPECT_EQ(dialogs->last().prompt, c.mensaje);
        EXPECT_EQ(dialogs->last().title, "");
        EXPECT_EQ(dialogs->last().icon(), 0);
        // An empty call list means the request built nothing for printing.
        EXPECT_TRUE(llamadas.empty());
        EXPECT_TRUE(foto.EjecutandoReporte);
        dialogs->clearShown();
    }
    // Kinds 3, 4, 1, 13 and 14 accept them.
    for (int k : {3, 4, 1, 13, 14}) {
        tipo(k);
        acepta();
        EXPECT_EQ(llamadas.size(), 1u) << k;
        llamadas.clear();
    }
    // The accepting kinds show no dialog at all.
    EXPECT_TRUE(dialogs->shown().empty());
}

// A message of the printing library wins over the seller checks.
TEST_F(Seleccion, ConditionMessageEndsTheRequest)
{
    // Kind 0 with a seller bound would be refused, but the non-numeric branch "uno" gives the only
    // dialog shown. Its title, its icon and the typed value in its text mark it as the condition
    // message.
    tipo(0);
    campo("VENDEDOR_DESDE", "1");
    campo("SucursalCuenta", "uno");
    dialogs->answer(vb::OK);
    auto &s = acepta();
    EXPECT_FALSE(s.Sigue());
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().title, "Aviso al Operador!");
    EXPECT_EQ(dialogs->last().icon(), vb::Information);
    EXPECT_NE(dialogs->last().prompt.find("uno"), std::string::npos);
    EXPECT_TRUE(llamadas.empty());
    EXPECT_TRUE(foto.EjecutandoReporte);
}

TEST_F(Seleccion, ReportNameTitleAndProformaQuestion)
{
    // With the detail option, kind 10 adds "_Detallado" to both the report name and the title.
    tipo(10);
    foto.ChkDetalle = 1;
    auto &s = acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CobPag_Detallado");
    EXPECT_EQ(s.estado().TituloReporte, "Detalle de Cobranzas_Detallado");
    llamadas.clear();

    // With proforma vouchers in use, only kinds 0 and 17 of those listed ask the Yes/No question.
    // IncluirProforma then follows the answer, Yes here.
    ModGlobal::gUsaFacturaProforma = true;
    for (int k : {0, 3, 5, 12, 16, 17}) {
        tipo(k);
        foto.ChkDetalle = 0;
        const bool pregunta = k == 0 || k == 17;
        if (pregunta)
            dialogs->answerFor("Atención", vb::Yes);
        auto &r = acepta();
        EXPECT_EQ(r.estado().IncluirProforma, pregunta) << k;
        EXPECT_EQ(dialogs->shown().size(), pregunta ? 1u : 0u) << k;
        if (pregunta) {
            EXPECT_EQ(dialogs->last().prompt, "Incluir los comprobantes proforma...?");
            EXPECT_EQ(dialogs->last().buttons(), vb::YesNo);
            EXPECT_EQ(dialogs->last().icon(), vb::Question);
        }
        dialogs->clearShown();
    }
    // Kind 17 still asks with proforma vouchers out of use: one dialog is shown, and the No answer
    // leaves IncluirProforma false.
    ModGlobal::gUsaFacturaProforma = false;
    tipo(17);
    dialogs->answerFor("Atención", vb::No);
    EXPECT_FALSE(acepta().estado().IncluirProforma);
    EXPECT_EQ(dialogs->shown().size(), 1u);
}

TEST_F(Seleccion, CutTextBuilderKindAndOptionCleanUp)
{
    foto.ChkCorte = 1;
    tipo(0);
    // For kind 0 the cut text follows ChkCorte: 1 gives '-1' and 0 gives '0'.
    EXPECT_EQ(acepta().estado().Corte, "Corte = '-1'");
    foto.ChkCorte = 0;
    EXPECT_EQ(acepta().estado().Corte, "Corte = '0'");
    tipo(12);
    // With the seller option, kind 12 gives '-1' even though ChkCorte is 0, and its builder kind
    // is 0.
    foto.chkVendedor = 1;
    auto &a = acepta();
    EXPECT_EQ(a.estado().Corte, "Corte = '-1'");
    EXPECT_EQ(a.estado().TipoBuilder, 0);
    tipo(2);
    EXPECT_EQ(acepta().estado().Corte, "");

    tipo(4);
    // For kind 4 the business-unit option clears the detail option on the form.
    foto.chkXUnegocio = 1;
    foto.ChkDetalle = 1;
    acepta();
    EXPECT_EQ(foto.ChkDetalle, 0);
}

// Kind 2 with cost centres and an end date warns once and still hands one call on.
TEST_F(Seleccion, CostCentreWithDatesWarnsAndGoesOn)
{
    tipo(2);
    foto.ChkCC = 1;
    campo("fECHA_Hasta", "31/03/2026");
    dialogs->answer(vb::OK);
    acepta();
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt, "Para ver los saldos por centro de costo no debe filtrar por fechas");
    EXPECT_EQ(dialogs->last().title, "Aviso al operador");
    EXPECT_EQ(dialogs->last().icon(), vb::Information);
    EXPECT_EQ(llamadas.size(), 1u);
}

TEST_F(Seleccion, FailingFieldStopsTheChecks)
{
    // Marking field 2 invalid stops validation at that field. The request then stops with no call,
    // resets CampoInvalido and leaves EjecutandoReporte true.
    validador.accion = [](int i, report_form::FotoFormulario &f) {
        if (i == 2)
            f.CampoInvalido = true;
    };
    auto &s = acepta();
    EXPECT_EQ(validador.llamados, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(foto.CampoInvalido);
    EXPECT_TRUE(foto.EjecutandoReporte);
    EXPECT_FALSE(s.Sigue());
    EXPECT_TRUE(llamadas.empty());
}

// The date fields of a user without the historical right are disabled, yet a
// restore may fill them: the request takes the load's lock date instead.
TEST_F(Seleccion, HistoricalLockDecidesTheDates)
{
    foto.ConsultaHistorica = false;
    foto.FechaBloqueo = "15/06/2026";
    campo("FECHA_DESDE", "01/01/2020");
    tipo(4);
    auto &s = acepta();
    EXPECT_EQ(s.estado().FechaDesde, "15/06/2026");
    EXPECT_EQ(s.estado().FechaHasta, "15/06/2026");
    // The typed 2020 date must not reach the selection handed on.
    EXPECT_EQ(unicaLlamada().Seleccion.find("2020"), std::string::npos);
}

TEST_F(Seleccion, ErrorDialogRetryIgnoreAndLeave)
{
    // Only the first validation of field 1 throws error 5. Retry runs field 1 again and the checks
    // go on through field 14, so fields 0 to 14 are checked and field 1 is checked twice.
    int fallas = 0;
    validador.accion = [&](int i, report_form::FotoFormulario &) {
        if (i == 1 && fallas++ == 0)
            throw rt::Error(5, "Argumento no válido");
    };
    dialogs->answerFor("CmdAceptar", vb::Retry);
    acepta();
    EXPECT_EQ(validador.llamados, (std::vector<int>{0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(llamadas.size(), 1u);
    // After the retry the frame is enabled again.
    EXPECT_TRUE(foto.Frame3Enabled);

    // Abort stops the request with no call, and the frame is enabled again even though it was
    // disabled just before.
    llamadas.clear();
    fallas = 0;
    foto.Frame3Enabled = false;
    foto.EjecutandoReporte = true;
    dialogs->answerFor("CmdAceptar", vb::Abort);
    auto &s = acepta();
    EXPECT_FALSE(s.Sigue());
    EXPECT_TRUE(llamadas.empty());
    EXPECT_TRUE(foto.EjecutandoReporte);
    EXPECT_TRUE(foto.Frame3Enabled);

    // Ignore goes past the failing field and the request still hands one call on.
    fallas = 0;
    dialogs->answerFor("CmdAceptar", vb::Ignore);
    acepta();
    EXPECT_EQ(llamadas.size(), 1u);
}

// Every selection these phases build parses, for every kind, both modes and
// the option rows of the filter records.
TEST_F(Seleccion, EverySelectionParses)
{
    // The sweep runs 2 modes, 18 kinds, 2 proforma answers, 2 filter settings and 2 imputation
    // settings, which is 288 selections.
    ModGlobal::gUsaFacturaProforma = true;
    for (bool enCompras : {false, true}) {
        for (int k = 0; k < 18; ++k) {
            for (bool proforma : {false, true}) {
                for (bool filtros : {false, true}) {
                    for (int imputacion : {0, 1}) {
                        foto = report_form::FotoFormulario::Diseno(enCompras);
                        foto.EjecutandoReporte = true;
                        foto.ChkImputacion = imputacion;
                        // The login mode is set to match the snapshot's mode, "C" for purchases
                        // and "V" for sales.
                        data::loginValues().gModo = enCompras ? "C" : "V";
                        tipo(k);
                        if (filtros) {
                            for (const char *c : {"CUENTA_DESDE", "CUENTA_Hasta"})
                                campo(c, "110301");
                            for (const char *c : {"zona_DESDE", "zona_HASTA"})
                                campo(c, "N*");
                            for (const char *c : {"CpraVta_DESDE", "CpraVta_HASTA", "Pcia_DESDE", "Pcia_HASTA"})
                                campo(c, "O'H");
                            campo("FECHA_DESDE", "01/01/2026");
                            campo("fECHA_Hasta", "31/03/2026");
                            campo("SucursalCuenta", "2");
                            // The seller fields are skipped for kinds 0, 2 and 5, which refuse
                            // them and would fail the Sigue assertion.
                            if (k != 0 && k != 2 && k != 5) {
                                campo("VENDEDOR_DESDE", "1");
                                campo("VENDEDOR_Hasta", "9'");
                            }
                        }
                        // The proforma answer is set for every "Atención" question, so kinds that
                        // ask are checked with both answers.
                        dialogs->alwaysAnswerFor("Atención", proforma ? vb::Yes : vb::No);
                        auto &s = hastaSeleccion();
                        SCOPED_TRACE("kind " + std::to_string(k) + (enCompras ? " purchases" : " sales") +
                                     (proforma ? " proforma" : "") + (filtros ? " filters" : "") +
                                     (imputacion ? " imputacion" : ""));
                        ASSERT_TRUE(s.Sigue());
                        EXPECT_TRUE(Parsea(s.estado().Seleccion));
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace solicitudtest
