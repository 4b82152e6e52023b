// Printing one voucher: the workstation's print configuration, the
// destination it resolves to, the copies, the special destinations and the
// accounting entries printed instead of the voucher.
#include "impresion_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/qt/print_services.h"
#include "platform/utility/program_folder.h"
#include "voucher_print/configuracion_impresion.h"
#include "voucher_print/imprimir_comprobante.h"

#include <cstdlib>
#include <filesystem>

namespace voucherprint {
namespace {

using KorvelPrint2::DestinoImpresion;

// The fields start at -5 and 7, and the destination at "antes", so a test can see which outputs
// the lookup left untouched.
struct Configuracion
{
    std::string impresora, destino;
    std::int16_t copias = -5, lineas = 7;
};

Configuracion lee(const std::string &tc, const std::string &letra, std::string &puesto)
{
    Configuracion c;
    c.destino = "antes";
    // puesto goes in and comes out. When it is empty or blank it is filled with this workstation
    // and the USERNAME user.
    ModGlobal::ObtieneImpresoraComprobante(tc, letra, c.impresora, c.copias, c.lineas, c.destino, puesto);
    return c;
}

TEST_F(ImprimirTest, TheWorkstationsOwnRowWinsOverTheRowForEveryone)
{
    // The helper takes the workstation and user key ("NULL" for everyone), printer text, copies,
    // destination, then type, letter and lines where given.
    configuracion("PC1|ana", "Laser|LPT1", "2", "Impresora", "FC", "A", "40");
    configuracion("NULL", "Todos|LPT2", "2.5", "Pantalla");
    configuracion("", "Vacio|LPT3", "9", "Impresora", "FC", "B");
    configuracion("NULL", "Otra", "3.5", " E-M@ail ", "ND", "A");
    configuracion("NULL", "", "", "", "NC", "A");
    struct Caso
    {
        const char *nombre, *usuario, *tc, *letra, *puesto;
        std::string impresora;
        std::int16_t copias, lineas;
        std::string destino;
        std::string puestoDespues;
    };
    // Traces: bob has no row of his own, so the row for everyone is used, and its "2.5" copies
    // round half to even to 2. " E-M@ail " comes back trimmed and "3.5" gives 4. A given pair is
    // used even though USERNAME is bob. With no row, or only the blank-workstation row, printer
    // and copies are cleared to "" and 0, while lines and destination keep their 7 and "antes".
    const Caso casos[] = {
        {"own row", "ana", "FC", "A", "", "Laser|LPT1", 2, 40, "Impresora", "PC1|ana"},
        {"another user", "bob", "FC", "A", "", "Todos|LPT2", 2, 0, "Pantalla", "PC1|bob"},
        {"the pair as given", "bob", "FC", "A", "PC1|ana", "Laser|LPT1", 2, 40, "Impresora", "PC1|ana"},
        {"letter case of the type", "ana", "fc", "a", "  ", "Laser|LPT1", 2, 40, "Impresora", "PC1|ana"},
        {"a blank workstation row is never used", "ana", "FC", "B", "", "", 0, 7, "antes", "PC1|ana"},
        {"halves to even", "ana", "ND", "A", "", "Otra", 4, 0, "E-M@ail", "PC1|ana"},
        {"empty texts", "ana", "NC", "A", "", "", 0, 0, "", "PC1|ana"},
        {"no row", "ana", "XX", "A", "", "", 0, 7, "antes", "PC1|ana"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // USERNAME supplies the user half of the workstation pair.
        setenv("USERNAME", c.usuario, 1);
        std::string puesto = c.puesto;
        const Configuracion r = lee(c.tc, c.letra, puesto);
        EXPECT_EQ(r.impresora, c.impresora);
        EXPECT_EQ(r.copias, c.copias);
        EXPECT_EQ(r.lineas, c.lineas);
        EXPECT_EQ(r.destino, c.destino);
        EXPECT_EQ(puesto, c.puestoDespues);
    }
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;

    // An apostrophe in the user name is looked up as a name.
    setenv("USERNAME", "o'neil", 1);
    configuracion("PC1|o''neil", "Propia|LPT4", "1", "Pantalla");
    std::string puesto;
    // The lookup finds the row whose user holds an apostrophe instead of failing on it.
    EXPECT_EQ(lee("FC", "A", puesto).impresora, "Propia|LPT4");
}

TEST_F(ImprimirTest, CopiesBeyondSixteenBitsGoToTheErrorDialog)
{
    // 40000 is above the 16-bit limit of the copies output, which raises error 6.
    configuracion("NULL", "Laser|LPT1", "40000", "Pantalla");
    dialogs_->answer(vb::Ignore);
    std::string puesto;
    const Configuracion r = lee("FC", "A", puesto);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("ObtieneImpresoraComprobante"), std::string::npos);
    EXPECT_NE(dialogs_->last().prompt.find("(6)"), std::string::npos) << dialogs_->last().prompt;
    // After Ignore, the printer and destination are still returned.
    EXPECT_EQ(r.impresora, "Laser|LPT1");
    EXPECT_EQ(r.destino, "Pantalla");
}

TEST_F(ImprimirTest, TheConfiguredDestination)
{
    // The printer destination prints the pages into a PDF file, naming the printer.
    const std::string impreso = folder_ + "/impreso.pdf";
    auto servicio = std::make_unique<report::PdfPrintService>(impreso);
    // The reference is taken before ownership moves into setPrintService, so the counts can be
    // read while the service stays installed.
    const report::PdfPrintService &impresora = *servicio;
    report::setPrintService(std::move(servicio));
    const std::string pdf = folder_ + "/salida.pdf";
    // The file name and type the E-M@ail destination writes to.
    DestinoImpresion::instance().AsignaPropiedad("PrintFileName", pdf);
    DestinoImpresion::instance().AsignaPropiedad("printfiletype", std::int32_t(31));
    struct Caso
    {
        const char *destino;
        std::size_t mostrados, impresos;
        bool archivo;
        std::int16_t codigo;
    };
    // Ninguno, Pantalla, Otro and "Controlador Fiscal: 1" all show the preview with code 0.
    // Impresora prints through the PDF service with code 1, and E-M@ail writes the file with code
    // 2. Selectivo and the bare "Controlador Fiscal:" neither show nor print anything.
    const Caso casos[] = {
        {"Ninguno", 1, 0, false, 0},
        {"Pantalla", 1, 0, false, 0},
        {"Impresora", 0, 1, false, 1},
        {"E-M@ail", 0, 0, true, 2},
        {"Otro", 1, 0, false, 0},
        {"Selectivo", 0, 0, false, 0},
        {"Controlador Fiscal:", 0, 0, false, 0},
        {"Controlador Fiscal: 1", 1, 0, false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.destino);
        sql().exec("DELETE FROM TA_CONFIG_IMP_CPTE");
        configuracion("NULL", "Laser|LPT1", "1", c.destino);
        report::test::RecordingPreview::shown().clear();
        const int antes = impresora.printedCount();
        std::filesystem::remove(pdf);
        std::filesystem::remove(impreso);
        DestinoImpresion::instance().ValorFormato = 0;
        ModGlobal::ComprobanteImpresion comprobante = factura();
        ModGlobal::ImprimirComprobante(comprobante);
        EXPECT_EQ(report::test::RecordingPreview::shown().size(), c.mostrados);
        EXPECT_EQ(std::size_t(impresora.printedCount() - antes), c.impresos);
        EXPECT_EQ(std::filesystem::exists(impreso), c.impresos > 0);
        if (c.impresos) {
            EXPECT_EQ(impresora.lastPrinterName(), "Laser");
            EXPECT_EQ(report::test::readFile(impreso).substr(0, 5), "%PDF-");
        }
        EXPECT_EQ(std::filesystem::exists(pdf), c.archivo);
        if (c.archivo) {
            EXPECT_EQ(report::test::readFile(pdf).substr(0, 5), "%PDF-");
        }
        EXPECT_EQ(comprobante.CodigoDestino, c.codigo);
        EXPECT_EQ(DestinoImpresion::instance().Destino, c.codigo);
        // Every configured destination leaves ValorFormato at 30, whatever it was set to before.
        EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 30);
    }
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;

