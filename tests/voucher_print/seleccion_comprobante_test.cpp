// The selection formula, first sort field and report files that a voucher's
// type chooses, and the selection read by the engine.
#include "impresion_fixture.h"

#include "platform/report/destino_impresion.h"

#include <cstdlib>
#include <map>

namespace voucherprint {
namespace {

using KorvelPrint2::DestinoImpresion;

// The voucher identifier used by every case.
const std::string Id = "000100000123A";

// For each report key, writes a file R_<key>.rpt in the program folder and remembers that path
// against its key, so cases can compare keys instead of paths.
class SeleccionTest : public ImpresionTest
{
protected:
    void SetUp() override
    {
        ImpresionTest::SetUp();
        // Every key a voucher type may ask for names a file of its own.
        for (const char *clave :
             {"FC-A", "OT-A", "OP-A", "ParteConsumoPE", "IR-OC", "COMANDA", "COMANDA_COCINA", "RP_MV_3ros",
              "RP_Liq_Com", "STK5", "STK5-A", "OPG-A", "RETIBR", "LiqOPG", "CB-A", "AutOT", "RMC-A"}) {
            const std::string nombre = "R_" + std::string(clave);
            archivo(programa() + nombre + ".rpt", "{}");
            // All four entries of the key name the same file.
            reporteClave(clave, {nombre, nombre, nombre, nombre});
            claves_[programa() + nombre + ".rpt"] = clave;
        }
    }
    // The key whose file the report file text is, or the text itself.
    std::string clave(const std::string &reporte) const
    {
        auto it = claves_.find(reporte);
        return it == claves_.end() ? reporte : it->second;
    }
    std::map<std::string, std::string> claves_;
};

TEST_F(SeleccionTest, EachTypeSetsItsSelectionSortFieldAndReport)
{
    struct Caso
    {
        const char *tc;
        const char *clave;     // ClaveFormulario
        std::string seleccion; // the caller's
        // Copied to SinFiltroComprobante.
        bool sinFiltro;
        std::vector<std::string> orden;
        std::string esperada;
        std::vector<std::string> ordenEsperado;
        std::string reporte; // the key asked for, or the text left
        // Copied to EsStock; STK5 builds its stock selection only when this is set.
        bool stock = false;
    };
    // The voucher-id clause that many expected selections share.
    const std::string v = "{V_MV_CPTE.IDCOMPROBANTE} = '" + Id + "'";
    // OP replaces only the first of these fields, while CB resets the list to {""}.
    const std::vector<std::string> tres{"+{a}", "+{b}", "+{c}"};
    // Some rows to note. The unknown type XX leaves selection, sort and report text untouched. T3
    // keeps the caller's selection only without the voucher filter. FC and OT use the user
    // 'PC1|ana' from the fixture, while OPG, PG and CB write it as 'PC1|ANA'. STK5 without EsStock
    // leaves the empty selection and the form key as report text.
    const Caso casos[] = {
        {"FC",
         "FC",
         "",
         false,
         {""},
         " {V_MV_CPTE.TC} = 'FC' AND " + v + " AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = 'PC1|ana'",
         {""},
         "FC-A"},
        {"FC",
         "FC",
         "{V_MV_CPTE.CUENTA} = 'X'",
         true,
         {"+{x}"},
         "{V_MV_CPTE.CUENTA} = 'X' AND  {V_MV_CPTE.TC} = 'FC'",
         {"+{x}"},
         "FC-A"},
        {"XX", "XX", "{a} = 1", false, {"+{x}"}, "{a} = 1", {"+{x}"}, "XX"},
        {"OP",
         "OP",
         "",
         false,
         tres,
         " {V_MV_CPTE.TC} = 'OP' AND " + v + " ",
         {"+{V_Mv_CpteInsumos.Id}", "+{b}", "+{c}"},
         "OP-A"},
        {"PE", "PE", "{a} = 1", false, {"+{x}"}, "{a} = 1", {""}, "ParteConsumoPE"},
        {"IR",
         "IR",
         "",
         false,
         {"+{x}"},
         " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '" + Id + "' ",
         {""},
         "IR-OC"},
        {"PECO",
         "PECO",
         "{a} = 1",
         true,
         {"+{x}"},
         "{a} = 1 AND " + v + " AND {V_MV_CPTE.TC} = 'PE'",
         {"+{x}"},
         "COMANDA_COCINA"},
        {"T3", "T3", "{a} = 1", false, {""}, "({v_mv_cpte.tc} = 'OT') and (" + v + " )", {""}, "RP_MV_3ros"},
        {"T3", "T3", "{a} = 1", true, {""}, "{a} = 1", {""}, "RP_MV_3ros"},
        {"LQ", "LQ", "{a} = 1", true, {""}, v + " AND {V_MV_CPTE.TC} = 'OT'", {""}, "RP_Liq_Com"},
        {"OPG",
         "OPG",
         "{a} = 1",
         false,
         {""},
         "{V_MV_CPTE.TC} = 'OPG' AND  " + v + " and {AUX_MV_CPTE.USUARIO} = 'PC1|ANA'",
         {""},
         "OPG-A"},
        {"OPG", "RETIBR", "{a} = 1", false, {""}, "{V_MV_CPTE.TC} = 'OPG' AND  " + v, {""}, "RETIBR"},
        {"PG", "RETIBR", "{a} = 1", false, {""}, "{V_MV_CPTE.TC} = 'PG' AND  " + v, {""}, "RETIBR"},
        {"PG",
         "PG",
         "{a} = 1",
         false,
         {""},
         "{AUX_MV_CPTE.TC} = 'PG' AND {AUX_MV_CPTE.USUARIO} = 'PC1|ANA' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '" + Id +
             "' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0",
         {""},
         "LiqOPG"},
        {"CB",
         "CB",
         "",
         true,
         tres,
         " {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '" + Id +
             "' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'PC1|ANA'",
         {""},
         "CB-A"},
        {"RMC",
         "RMC",
         "",
         true,
         {""},
         "{C_MV_CPTE.IDCOMPROBANTE} = '" + Id + "' AND {C_MV_CPTE.TC} = 'RMC'",
         {""},
         "RMC-A"},
        {"STK5",
         "STK5CLIENTE",
         "",
         false,
         {"+{x}"},
         " {V_MV_STOCK.TC} = 'STK5' AND {V_MV_STOCK.IDCOMPROBANTE} = '" + Id + "' ",
         {""},
         "STK5-A",
         true},
        {"STK5", "STK5CLIENTE", "", false, {"+{x}"}, "", {"+{x}"}, "STK5CLIENTE"},
    };
    for (const Caso &c : casos) {
        // Labels failures by type, form key and filter flag, since several cases share a type.
        SCOPED_TRACE(std::string(c.tc) + " " + c.clave + (c.sinFiltro ? " without voucher filter" : ""));
        ModGlobal::ComprobanteImpresion p;
        p.Comprobante = ModGlobal::ClaveComprobante::Leer(c.tc, Id);
        p.ClaveFormulario = c.clave;
        p.Seleccion = c.seleccion;
        p.SinFiltroComprobante = c.sinFiltro;
        p.CamposOrden = c.orden;
        ModGlobal::ImpresionComprobante impresion(p, *run_);
        impresion.EsStock = c.stock;
        impresion.SeleccionPorTipo();
        EXPECT_EQ(p.Seleccion, c.esperada);
        EXPECT_EQ(p.CamposOrden, c.ordenEsperado);
        EXPECT_EQ(clave(impresion.Reporte), c.reporte);
    }
    // No case may raise a dialog.
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

// With the form key OT2, "2" is inserted before ".rpt" in each file of key OT-A, giving
// R_OT-A2.rpt and Otra2.rpt, one per copy.
TEST_F(SeleccionTest, CopyFilesOfWorkOrdersAndAuthorisations)
{
    reporteClave("OT-A", {"R_OT-A", "Otra"});
    archivo(programa() + "Otra.rpt", "{}");
    archivo(programa() + "R_OT-A2.rpt", "{}");
    ModGlobal::ComprobanteImpresion p;
    p.Comprobante = ModGlobal::ClaveComprobante::Leer("OT", Id);
    p.ClaveFormulario = "OT2";
    ModGlobal::ImpresionComprobante ot(p, *run_);
    ot.SeleccionPorTipo();
    EXPECT_EQ(ot.Reporte, programa() + "R_OT-A2.rpt");
    EXPECT_EQ(ot.Copias[0], programa() + "R_OT-A2.rpt");
    EXPECT_EQ(ot.Copias[1], programa() + "Otra2.rpt");

    ModGlobal::ComprobanteImpresion a;
    a.Comprobante = ModGlobal::ClaveComprobante::Leer("AutOt", Id);
    a.ClaveFormulario = "AutOt";
    // AutOt sets only the first sort field, to +{Aux_Mv_Cpte.ID}, and every copy uses R_AutOT.rpt.
    a.CamposOrden = {"", ""};
    ModGlobal::ImpresionComprobante aut(a, *run_);
    aut.SeleccionPorTipo();
    EXPECT_EQ(a.Seleccion, " {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '" + Id +
                               "' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = 'PC1|ana'");
    EXPECT_EQ(a.CamposOrden, (std::vector<std::string>{"+{Aux_Mv_Cpte.ID}", ""}));
    for (const std::string &copia : aut.Copias)
        EXPECT_EQ(copia, programa() + "R_AutOT.rpt");
}

// A PEC command compares DestinoDefault with "Impresora" ignoring case. A match gives Destino 1
// and code 1; anything else, including empty, gives the screen (0) and code 2.
TEST_F(SeleccionTest, ACommandSetsTheDestinationFromTheConfiguration)
{
    struct Caso
    {
        const char *configurado;
        std::int16_t destinoEsperado, codigoEsperado;
    };
    const Caso casos[] = {{"Impresora", 1, 1}, {"impresora", 1, 1}, {"Pantalla", 0, 2}, {"", 0, 2}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.configurado);
        // Starting both values at 2 makes Destino change in every case, while code 2 survives only
        // the screen cases.
        DestinoImpresion::instance().Destino = 2;
        ModGlobal::ComprobanteImpresion p;
        p.Comprobante = ModGlobal::ClaveComprobante::Leer("PEC", Id);
        p.ClaveFormulario = "PEC";
        p.CodigoDestino = 2;
        ModGlobal::ImpresionComprobante impresion(p, *run_);
        impresion.DestinoDefault = c.configurado;
        impresion.SeleccionPorTipo();
        EXPECT_EQ(DestinoImpresion::instance().Destino, c.destinoEsperado);
        EXPECT_EQ(p.CodigoDestino, c.codigoEsperado);
        // The selection asks for type PE even though the voucher is PEC.
        EXPECT_EQ(p.Seleccion, "{V_MV_CPTE.IDCOMPROBANTE} = '" + Id + "' AND {V_MV_CPTE.TC} = 'PE'");
        EXPECT_EQ(clave(impresion.Reporte), "COMANDA");
    }
}

// OP writes into the first sort field, so an empty list raises rt::Error number 9, the index error
// the test names.
TEST_F(SeleccionTest, ASortFieldListWithoutElementsIsAnIndexError)
{
    ModGlobal::ComprobanteImpresion p;
    p.Comprobante = ModGlobal::ClaveComprobante::Leer("OP", Id);
    p.CamposOrden.clear();
    ModGlobal::ImpresionComprobante op(p, *run_);
    try {
        op.SeleccionPorTipo();
        FAIL() << "no sort field to set";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 9);
    }
}

// The workstation pair goes into the selection as a value even when a name
// holds an apostrophe, and the engine reads that workstation's rows only.
TEST_F(SeleccionTest, AnApostropheInTheUserNameStaysInsideItsValue)
{
    // The apostrophe must be doubled in the selection, making 'PC1|o''brien'.
    setenv("USERNAME", "o'brien", 1);
    definicion("R_FC-A.rpt");
    // Any existing FC voucher whose identifier ends in A will do; the smallest is taken.
    const std::string id = sql()
                               .scalar("SELECT MIN(IDCOMPROBANTE) FROM MV_CPTE WHERE TC = 'FC' AND "
                                       "IDCOMPROBANTE LIKE '%A'")
                               .text;
    filasTrabajo("FC", id, {"ART-1"}, "PC1|o'brien");
    // A row of another workstation for the same voucher, which the rendered document must leave
    // out.
    filasTrabajo("FC", id, {"ART-OTRO"}, "PC1|ana");
    comprobante_.Comprobante = ModGlobal::ClaveComprobante::Leer("FC", id);
    comprobante_.ClaveFormulario = "FC";
    ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
    impresion.SeleccionPorTipo();
    EXPECT_NE(comprobante_.Seleccion.find("{Aux_MV_CPte.USUARIO} = 'PC1|o''brien'"), std::string::npos)
        << comprobante_.Seleccion;
    impresion.CantCopias = 1;
    impresion.ImprimirCopias();

    const auto docs = renderizados();
    ASSERT_EQ(docs.size(), 1u) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
    EXPECT_EQ(columna(docs[0], 1), (std::vector<std::string>{"Cliente", "ART-1"}));
}

} // namespace
} // namespace voucherprint
