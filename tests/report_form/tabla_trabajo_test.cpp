// The work-table fill of a request and the further database of
// "BasesMar.txt": when the builder runs and with what, how a failed build ends
// the request, the copy from a second demo database with its log-ins there
// and back, the checked names, the password kept out of sight, the copy
// statement and the file's values.
#include "acciones_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "report_form/tabla_trabajo.h"
#include "startup/claves_inicio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using accionestest::AccionesTest;
using report_form::GeneraSQLInsert;

// One call of the ledger builder, as it arrived.
struct Construccion
{
    std::string base; // the database open at the call
    // The request's kind as the builder received it, narrowed to 16 bits from pedido.Tipo.
    std::int16_t tipo = 0;
    // VENTAS or COMPRAS in the tests below, following the window's mode.
    std::string origen;
    bool porVencimiento = false;
    bool atrasos = false;
};

// Runs a full request and records every builder call in construcciones. Rows are counted for user
// PC01|JUAN.
class TablaTrabajoTest : public AccionesTest
{
protected:
    // The whole request with the work-table fill; the real builder runs
    // unless `fallaEn` names the call (1, 2 ...) that reports a failure.
    void acepta(int fallaEn = 0)
    {
        // Every account: the title account alone has no movements.
        campo("CUENTA_DESDE", "1");
        campo("CUENTA_Hasta", "9");
        report_form::ServiciosSolicitud s = servicios();
        report_form::ServiciosTablaTrabajo st;
        st.constructor = [this, fallaEn](const ledger::PedidoMayores &pedido) {
            construcciones.push_back({DB_Dll::shared().gDBName, static_cast<std::int16_t>(pedido.Tipo), pedido.Origen,
                                      pedido.PorVencimiento, pedido.CalculaAtrasos});
            // Calls are counted from 1 across one acepta. A fallaEn of 1 fails the first
            // database's build and 2 fails the further one's. The default 0 never matches.
            if (int(construcciones.size()) == fallaEn) {
                ledger::ResultadoMayores fallida;
                fallida.HuboError = true;
                return fallida;
            }
            // Otherwise the real GeneraMayores runs with the workstation from the log-in values,
            // so its rows land in AUX_MAYORES.
            const ledger::ResultadoMayores r = ledger::GeneraMayores(pedido, data::loginValues().gPuesto);
            // The balance rows carry no unit; there the rows get one, to follow it through the copy.
            if (DB_Dll::shared().gDBName == "DEMO2")
                DB_Dll::shared().EjecutaConsultaSQL(
                    "UPDATE AUX_MAYORES SET UNEGOCIO = '0002' WHERE USUARIO = 'PC01|JUAN'");
            return r;
        };
        s.tablaTrabajo = st;
        // A new request is built from foto and the services on each call, so a second acepta runs
        // a fresh request against the same tables.
        solicitud = std::make_unique<report_form::SolicitudReporte>(foto, std::move(s));
        solicitud->Aceptar();
    }

    long propias(const std::string &condicion = "1=1") const
    {
        // The caller's condition is pasted into the SQL as it stands. The default 1=1 counts all
        // of the user's rows.
        return filas("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN' AND " + condicion);
    }

    // This is not cleared between acepta calls. The looping tests clear it themselves.
    std::vector<Construccion> construcciones;
};

TEST_F(TablaTrabajoTest, TheBuilderRunsByReportNameAndKind)
{
    struct Caso
    {
        int tipo;
        std::size_t llamadas;
        bool porVencimiento;
        bool atrasos;
    };
    // Kinds 4 and 1 skip the build, kind 8 builds by due date, and kind 15 builds without payment
    // delays. Every kind still runs the report once.
    const Caso casos[] = {
        {5, 1, false, true}, // balances: rebuilt
        {4, 0, false, true}, // a name ending in "KV": not rebuilt
        {1, 0, false, true},
        {8, 1, true, true},   // collection projection
        {15, 1, false, false} // retentions: no payment delays
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        construcciones.clear();
        llamadas.clear();
        tipo(c.tipo);
        acepta();
        ASSERT_EQ(construcciones.size(), c.llamadas);
        EXPECT_EQ(llamadas.size(), 1u);
        if (c.llamadas == 0)
            continue;
        EXPECT_EQ(construcciones[0].origen, "VENTAS");
        EXPECT_EQ(construcciones[0].porVencimiento, c.porVencimiento);
        EXPECT_EQ(construcciones[0].atrasos, c.atrasos);
    }
}