    // Under the suite's fiscal program the bare text prints as well.
    platform::setExecutableName("RP_MORVANTE");
    sql().exec("UPDATE TA_CONFIG_IMP_CPTE SET DestinoDefault = 'Controlador Fiscal:'");
    llamadas_.clear();
    ModGlobal::ComprobanteImpresion comprobante = factura();
    ModGlobal::ImprimirComprobante(comprobante);
    EXPECT_EQ(llamadas_.size(), 1u);
}

TEST_F(ImprimirTest, TheCallersOwnDestinationAndVariablesComeBack)
{
    configuracion("NULL", "Laser|LPT1", "1", "Impresora");
    std::string tc = "FC", id = id_, complemento = "0", clave = "FC", fecha, elegido = "Todos";
    std::vector<std::string> orden{""}, formulas{"PieDePagina = 'x'"};
    std::string seleccion;
    std::int16_t destino = 0;
    bool sinFiltro = false, contable = false, unaCopia = true;
    ModGlobal::ImprimirComprobante(tc, id, complemento, clave, orden, seleccion, formulas, destino, sinFiltro, fecha,
                                   elegido, contable, unaCopia);
    // The caller's destination variable comes back as it was given.
    EXPECT_EQ(destino, 0);
    // The selection begins with the voucher's type filter.
    EXPECT_EQ(seleccion.rfind(" {V_MV_CPTE.TC} = 'FC' AND ", 0), 0u) << seleccion;
    EXPECT_FALSE(contable);
    ASSERT_EQ(llamadas_.size(), 1u);
    EXPECT_EQ(llamadas_[0].destino, 0);
    // The caller's formulas, then the invoice's footer, then the closing empty element.
    const std::vector<std::string> &lista = llamadas_[0].asignadas;
    ASSERT_GE(lista.size(), 3u);
    EXPECT_EQ(lista[lista.size() - 3], "PieDePagina = 'x'");
    EXPECT_EQ(lista[lista.size() - 2], "PieDePagina = '       '");
    EXPECT_EQ(report::test::RecordingPreview::shown().size(), 1u);
}

TEST_F(ImprimirTest, HowManyCopies)
{
    motor_ = false;
    dialogs_->alwaysAnswerFor("Aviso", vb::OK); // electronic forms the program folder lacks
    struct Caso
    {
        const char *nombre;
        const char *copiasConfiguradas; // nullptr: no configuration row
        bool electronico;
        const char *copiasEfactura;
        bool unaCopia;
        std::size_t impresiones;
    };
    // "2,5" gives 2 copies. For an electronic voucher, an empty or 0 setting gives 1 copy even
    // when 3 are configured, and its own setting replaces the configured count. UnaCopia always
    // gives 1. A missing row or 0 configured copies also give 1.
    const Caso casos[] = {
        {"configured", "3", false, "", false, 3},
        {"no configuration row", nullptr, false, "", false, 1},
        {"configured 0", "0", false, "", false, 1},
        {"one copy asked for", "3", false, "", true, 1},
        {"electronic, setting empty", "3", true, "", false, 1},
        {"electronic, setting 0", "3", true, "0", false, 1},
        {"electronic, setting 3", "1", true, "3", false, 3},
        {"electronic, setting 2,5", "1", true, "2,5", false, 2},
        {"electronic, one copy asked for", "1", true, "3", true, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        llamadas_.clear();
        sql().exec("DELETE FROM TA_CONFIG_IMP_CPTE; DELETE FROM MV_CPTE_ELECTRONICOS");
        if (c.copiasConfiguradas)
            configuracion("NULL", "Laser|LPT1", c.copiasConfiguradas, "Impresora");
        if (c.electronico)
            sql().exec("INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, Fecha_CPTE) VALUES ('FC', '" + id_ +
                       "', '2026-03-02')");
        cfg("copias_efactura", c.copiasEfactura);
        ModGlobal::ComprobanteImpresion comprobante = factura(DestinoImpresion::CodigoImpresora());
        comprobante.UnaCopia = c.unaCopia;
        ModGlobal::ImprimirComprobante(comprobante);
        EXPECT_EQ(llamadas_.size(), c.impresiones);
    }
}

TEST_F(ImprimirTest, CancelInThePrinterBoxPrintsNothing)
{
    // "Falta" is not among the installed printers, so the availability box is shown and answered
    // Cancel.
    configuracion("NULL", "Falta|LPT9", "2", "Impresora");
    DestinoImpresion::instance().ValorFormato = 7;
    dialogs_->answer(vb::Cancel);
    ModGlobal::ComprobanteImpresion comprobante = factura();
    ModGlobal::ImprimirComprobante(comprobante);
    EXPECT_TRUE(llamadas_.empty());
    EXPECT_EQ(dialogs_->last().title, "No se pudo imprimir el comprobante");
    // Cancel returns before ValorFormato is set to 30.
    EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 7);
}

TEST_F(ImprimirTest, AccountingVouchersPrintTheirEntries)
{
    motor_ = false;
    const demotest::Row e = sql().rows("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SUCURSAL, NUMERO, LETRA, "
                                       "substr(FECHA, 1, 10) FROM MV_ASIENTOS WHERE TC = 'FC' ORDER BY ID LIMIT 1")[0];
    // The voucher id joins branch, number and letter from the first entry row of type FC.
    const std::string id = e[3].text + e[4].text + e[5].text;
    const std::string fecha = e[6].text;
    const std::string entry =
        "PERIODO = " + e[0].text + " AND MES_OPERATIVO = " + e[1].text + " AND [NUMERO ASIENTO] = " + e[2].text;
    // A second entry of the voucher on its date, and a third on another date.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
               "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE) SELECT PERIODO, MES_OPERATIVO, n.N, "
               "SECUENCIA, CASE n.N WHEN 9998 THEN '2001-01-01' ELSE FECHA END, TC, SUCURSAL, NUMERO, LETRA, CUENTA, "
               "[DEBE-HABER], IMPORTE, 'Ajuste' FROM MV_ASIENTOS, (SELECT 9998 AS N UNION ALL SELECT 9999) n WHERE " +
               entry);
    const std::size_t lineas = std::size_t(sql().scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE " + entry).number);
    ASSERT_GT(lineas, 1u); // several lines, one report
    // Entry 9997 has type RN, giving the RN case exactly one entry to print.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
               "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) SELECT PERIODO, MES_OPERATIVO, 9997, SECUENCIA, FECHA, "
               "'RN', SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE " +
               entry);

