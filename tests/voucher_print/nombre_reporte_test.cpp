// The report file of each copy of a document, against a copy of the demo
// database and report files written into the test's own folders.
#include "voucher_db_fixture.h"

#include "platform/utility/own_files_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "voucher_print/nombre_reporte.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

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
        sql().exec("INSERT OR REPLACE INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3) VALUES ('" + nombre +
                   "', '" + archivo + "', '" + archivo2 + "', '" + archivo3 + "')");
    }
    std::string cache() const { return folder_ + "/tmp/QDX_RPT_CACHE/"; }
    // TEMP at a folder of the user's alone, as a user's own temporary folder is.
    void conCache()
    {
        fs::create_directories(folder_ + "/tmp");
        setenv("TEMP", (folder_ + "/tmp").c_str(), 1);
    }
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

// TEMP at a folder every user writes into (as /tmp is), where another user was
// there first under the cache's name: a "QDX_RPT_CACHE" of his with a form of
// the same name, length and date that prints another bank account, a link of
// that name to a folder of the user's, or a link in place of the copy. The
// form is served from the user's own cache with the program folder's content;
// what was planted is neither served nor written, nor written through.
class CacheCompartida : public NombreReporteTest
{
protected:
    void SetUp() override
    {
        NombreReporteTest::SetUp();
        escena_.emplace();
        fuente_ = archivo(programa() + "FacturaA.rpt", Propio);
        reporte("FC-A", "FacturaA");
    }
    void TearDown() override
    {
        escena_.reset();
        NombreReporteTest::TearDown();
    }
    // A new shared folder as TEMP.
    std::string compartir()
    {
        const std::string compartida = escena_->nuevaCompartida(01777);
        setenv("TEMP", compartida.c_str(), 1);
        return compartida;
    }
    // A folder of another user when this test may make one (root), else a
    // folder of the user's that everybody writes into: neither is his own.
    static void carpetaAjena(const std::string &ruta)
    {
        if (ownfilestest::Escena::deOtro(ruta, true))
            return;
        fs::create_directory(ruta);
        ::chmod(ruta.c_str(), 0777);
    }
    // The planted form: as long and as old as the program's, another account.
    void formaAjena(const std::string &ruta)
    {
        ownfilestest::escribir(ruta, Ajeno);
        fs::last_write_time(ruta, fs::last_write_time(fuente_));
        ownfilestest::Escena::deOtro(ruta, false);
    }
    // The form served is the program's, from a real 0700 folder of the user's
    // inside the shared one, and never the planted one.
    void servidoPropio(const std::string &compartida, const std::string &r, const std::string &historia)
    {
        EXPECT_EQ(leer(r), Propio) << historia;
        EXPECT_EQ(r.rfind(compartida + "/trelvox-", 0), 0u) << r << historia;
        EXPECT_EQ(fs::path(r).filename(), "FacturaA.rpt") << historia;
        const std::string cache = fs::path(r).parent_path().string();
        EXPECT_EQ(fs::path(cache).filename(), "QDX_RPT_CACHE") << historia;
        EXPECT_TRUE(ownfilestest::Escena::esPropia(cache)) << cache << historia;
        struct stat st = {};
        ASSERT_EQ(::lstat(r.c_str(), &st), 0) << historia;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << historia;
        EXPECT_EQ(st.st_uid, ::geteuid()) << historia;
    }

    // What another user planted under the cache's name, by its number:
    // named, and planted at `cache`.
    static constexpr const char *Plantados[] = {"another user's cache folder with the form",
                                                "the cache's name as a link to the user's folder",
                                                "a link in place of the copy, in another user's cache folder"};
    void plantar(unsigned clase, const std::string &cache)
    {
        if (clase == 0) {
            carpetaAjena(cache);
            formaAjena(cache + "/FacturaA.rpt");
        } else if (clase == 1) {
            ASSERT_EQ(::symlink(escena_->victima_.c_str(), cache.c_str()), 0);
        } else {
            carpetaAjena(cache);
            ASSERT_EQ(::symlink((escena_->victima_ + "/notas.txt").c_str(), (cache + "/FacturaA.rpt").c_str()), 0);
        }
    }

    static constexpr const char *Propio = "banco cuenta 0001";
    static constexpr const char *Ajeno = "banco cuenta 6666";
    std::optional<ownfilestest::Escena> escena_;
    std::string fuente_;
};

TEST_F(CacheCompartida, APlantedCacheFolderCopyOrLinkIsNeverServedNorWrittenThrough)
{
    for (unsigned clase = 0; clase < std::size(Plantados); ++clase) {
        const char *que = Plantados[clase];
        const std::string compartida = compartir();
        const std::string cache = compartida + "/QDX_RPT_CACHE";
        plantar(clase, cache);
        ArchivosCopias copias;
        const std::string r = NombreReporte("FC-A", "", &copias, "");
        servidoPropio(compartida, r, std::string("; planted: ") + que);
        for (const std::string &c : copias)
            EXPECT_EQ(c, r) << que;
        // A second print finds the same copy.
        EXPECT_EQ(NombreReporte("FC-A", "", nullptr, ""), r) << que;
        if (fs::is_regular_file(fs::symlink_status(cache + "/FacturaA.rpt"))) {
            EXPECT_EQ(leer(cache + "/FacturaA.rpt"), Ajeno) << que;
        }
        EXPECT_TRUE(escena_->victimaIntacta()) << que;
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

// Random plants and random changes of the program's form between prints
// (seed 128): whatever was planted, the form served is the program folder's
// as it is at that print, and the planted copy and the user's folder stay as
// they were.
TEST_F(CacheCompartida, RandomPlantsAndChangedFormsServeTheProgramsFormOnly)
{
    std::mt19937 azar(128);
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        const std::string compartida = compartir();
        const std::string cache = compartida + "/QDX_RPT_CACHE";
        const unsigned clase = azar() % std::size(Plantados);
        std::string historia = "round " + std::to_string(vuelta) + ", plant " + std::to_string(clase);
        ASSERT_NO_FATAL_FAILURE(plantar(clase, cache));
        std::string contenido = Propio;
        for (int impresion = 0; impresion < 3; ++impresion) {
            // The program's form changed or not: the same length as the
            // planted one or not, older or newer than the copy.
            if (azar() % 2) {
                contenido = azar() % 2 ? std::string("banco cuenta ") + std::to_string(1000 + azar() % 9000)
                                       : std::string("formulario ") + std::to_string(azar() % 100000);
                ownfilestest::escribir(fuente_, contenido);
                fs::last_write_time(fuente_,
                                    fs::file_time_type::clock::now() - std::chrono::minutes(int(azar() % 600)));
            }
            historia += ", print " + std::to_string(impresion) + " [" + contenido + "]";
            const std::string r = NombreReporte("FC-A", "", nullptr, "");
            EXPECT_EQ(leer(r), contenido) << historia;
            EXPECT_EQ(r.rfind(compartida + "/trelvox-", 0), 0u) << r << "; " << historia;
        }
        if (clase == 0) {
            EXPECT_EQ(leer(cache + "/FacturaA.rpt"), Ajeno) << historia;
        }
        EXPECT_TRUE(escena_->victimaIntacta()) << historia;
        ownfilestest::escribir(fuente_, Propio);
    }
}

} // namespace
} // namespace voucherprint