// A failure on the first build ends the request: no report runs, Sigue is false, and
// foto.EjecutandoReporte is left true.
TEST_F(TablaTrabajoTest, AFailedBuildEndsTheRequest)
{
    tipo(5);
    acepta(1);
    EXPECT_EQ(construcciones.size(), 1u);
    EXPECT_TRUE(llamadas.empty());
    EXPECT_FALSE(solicitud->Sigue());
    EXPECT_TRUE(foto.EjecutandoReporte);
}

TEST_F(TablaTrabajoTest, FurtherDatabaseRowsAreCopiedWithTheirUnitAndMarked)
{
    otraBase();
    tipo(5);
    acepta();
    ASSERT_EQ(construcciones.size(), 2u);
    EXPECT_EQ(construcciones[0].base, "DEMO");
    EXPECT_EQ(construcciones[1].base, "DEMO2");
    // The further build reads the payment delays whatever the kind, and no projection.
    EXPECT_TRUE(construcciones[1].atrasos);
    EXPECT_FALSE(construcciones[1].porVencimiento);

    // Back in the first database, with the report run there.
    EXPECT_EQ(DB_Dll::shared().gDBName, "DEMO");
    EXPECT_TRUE(DB_Dll::shared().gOpenFlag);
    EXPECT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(data::loginValues().gModo, "V");

    // Every row the further build left for the user is marked with CCOSTO '1' in its own database
    // too.
    const long alla = filasOtraBase("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'");
    ASSERT_GT(alla, 0);
    EXPECT_EQ(filasOtraBase("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN' AND CCOSTO = '1'"), alla);
    // Copies arrive in the own table marked CCOSTO '1', one for each row over there.
    EXPECT_EQ(propias("CCOSTO = '1'"), alla);
    // The same ledger on both sides: every own row has its copy, unit included.
    EXPECT_EQ(propias("CCOSTO = '1'"), propias("IFNULL(CCOSTO, '') <> '1'"));
    EXPECT_EQ(propias("CCOSTO = '1' AND UNEGOCIO = '0002'"), alla);
    EXPECT_EQ(propias("IFNULL(CCOSTO, '') <> '1' AND UNEGOCIO = '0002'"), 0);

    // The password of the file never reached a box, the notice window or the error log.
    EXPECT_EQ(textosMostrados().find(accionestest::ClaveOtraBase), std::string::npos);
    // Every file in the work folder except the databases and BasesMar.txt is read byte for byte
    // and searched for the password.
    for (const auto &entrada : fs::directory_iterator(carpeta())) {
        if (entrada.path().extension() == ".db" || entrada.path().filename() == "BasesMar.txt")
            continue;
        std::ifstream f(entrada.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << f.rdbuf();
        EXPECT_EQ(bytes.str().find(accionestest::ClaveOtraBase), std::string::npos) << entrada.path();
    }
}

// In purchases mode both builds take COMPRAS, and gModo is C again after returning from the
// further database. A second request checks that the mode outlived the first.
TEST_F(TablaTrabajoTest, PurchasesModeStaysPurchasesAndCopiesSupplierRows)
{
    otraBase();
    tipo(5);
    compras();
    acepta();
    ASSERT_EQ(construcciones.size(), 2u);
    EXPECT_EQ(construcciones[0].origen, "COMPRAS");
    EXPECT_EQ(construcciones[1].origen, "COMPRAS");
    EXPECT_EQ(data::loginValues().gModo, "C");
    EXPECT_GT(propias("CCOSTO = '1'"), 0);
    EXPECT_EQ(propias("CCOSTO = '1'"), propias("IFNULL(CCOSTO, '') <> '1'"));
    // Copied rows are rows of the same supplier accounts.
    EXPECT_EQ(
        propias("CCOSTO = '1' AND CUENTA NOT IN (SELECT CUENTA FROM AUX_MAYORES WHERE IFNULL(CCOSTO, '') <> '1')"), 0);

    construcciones.clear();
    llamadas.clear();
    acepta();
    ASSERT_EQ(construcciones.size(), 2u);
    EXPECT_EQ(construcciones[0].origen, "COMPRAS");
}

// Kind 4 skips the first database's build but still copies. A second request leaves the same
// count, so the copies of the first are gone before the new ones arrive.
TEST_F(TablaTrabajoTest, UnrebuiltKindsReplaceEarlierCopies)
{
    otraBase();
    // The log-in reads the settings again: the demo's use proformas.
    dialogs->alwaysAnswerFor("Atención", vb::No);
    tipo(4);
    acepta();
    EXPECT_EQ(construcciones.size(), 1u); // only the further database's
    const long copiadas = propias();
    ASSERT_GT(copiadas, 0);
    EXPECT_EQ(propias("CCOSTO = '1'"), copiadas);
    acepta();
    EXPECT_EQ(propias(), copiadas);
}

// Failing call 2, the further build, leaves no copy on either side, reopens DEMO and runs no
// report.
TEST_F(TablaTrabajoTest, AFailedFurtherBuildCopiesNothingAndComesBack)
{
    otraBase();
    tipo(5);
    acepta(2);
    ASSERT_EQ(construcciones.size(), 2u);
    EXPECT_EQ(DB_Dll::shared().gDBName, "DEMO");
    EXPECT_TRUE(DB_Dll::shared().gOpenFlag);
    EXPECT_EQ(propias("CCOSTO = '1'"), 0);
    EXPECT_EQ(filasOtraBase("SELECT COUNT(*) FROM AUX_MAYORES WHERE CCOSTO = '1'"), 0);
    EXPECT_TRUE(llamadas.empty());
}

// Each server name holds a character that the name check refuses. After the first build, a box
// naming BasesMar.txt appears under a CmdAceptar title. Answered Abort, it leaves no copy, no
// database switch and no report.
TEST_F(TablaTrabajoTest, UnsafeNamesStopTheStepBeforeAnyLogIn)
{
    const std::string servidores[] = {"SRV]; DROP TABLE AUX_MAYORES --", "SRV'", "sqlite:/tmp]x"};
    for (const std::string &servidor : servidores) {
        SCOPED_TRACE(servidor);
        otraBase(servidor);
        construcciones.clear();
        llamadas.clear();
        dialogs->clearShown();
        dialogs->answer(vb::Abort);
        tipo(5);
        acepta();
        EXPECT_EQ(construcciones.size(), 1u);
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_NE(dialogs->shown().back().prompt.find("BasesMar.txt"), std::string::npos);
        EXPECT_NE(dialogs->shown().back().title.find("CmdAceptar"), std::string::npos);
        EXPECT_EQ(textosMostrados().find(accionestest::ClaveOtraBase), std::string::npos);
        EXPECT_EQ(propias("CCOSTO = '1'"), 0);
        EXPECT_EQ(DB_Dll::shared().gDBName, "DEMO");
        EXPECT_TRUE(llamadas.empty());
    }
}

// Three values where four are read raise an error in the request's own dialog. Abort ends the
// request with DEMO still open.
TEST_F(TablaTrabajoTest, AShortFileGoesToTheRequestsErrorDialog)
{
    escribirBasesMar("DEMO2,DEMO2,clave\r\n");
    dialogs->answer(vb::Abort);
    tipo(5);
    acepta();
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_NE(dialogs->shown()[0].title.find("CmdAceptar"), std::string::npos);
    EXPECT_TRUE(llamadas.empty());
    EXPECT_EQ(DB_Dll::shared().gDBName, "DEMO");
}

// Values split on commas and line ends, and blanks around a value are trimmed. Quotes are stripped
// and keep a comma inside the value. Anything past the fourth value is ignored.
TEST(BasesMar, ValuesByCommasLineEndsAndQuotes)
{
    const auto b = report_form::LeeBaseAdicional("\"Base Uno\" , login\r\n\"cla,ve\"\nSRV-1\r\nresto,ignorado");
    EXPECT_EQ(b.Base, "Base Uno");
    EXPECT_EQ(b.Usuario, "login");
    EXPECT_EQ(b.Password, "cla,ve");
    EXPECT_EQ(b.Servidor, "SRV-1");
    // Only three values are present, so error 62 must be raised.
    try {
        report_form::LeeBaseAdicional("a,b\r\nc\r\n");
        FAIL() << "three values read as four";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 62);
    }
}

