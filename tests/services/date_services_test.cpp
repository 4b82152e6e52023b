// Date services, the hours text and the business unit's data on the demo schema.
#include "config_fixture.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/dates.h"
#include "services/date_services.h"
#include "services/formato_horas.h"
#include "services/settings.h"
#include "services/unidad_negocio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace configtest {
namespace {

using namespace ModGlobal;

// Month and year come as text; 2000 is a leap year and gets 29 days, the month " 2 " with blanks
// is accepted, and a month that is not a number throws rt::Error.
TEST(DiasDelMes, LastDayOfTheMonth)
{
    struct Caso
    {
        const char *mes, *anio;
        int dias;
    };
    const Caso casos[] = {{"2", "2024", 29}, {"2", "2023", 28}, {"12", "2024", 31},
                          {"4", "2024", 30}, {"1", "1999", 31}, {" 2 ", "2000", 29}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.mes) + "/" + c.anio);
        EXPECT_EQ(DiasDelMes(c.mes, c.anio), c.dias);
    }
    EXPECT_THROW(DiasDelMes("x", "2024"), rt::Error);
}

TEST(FmtTexts, Constants)
{
    EXPECT_EQ(FmtFechaHora(), "dd/mm/yy hh:mm");
    EXPECT_EQ(FmtFecha(), "dd/mm/yy");
    EXPECT_EQ(FmtHora(), "hh:mm");
}

class DateServicesTest : public ConfigTest
{
};

// With MV_EJERCICIOS empty the last period is "1", and asking for 2030 clears both outputs and
// shows one OK-only box titled with the executable name. After the inserts, the call without a
// period uses gPeriodo; dates come back as dd/mm/yyyy and the time in '2025-06-30 00:00:00' is
// dropped. The single box counted at the end is the one from 2030.
TEST_F(DateServicesTest, FiscalYears)
{
    EXPECT_EQ(UltimoPeriodo(), "1");

    std::string desde = "x", hasta = "y";
    dialogs_->answer(vb::OK);
    FechasEjercicio(desde, hasta, 2030L);
    EXPECT_EQ(desde, "");
    EXPECT_EQ(hasta, "");
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.prompt, "No se han creado Ejercicios!!!\rPara crear un Ejercicio debe hacerlo desde la "
                          "configuracion del sistema");
    EXPECT_EQ(box.style, vb::OKOnly);
    EXPECT_EQ(box.title, data::executableName());

    principal().exec("INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Desde], [fecha hasta]) VALUES "
                     "(2023, '2023-01-01', '2023-12-31'), (2024, '2024-07-01', '2025-06-30 00:00:00')");
    EXPECT_EQ(UltimoPeriodo(), "2024");
    gPeriodo = 2024;
    FechasEjercicio(desde, hasta);
    EXPECT_EQ(desde, "01/07/2024");
    EXPECT_EQ(hasta, "30/06/2025");
    FechasEjercicio(desde, hasta, 2023L);
    EXPECT_EQ(desde, "01/01/2023");
    EXPECT_EQ(hasta, "31/12/2023");
    EXPECT_EQ(dialogs_->shown().size(), 1u);
}

// getdate() comes from the fixture's connection; its first 19 characters are read as an ISO date
// and time. Serials count days, so multiplying by 86400 gives seconds: the server date must be
// whole to within 1 ms and within 1.5 s of that clock.
TEST_F(DateServicesTest, ServerDateToTheSecond)
{
    const rt::DateTime servidor = FechaServidor();
    const auto reloj = principal().scalar("SELECT getdate()");
    ASSERT_TRUE(reloj);
    rt::DateTime sqlite;
    ASSERT_TRUE(rt::DateTime::parseIso(reloj->substr(0, 19), sqlite));
    // Whole seconds, and the same clock.
    const double segundos = servidor.serial() * 86400.0;
    EXPECT_NEAR(segundos, std::round(segundos), 1e-3);
    EXPECT_LE(std::fabs(servidor.serial() - sqlite.serial()) * 86400.0, 1.5);
}

// The connection is closed and flagged off, and every AbrirRecordset box is answered Ignore; with
// gUtilizarFechaDia false and true, the date must stay within 2 s of rt::Now(). The flag is reset
// to false afterwards.
TEST_F(DateServicesTest, ServerDateWithoutAConnectionFallsBackToTheClock)
{
    DB_Dll &db = DB_Dll::shared();
    dialogs_->alwaysAnswerFor("AbrirRecordset", vb::Ignore);
    db.gCnn.close();
    db.gOpenFlag = false;
    for (bool fechaDia : {false, true}) {
        gUtilizarFechaDia = fechaDia;
        const double ahora = rt::Now().serial();
        const rt::DateTime fecha = FechaServidor();
        EXPECT_LE(std::fabs(fecha.serial() - ahora) * 86400.0, 2.0);
    }
    gUtilizarFechaDia = false;
}

class FormatoHorasTest : public ConfigTest
{
};