    struct Caso
    {
        const char *nombre, *tc;
        bool contable;
        const char *elegido;
        std::vector<std::string> reportes;
    };
    // RN prints its entries even when EsContable is false, and NCPE has none, so it prints
    // nothing. EsContable comes back true in every case.
    const Caso casos[] = {
        {"accounting asked for", "FC", true, "", {"Asientos", "Asientos"}},
        {"with cost centres", "FC", true, "Asientos con Centro de Costo", {"AsientoCCosto", "AsientoCCosto"}},
        {"a type that always prints its entries", "RN", false, "Todos", {"Asientos"}},
        {"a credit note of a supplier without entries", "NCPE", false, "", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        llamadas_.clear();
        DestinoImpresion::instance().ValorFormato = 7;
        ModGlobal::ComprobanteImpresion comprobante = factura();
        comprobante.Comprobante = ModGlobal::ClaveComprobante::Leer(c.tc, id);
        comprobante.FechaComprobante = fecha;
        comprobante.EsContable = c.contable;
        comprobante.FormularioElegido = c.elegido;
        ModGlobal::ImprimirComprobante(comprobante);
        std::vector<std::string> reportes;
        for (const Llamada &l : llamadas_) {
            reportes.push_back(l.reporte);
            EXPECT_EQ(l.destino, DestinoImpresion::CodigoPantalla());
            EXPECT_NE(l.seleccion.find("{MV_ASIENTOS.TC} = '" + std::string(c.tc) + "'"), std::string::npos);
        }
        EXPECT_EQ(reportes, c.reportes);
        EXPECT_TRUE(comprobante.EsContable);
        // The entry printout sets its own; this print leaves it alone.
        EXPECT_NE(DestinoImpresion::instance().ValorFormato, 30);
    }
    // The last case, NCPE, made no call.
    ASSERT_EQ(llamadas_.size(), 0u);
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

} // namespace
} // namespace voucherprint
