// A voucher whose configured destination names a kitchen printer goes to
// that printer as a kitchen or bar order instead of to a report.
#include "comanderas_cfg.h"
#include "impresion_fixture.h"
#include "platform/serial/pseudo_terminal.h"

#include "platform/report/destino_impresion.h"
#include "voucher_print/imprimir_comprobante.h"

#include <fstream>

namespace voucherprint {
namespace {

using KorvelPrint2::DestinoImpresion;

TEST_F(ImpresionTest, AKitchenDestinationPrintsTheOrderOnTheKitchenPrinter)
{
    serialtest::PseudoTerminal pty;
    ASSERT_FALSE(pty.device().empty());
    std::ofstream(programa() + "zo000do.ini") << "[Comanderas]\nCOM3=" << pty.device() << "\n";
    comandertest::Comandera cocina;
    cocina.puesto = "PC1|ANA";
    cocina.nombre = "Comandera 2";
    comandertest::escribe(programa(), comandertest::registro(cocina));
    sql().exec("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, "
               "DestinoDefault) VALUES ('PECO', 'X', NULL, '', '1', '0', 'Comandera 2'), "
               "('PEBA', 'X', NULL, '', '1', '0', 'Comandera 2'), ('PE', 'X', NULL, '', '1', '0', 'Comandera 2')");
    // The report choice still runs: the forms exist.
    for (const char *clave : {"COMANDA_COCINA", "COMANDA_BAR", "ParteConsumoPE"}) {
        definicion(std::string(clave) + ".rpt");
        reporteClave(clave, {clave, clave, clave, clave});
    }
    struct Caso
    {
        const char *tc;
        bool cocina, barra;
    };
    const Caso casos[] = {{"PECO", true, false}, {"PEBA", false, true}, {"PE", false, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tc);
        DestinoImpresion::instance().ValorFormato = 0;
        ModGlobal::ComprobanteImpresion comprobante;
        comprobante.Comprobante = ModGlobal::ClaveComprobante::Leer(c.tc, "000100000001X"); // the demo's table order
        comprobante.ClaveFormulario = c.tc;
        ModGlobal::ImprimirComprobante(comprobante);
        const std::string recibido = pty.received();
        // An order without a kitchen or bar flag prints as the priced ticket.
        EXPECT_EQ(recibido.find("TOTAL $ 45500,00") != std::string::npos, !c.cocina && !c.barra) << recibido;
        EXPECT_EQ(recibido.find("** COCINA **") != std::string::npos, c.cocina) << recibido;
        EXPECT_EQ(recibido.find("** BARRA **") != std::string::npos, c.barra) << recibido;
        EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 30);
    }
    EXPECT_TRUE(llamadas_.empty());
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

} // namespace
} // namespace voucherprint