TEST(BasesMar, NamesThatMayEnterTheCopyStatement)
{
    struct Caso
    {
        const char *nombre;
        bool base;
        bool servidor;
    };
    // A server also accepts a sqlite: path with slashes and dashes, which no base name accepts. An
    // empty name, blanks, quotes, semicolons, brackets and a port colon are refused by both
    // checks.
    const Caso casos[] = {
        {"SR", true, true},
        {"srv-01.empresa_local", true, true},
        {"", false, false},
        {"SR]", false, false},
        {"S R", false, false},
        {"S'R", false, false},
        {"S;R", false, false},
        {"sqlite:/tmp/carpeta-1", false, true},
        {"sqlite:/tmp/a]b", false, false},
        {"SRV:1433", false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(report_form::NombreBaseAceptable(c.nombre), c.base);
        EXPECT_EQ(report_form::NombreServidorAceptable(c.nombre), c.servidor);
    }
}

TEST(GeneraSQLInsert, EightyFourLinesEndingWithTheFourPartName)
{
    std::string sentencia;
    GeneraSQLInsert(sentencia, "DB", "usuario", "clave", "SR", "PC'01|JUAN");
    ASSERT_GE(sentencia.size(), 2u);
    EXPECT_EQ(sentencia.substr(sentencia.size() - 2), "\r\n");
    const auto lineas = rt::Split(sentencia.substr(0, sentencia.size() - 2), "\r\n");
    ASSERT_EQ(lineas.size(), 84u);
    EXPECT_EQ(lineas[0], "SET IDENTITY_INSERT aux_mayores OFF");
    EXPECT_EQ(lineas[1], "insert into aux_mayores (");
    EXPECT_EQ(lineas[2], "[USUARIO] ,");
    EXPECT_EQ(lineas[3], "    [CUENTA]  ,");
    EXPECT_EQ(lineas[4], "    [CCOSTO],");
    EXPECT_EQ(lineas[40], "    [Adicional6],");
    EXPECT_EQ(lineas[41], "    [UNEGOCIO] )");
    EXPECT_EQ(lineas[42], "select");
    EXPECT_EQ(lineas[43], "    [USUARIO],");
    EXPECT_EQ(lineas[82], "    [UNEGOCIO]");
    EXPECT_EQ(lineas[83], " from [SR].DB.dbo.aux_mayores WHERE USUARIO = 'PC''01|JUAN'");
    EXPECT_EQ(sentencia.find("clave"), std::string::npos);
    EXPECT_EQ(sentencia.find("usuario"), std::string::npos);

    // A refused server or base name throws rt::Error and leaves the output string as it was, which
    // the sentinel text shows.
    sentencia = "sin cambio";
    EXPECT_THROW(GeneraSQLInsert(sentencia, "DB", "u", "p", "SR].DB2.dbo.x --", "PC"), rt::Error);
    EXPECT_THROW(GeneraSQLInsert(sentencia, "DB;", "u", "p", "SR", "PC"), rt::Error);
    EXPECT_EQ(sentencia, "sin cambio");
}

// With no copier titles, the first two forms give an empty string. With two ranges, the first form
// compares trimmed codes against trimmed bounds and adds "not titulo". The second compares
// Aux_Mayores.CUENTA against the stored values untrimmed. Both double the quote.
TEST_F(TablaTrabajoTest, AccountExclusionFromTheCopierTitles)
{
    sql().exec("DELETE FROM TA_TITCOPIADORES");
    EXPECT_EQ(report_form::Cuentas_Varias_de_Mayor(true, false), "");
    EXPECT_EQ(report_form::Cuentas_Varias_de_Mayor(false, true), "");
    sql().exec(
        "INSERT INTO TA_TITCOPIADORES (DESCRIPCION, Desde, Hasta) VALUES ('a', ' 11 ', '12'), ('b', '2''1', '22')");
    EXPECT_EQ(
        report_form::Cuentas_Varias_de_Mayor(true, false),
        "(trim(codigo)< '11' OR trim(codigo)> '12')  AND (trim(codigo)< '2''1' OR trim(codigo)> '22') and not titulo");
    EXPECT_EQ(report_form::Cuentas_Varias_de_Mayor(false, true),
              "({Aux_Mayores.CUENTA} < ' 11 ' OR {Aux_Mayores.CUENTA} > '12') AND ({Aux_Mayores.CUENTA} < '2''1' OR "
              "{Aux_Mayores.CUENTA} > '22')");
    EXPECT_EQ(report_form::Cuentas_Varias_de_Mayor(false, false).substr(0, 22), "({ma_cuentas.codigo} <");
}

} // namespace
