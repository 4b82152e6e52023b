// The report file of each copy of a document, against a copy of the demo
// database and report files written into the test's own folders.
#include "voucher_db_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "voucher_print/nombre_reporte.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using ModGlobal::ArchivosCopias;
using ModGlobal::NombreReporte;
using ModGlobal::VerificarArchivoReporte;

namespace voucherprint {
namespace {

std::string conBarrasInvertidas(std::string ruta)
{
    for (char &c : ruta)
        if (c == '/')
            c = '\\';
    return ruta;
}

class NombreReporteTest : public VoucherDbTest
{
protected:
    void reporte(const std::string &nombre, const std::string &archivo, const std::string &archivo2 = {},
                 const std::string &archivo3 = {})
    {
        sql().exec("INSERT OR REPLACE INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3) VALUES ('" + nombre + "', '" +
                   archivo + "', '" + archivo2 + "', '" + archivo3 + "')");
    }
    std::string cache() const { return folder_ + "/tmp/QDX_RPT_CACHE/"; }
    void conCache() { setenv("TEMP", (folder_ + "/tmp").c_str(), 1); }
};

TEST_F(NombreReporteTest, ThePlainDefinitionRepeatsItsFirstFileAndIsServedFromTheCache)
{
    conCache();
    archivo(programa() + "FacturaA.rpt", "factura A");
    archivo(programa() + "FC-A.rpt", "formulario FC-A");
    reporte("FC-A", "FacturaA");

    ArchivosCopias copias;
    const std::string r = NombreReporte("FC-A", "", &copias, "");
    EXPECT_EQ(r, cache() + "FacturaA.rpt");
    EXPECT_EQ(leer(r), "factura A");
    for (const std::string &c : copias)
        EXPECT_EQ(c, r);

    // A workstation text finds the same row by its first lookup: empty
    // columns then give the default form instead of a repeat.
    EXPECT_EQ(NombreReporte("FC-A", "PC-CAJA1|OPERADOR", &copias, ""), cache() + "FacturaA.rpt");
    EXPECT_EQ(copias[0], cache() + "FacturaA.rpt");
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(copias[i], cache() + "FC-A.rpt") << "copy " << i + 1;
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(NombreReporteTest, TheWorkstationsOwnDefinitionWinsAndItsEmptyColumnsGiveTheDefaultForm)
{
    archivo(programa() + "FacturaA.rpt", "factura A");
    archivo(programa() + "FacturaPuesto.rpt", "puesto");
    archivo(programa() + "Triplicado.rpt", "triplicado");
    // No FC-A.rpt: the default form of the type is FC.RPT, found whatever its case.
    archivo(programa() + "fc.rpt", "formulario FC");
    reporte("FC-A", "FacturaA");
    reporte("PC1|ana|FC-A", "FacturaPuesto", "", "Triplicado");

    ArchivosCopias copias;
    EXPECT_EQ(NombreReporte("FC-A", " ", &copias, ""), programa() + "FacturaPuesto.rpt");
    EXPECT_EQ(copias, (ArchivosCopias{programa() + "FacturaPuesto.rpt", programa() + "fc.rpt",
                                      programa() + "Triplicado.rpt", programa() + "fc.rpt"}));
    // A workstation text never looks up a workstation row.
    EXPECT_EQ(NombreReporte("FC-A", "PC1|ANA", nullptr, ""), programa() + "FacturaA.rpt");
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(NombreReporteTest, ElectronicVouchersUseTheFormsFolderAndTheFormWithoutQrBeforeTheStartDate)
{
    const std::string general = folder_ + "/efc/";
    const std::string puesto = folder_ + "/efc-pc1/";
    for (const std::string &carpeta : {general, puesto}) {
        archivo(carpeta + "eFC-E.RPT", "con QR");
        archivo(carpeta + "eFC-E_SINQR.RPT", "sin QR");
    }
    // The form of step one, before the electronic form replaces it.
    archivo(programa() + "FC-E.rpt", "formulario FC-E");
    // Stored with backslashes, as configured on the workstations.
    cfg("RUTA_FORMULARIOS_EFACTURA", conBarrasInvertidas(general));

    struct Caso
    {
        const char *nombre, *documento, *tc, *fecha, *inicioQR;
        bool clavePuesto;
        std::string esperado;
    };
    const Caso casos[] = {
        {"before the default start", "FC-E", "FC", "2021-02-15", "", false, general + "eFC-E_SINQR.RPT"},
        {"on the default start", "FC-E", "FC", "2021-03-01", "", false, general + "eFC-E.RPT"},
        {"before a configured start", "FC-E", "FC", "2021-03-01", "02/03/2021", false, general + "eFC-E_SINQR.RPT"},
        {"the EE name reads its own type", "EEFC-E", "EEFC", "2021-03-01", "", false, general + "eFC-E.RPT"},
        {"the workstation's folder wins", "FC-E", "FC", "2021-03-01", "", true, puesto + "eFC-E.RPT"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql().exec("DELETE FROM MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = '009900000001E';"
                   "INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, Fecha_CPTE) VALUES ('" +
                   std::string(c.tc) + "', '009900000001E', '" + c.fecha + "')");
        cfg("FechaInicioeFacQR", c.inicioQR);
        cfg("PC1_RUTA_FORMULARIOS_EFACTURA", c.clavePuesto ? conBarrasInvertidas(puesto) : "");
        ArchivosCopias copias;
        EXPECT_EQ(NombreReporte(c.documento, "", &copias, "009900000001E"), c.esperado);
        EXPECT_EQ(copias, (ArchivosCopias{c.esperado, c.esperado, c.esperado, c.esperado}));
    }
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

TEST_F(NombreReporteTest, ADeliveryNoteWithLetterRPrintsItsCopiesWithTheUnitsForm)
{
    const std::string unidad = folder_ + "/unidad/";
    archivo(unidad + "RM-R.rpt", "remito de la unidad");
    archivo(programa() + "Remito.rpt", "remito");
    reporte("RM-R", "Remito");
    sql().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, VENCIMIENTO, UNEGOCIO, Moneda, "
               "Cotizacion, NETOGRAVADO, IMPORTEIVA, IMPORTE, CondicionIva) VALUES ('RM', '000100009995R', 'V', "
               "'110301001', '2026-03-02', '2026-03-02', '   1', '1', 1, 0, 0, 0, '1');"
               "UPDATE TA_UNIDADNEGOCIO SET ruta_reporte = '" +
               conBarrasInvertidas(unidad) + "' WHERE codigo = '   1'");

    ArchivosCopias copias;
    EXPECT_EQ(NombreReporte("RM-R", "", &copias, "000100009995R"), programa() + "Remito.rpt");
    for (const std::string &c : copias)
        EXPECT_EQ(c, unidad + "RM-R.rpt");

    // A unit without its folder: the general forms folder gives the result too.
    const std::string general = folder_ + "/efc/";
    archivo(general + "RM-R.rpt", "remito general");
    cfg("RUTA_FORMULARIOS_EFACTURA", general);
    sql().exec("UPDATE TA_UNIDADNEGOCIO SET ruta_reporte = NULL WHERE codigo = '   1'");
    EXPECT_EQ(NombreReporte("RM-R", "", &copias, "000100009995R"), general + "RM-R.rpt");
    for (const std::string &c : copias)
        EXPECT_EQ(c, general + "RM-R.rpt");
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(NombreReporteTest, NamesWithoutDefinitionFallBackToTheirOwnForms)
{
    archivo(programa() + "OrdenPago.rpt", "orden de pago");
    archivo(programa() + "LiqOPG.rpt", "liquidacion");
    archivo(programa() + "CpteCompras.RPT", "compras");
    archivo(programa() + "Comilla.rpt", "comilla");
    reporte("OPG-X", "OrdenPago");
    reporte("D''A", "Comilla");
    sql().exec("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('FCCX', 99, 'Compras')");

    ArchivosCopias copias;
    EXPECT_EQ(NombreReporte("LiqOPG", "", &copias, ""), programa() + "OrdenPago.rpt");
    // The payment order's own columns: an empty one is the default form.
    EXPECT_EQ(copias[1], programa() + "LiqOPG.rpt");
    // A purchase type without a form of its own prints with the purchase voucher form.
    EXPECT_EQ(NombreReporte("FCCX-A", "", nullptr, ""), programa() + "CpteCompras.RPT");
    // An apostrophe in a name is a name, not a way out of the statement.
    EXPECT_EQ(NombreReporte("D'A", "", nullptr, ""), programa() + "Comilla.rpt");
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

TEST_F(NombreReporteTest, AMissingFormIsReportedAndTheDefaultNameUsed)
{
    dialogs_->answer(vb::OK);
    EXPECT_EQ(NombreReporte("ZZ-9", "", nullptr, ""), programa() + "ZZ-9.rpt");
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.title, "Aviso al Operador");
    EXPECT_EQ(box.icon(), vb::Critical);
    EXPECT_EQ(box.buttons(), vb::OKOnly);
    EXPECT_EQ(box.prompt, "No se encuentra el Archivo " + programa() +
                              ".rpt (ZZ-9) por favor verifique la configuracion de Reportes\r\n Se tomara en su lugar "
                              "el formulario " +
                              programa() + "ZZ-9.rpt");
}

TEST_F(NombreReporteTest, TheCacheCopiesOnlyChangedSourcesAndKeepsSameNamedFilesApart)
{
    conCache();
    const std::string fuente = archivo(programa() + "Cache.rpt", "uno");
    std::string candidato = "Cache";
    const std::string copia = VerificarArchivoReporte(candidato, "FC-A");
    ASSERT_EQ(copia, cache() + "Cache.rpt");
    EXPECT_EQ(fs::last_write_time(copia), fs::last_write_time(fuente));
    // A copy of the same length and time is not copied again.
    archivo(copia, "UNO");
    fs::last_write_time(copia, fs::last_write_time(fuente));
    candidato = "Cache";
    EXPECT_EQ(leer(VerificarArchivoReporte(candidato, "FC-A")), "UNO");

    // Two files of one name and length in two folders, the first one older.
    const std::string viejo = archivo(folder_ + "/a/FC.rpt", "aaaa");
    const std::string nuevo = archivo(folder_ + "/b/FC.rpt", "bbbb");
    fs::last_write_time(viejo, fs::last_write_time(nuevo) - std::chrono::hours(1));
    for (const std::string &origen : {nuevo, viejo, nuevo}) {
        std::string c = conBarrasInvertidas(origen);
        const std::string r = VerificarArchivoReporte(c, "FC-A");
        EXPECT_EQ(r, cache() + "FC.rpt");
        EXPECT_EQ(leer(r), leer(origen)) << origen;
    }

    setenv("TEMP", "  ", 1);
    candidato = "Cache";
    EXPECT_EQ(VerificarArchivoReporte(candidato, "FC-A"), fuente);
    EXPECT_TRUE(dialogs_->shown().empty());
}

} // namespace
} // namespace voucherprint