// Minutes become hours and minutes: 125 gives 2 h 5 min, "02:05", and 6000 gives "100:00", so
// hours go past two digits. With separator "." the result is decimal hours, 90/60 gives "1.50" and
// 30 gives ".50", and h and m stay untouched. The fourth argument restores the colon form, and "h"
// as the separator gives "01h01" for 61.
TEST_F(FormatoHorasTest, ColonAndDecimalPoint)
{
    std::int32_t h = -1, m = -1;
    EXPECT_EQ(FormatoHoras(125, h, m), "02:05");
    EXPECT_EQ(h, 2);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(FormatoHoras(5, h, m), "00:05");
    EXPECT_EQ(FormatoHoras(6000, h, m), "100:00");

    principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SeparadorHora', '.')");
    h = m = -1;
    EXPECT_EQ(FormatoHoras(90, h, m), "1.50");
    EXPECT_EQ(FormatoHoras(30, h, m), ".50");
    EXPECT_EQ(h, -1);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(FormatoHoras(125, h, m, true), "02:05");

    principal().exec("UPDATE TA_CONFIGURACION SET VALOR = 'h' WHERE CLAVE = 'SEPARADORHORA'");
    EXPECT_EQ(FormatoHoras(61, h, m), "01h01");
}

class UnidadNegocioTest : public ConfigTest
{
protected:
    // Unit 2 has no Cuit and a PDV with blanks; unit 3 has its own Cuit and per-unit keys ending
    // in _UN_3. Codes are stored with leading blanks.
    void SetUp() override
    {
        ConfigTest::SetUp();
        principal().exec(R"sql(
            INSERT INTO TA_UNIDADNEGOCIO (codigo, razon_social, Cuit, PDV) VALUES
                ('   2', 'Sucursal Dos', '', ' 0005 '),
                ('   3', 'Sucursal Tres', '30-3', '0007');
            INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES
                ('NOMBRE', 'Empresa SA'), ('cuit', '30-1'), ('CONDIVAEMPRESA', '1'),
                ('INICIOACTIVIDADES', ' 01/01/2000 '), ('NROINGRESOSBRUTOS', '901'),
                ('CALLE', 'Mitre'), ('NUMERO', '100'), ('PISO', '2'), ('Departamento', 'B'),
                ('INICIO_ACTIVIDADES_UN_3', '02/02/2002'), ('INGRESOS_BRUTOS_UN_3', ' 903 '),
                ('CONDICIONIVA_UN_3', '4'), ('DOMICILIO_UN_3', 'Belgrano 3');
        )sql");
    }

    struct Datos
    {
        std::string razon, cuit, inicio, ib, iva, pdv, domicilio;
    };
    Datos leer(const std::string &unidad)
    {
        Datos d;
        DatosUnidadNegocio(unidad, d.razon, d.cuit, d.inicio, d.ib, d.iva, d.pdv, d.domicilio);
        return d;
    }
};

// A unit with an empty Cuit takes the company's name, tax data and address. The address "Mitre 100
// 2 B" joins CALLE, NUMERO, PISO and Departamento with two blanks before the floor, and only the
// point of sale comes from the unit, trimmed.
TEST_F(UnidadNegocioTest, AUnitWithoutTaxNumberTakesTheCompanyValuesAndKeepsItsPointOfSale)
{
    const Datos d = leer("2");
    EXPECT_EQ(d.razon, "Empresa SA");
    EXPECT_EQ(d.cuit, "30-1");
    EXPECT_EQ(d.iva, "1");
    EXPECT_EQ(d.inicio, "01/01/2000");
    EXPECT_EQ(d.ib, "901");
    EXPECT_EQ(d.domicilio, "Mitre 100  2 B");
    EXPECT_EQ(d.pdv, "0005");
    EXPECT_EQ(gCondIvaEmpresaTexto, "1");
    EXPECT_EQ(gCondIvaEmpresa, 1);
}

// The code " 3 " finds the row stored as "   3", and every output comes from the unit's own keys,
// with the blanks around IB trimmed.
TEST_F(UnidadNegocioTest, AUnitWithItsOwnTaxNumberUsesItsOwnKeys)
{
    const Datos d = leer(" 3 ");
    EXPECT_EQ(d.razon, "Sucursal Tres");
    EXPECT_EQ(d.cuit, "30-3");
    EXPECT_EQ(d.inicio, "02/02/2002");
    EXPECT_EQ(d.ib, "903");
    EXPECT_EQ(d.iva, "4");
    EXPECT_EQ(d.domicilio, "Belgrano 3");
    EXPECT_EQ(d.pdv, "0007");
    EXPECT_EQ(gCondIvaEmpresa, 4);
}

// No code, a code with no row and a code with an apostrophe all fall back to the company values
// with an empty point of sale, and show no box.
TEST_F(UnidadNegocioTest, NoCodeOrNoRowGivesTheCompanyValues)
{
    for (const char *unidad : {"", "9", "O'X"}) {
        SCOPED_TRACE(unidad);
        const Datos d = leer(unidad);
        EXPECT_EQ(d.razon, "Empresa SA");
        EXPECT_EQ(d.cuit, "30-1");
        EXPECT_EQ(d.pdv, "");
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

// With CONDIVAEMPRESA gone, the missing-key answer " " reaches iva and gCondIvaEmpresaTexto before
// the conversion to a number throws.
TEST_F(UnidadNegocioTest, AVatConditionThatIsNotANumberRaisesAfterTheOutputs)
{
    principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CONDIVAEMPRESA'");
    Datos d;
    EXPECT_THROW(DatosUnidadNegocio("", d.razon, d.cuit, d.inicio, d.ib, d.iva, d.pdv, d.domicilio), rt::Error);
    EXPECT_EQ(d.iva, " ");
    EXPECT_EQ(gCondIvaEmpresaTexto, " ");
}

} // namespace
} // namespace configtest
