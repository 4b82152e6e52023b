// An order printed again for each sector that serves its articles' categories
// or its business unit, on the sector's printer, with the sector's articles only.
#include "impresion_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"

namespace voucherprint {
namespace {

using KorvelPrint2::DestinoImpresion;

// The order's identifier, used both for the work rows and for the voucher key read in SetUp.
const std::string Pedido = "000900000002X";

// Builds an order of type NP whose report key NP-X names the Pedido report. Each test then adds
// sector rows to TA_CONFIGURACION and prints, so that the recorded calls show the voucher followed
// by its sectors.
class SectoresTest : public ImpresionTest
{
protected:
    void SetUp() override
    {
        ImpresionTest::SetUp();
        // The demo order has one article of category 10 and one of category 20.
        articulo10_ = sql().scalar("SELECT IDARTICULO FROM MA_ARTICULOS WHERE idrubro = '  10'").text;
        articulo20_ = sql().scalar("SELECT IDARTICULO FROM MA_ARTICULOS WHERE idrubro = '  20'").text;
        // These are the order's work rows. The fixture's printed output has "Cliente" and then one
        // row per article code in column 1, which the line checks below rely on.
        filasTrabajo("NP", Pedido, {articulo10_, articulo20_});
        definicion("Pedido.rpt", "Pedido");
        reporteClave("NP-X", {"Pedido"});
        // The voucher key is read from type NP and the same identifier, so it matches the rows
        // written above.
        comprobante_.Comprobante = ModGlobal::ClaveComprobante::Leer("NP", Pedido);
        comprobante_.ClaveFormulario = "NP";
    }
    // Adds a sector row keyed NPS_IMPRESION_<nombre>. VALOR is "printer|port" and VALORAUX is
    // "categories|units", as the cases below show. The values are spliced in unescaped, so none
    // may hold an apostrophe.
    void sector(const std::string &nombre, const std::string &impresora, const std::string &valorAux)
    {
        sql().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', 'NPS_IMPRESION_" +
                   nombre + "', '" + impresora + "', '" + valorAux + "')");
    }
    // Prints `copias` copies of the order to the printer "Laser".
    void imprime(int copias, bool electronico = false)
    {
        ModGlobal::ImpresionComprobante impresion(comprobante_, *run_);
        // SeleccionPorTipo fills comprobante_.Seleccion, which the tests later compare against
        // each sector's selection.
        impresion.SeleccionPorTipo();
        impresion.CantCopias = copias;
        impresion.EsElectronico = electronico;
        // The text before the bar is the printer name that gets recorded; the part after it is the
        // port.
        impresion.Impresora = "Laser|LPT1";
        // Sends output to the printer rather than the screen, so the first call's destino is 1 in
        // ASectorPrinterThatIsMissing.
        DestinoImpresion::instance().Destino = DestinoImpresion::CodigoImpresora();
        impresion.ImprimirCopias();
        // Kept so the cancel case can check that printing stopped.
        cancelado_ = impresion.Cancelado;
    }
    // Builds the clause a sector adds to the voucher's selection: it keeps every row not of TIPO
    // 'IN' plus the 'IN' rows of the listed articles. For example, {"A"} gives " AND
    // ({AUX_MV_CPTE.TIPO} <> 'IN' OR {AUX_MV_CPTE.COLUMNA1} = 'A')".
    std::string filtro(const std::vector<std::string> &articulos) const
    {
        std::string f = " AND ({AUX_MV_CPTE.TIPO} <> 'IN'";
        for (const std::string &a : articulos)
            f += " OR {AUX_MV_CPTE.COLUMNA1} = '" + a + "'";
        return f + ")";
    }
    std::string articulo10_, articulo20_;
    bool cancelado_ = false;
};

// With two copies and one sector, the calls alternate voucher, sector, voucher, sector, and each
// sector print repeats its copy's report, formulas and order.
TEST_F(SectoresTest, EachCopyIsFollowedByThePrintsOfItsSectors)
{
    sector("COCINA", "Cocina|LPT2", "10,20|");
    imprime(2);

    ASSERT_EQ(llamadas_.size(), 4u);
    const std::string seleccion = comprobante_.Seleccion;
    const char *etiquetas[] = {"ORIGINAL", "DUPLICADO"};
    for (std::size_t copia = 0; copia < 2; ++copia) {
        SCOPED_TRACE(copia);
        const Llamada &voucher = llamadas_[2 * copia];
        const Llamada &cocina = llamadas_[2 * copia + 1];
        EXPECT_EQ(voucher.seleccion, seleccion);
        EXPECT_EQ(voucher.impresora, "Laser");
        EXPECT_EQ(cocina.reporte, voucher.reporte);
        EXPECT_EQ(cocina.seleccion, seleccion + filtro({articulo10_, articulo20_}));
        EXPECT_EQ(cocina.formulas, voucher.formulas);
        // Formula 3 carries the copy's heading, ORIGINAL for the first and DUPLICADO for the
        // second, and the sector print reuses it unchanged.
        EXPECT_EQ(cocina.formulas.at(3), "Encabezado = '" + std::string(etiquetas[copia]) + "'");
        EXPECT_EQ(cocina.impresora, "Cocina");
        EXPECT_EQ(cocina.orden, voucher.orden);
        EXPECT_EQ(cocina.subreporte1 + cocina.subreporte2 + cocina.subreporte3, "");
    }
    // The port of the last sector's printer, taken from the text after the bar in "Cocina|LPT2",
    // is left in DestinoImpresion.
    EXPECT_EQ(DestinoImpresion::instance().PuertoImpresora, "LPT2");
    EXPECT_EQ(report::test::RecordingPrinter::printerNames(),
              (std::vector<std::string>{"Laser", "Cocina", "Laser", "Cocina"}));
}

// Left of the bar are categories, with spaces ignored; right of it are business units. "|1" takes
// both articles, so the order belongs to unit 1. Without a bar, or with both sides blank, the
// sector prints nothing.
TEST_F(SectoresTest, WhichLinesASectorTakes)
{
    struct Caso
    {
        const char *nombre, *valorAux;
        std::vector<std::string> articulos; // empty: the sector prints nothing
    };
    const Caso casos[] = {
        {"one category", "20|", {"20"}},
        {"both categories, any unit", " 10 , 20 |", {"10", "20"}},
        {"the order's unit", "|1", {"10", "20"}},
        {"a category of the order's unit", "10|1,3", {"10"}},
        {"another unit", "|2", {}},
        {"a category the order lacks", "99|", {}},
        {"no bar", "10,20", {}},
        {"nothing on either side", " | ", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from nothing: no recorded calls or documents, an empty selection for
        // SeleccionPorTipo to rebuild, and only this case's sector.
        llamadas_.clear();
        report::test::RecordingPrinter::printed().clear();
        comprobante_.Seleccion.clear();
        sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'");
        sector("UNO", "Cocina|LPT2", c.valorAux);
        imprime(1);
        if (c.articulos.empty()) {
            EXPECT_EQ(llamadas_.size(), 1u);
            continue;
        }
        ASSERT_EQ(llamadas_.size(), 2u);
        std::vector<std::string> codigos;
        for (const std::string &rubro : c.articulos)
            codigos.push_back(rubro == "10" ? articulo10_ : articulo20_);
        EXPECT_EQ(llamadas_[1].seleccion, comprobante_.Seleccion + filtro(codigos));
        // The engine keeps the order's other rows and only the sector's articles.
        const auto &impresos = report::test::RecordingPrinter::printed();
        // On failure the message shows the last dialog's prompt, if any.
        ASSERT_EQ(impresos.size(), 2u) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
        std::vector<std::string> filas{"Cliente"};
        filas.insert(filas.end(), codigos.begin(), codigos.end());
        EXPECT_EQ(columna(impresos[1], 1), filas);
        // The voucher's own print keeps both articles whatever the sector takes.
        EXPECT_EQ(columna(impresos[0], 1), (std::vector<std::string>{"Cliente", articulo10_, articulo20_}));
    }
}

// Neither an electronic order nor a voucher of type FC reaches the sectors; only the voucher's own
// call is made.
TEST_F(SectoresTest, OnlyOrdersThatAreNotElectronicReachTheSectors)
{
    sector("COCINA", "Cocina|LPT2", "10,20|");
    imprime(1, true);
    EXPECT_EQ(llamadas_.size(), 1u);

    llamadas_.clear();
    // The same voucher key with type FC, which needs its own report key FC-X to print.
    comprobante_.Comprobante = comprobante_.Comprobante.ConTC("FC");
    comprobante_.Seleccion.clear();
    reporteClave("FC-X", {"Pedido"});
    imprime(1);
    EXPECT_EQ(llamadas_.size(), 1u);
}

TEST_F(SectoresTest, ASectorPrinterThatIsMissing)
{
    sector("BAR", "Barra|LPT9", "10|");
    sector("COCINA", "Cocina|LPT2", "20|");
    // No: the rest of the printing goes to the screen.
    dialogs_->answer(vb::No);
    imprime(2);
    // The second copy is the same file on the screen: shown once, so no sectors again.
    ASSERT_EQ(llamadas_.size(), 3u);
    EXPECT_EQ(llamadas_[0].destino, 1);
    EXPECT_EQ(llamadas_[1].destino, 0);
    EXPECT_EQ(llamadas_[2].destino, 0);
    EXPECT_EQ(llamadas_[2].seleccion, comprobante_.Seleccion + filtro({articulo20_}));
    EXPECT_EQ(dialogs_->last().title, "No se pudo imprimir el comprobante");

    // Cancel: nothing more is printed.
    llamadas_.clear();
    comprobante_.Seleccion.clear();
    nuevoRun();
    dialogs_->answer(vb::Cancel);
    imprime(2);
    // Cancel stops after the voucher's call and sets Cancelado.
    EXPECT_EQ(llamadas_.size(), 1u);
    EXPECT_TRUE(cancelado_);

    // A printer text without "|" is an invalid argument for the error dialog.
    llamadas_.clear();
    comprobante_.Seleccion.clear();
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'");
    sector("COCINA", "Cocina", "20|");
    nuevoRun();
    dialogs_->answer(vb::Abort);
    imprime(2);
    EXPECT_EQ(llamadas_.size(), 1u);
    // Abort is the answer, and the prompt carries "(5)", the error the printer text without a bar
    // raises.
    EXPECT_NE(dialogs_->last().prompt.find("(5)"), std::string::npos) << dialogs_->last().prompt;
}

} // namespace
} // namespace voucherprint
