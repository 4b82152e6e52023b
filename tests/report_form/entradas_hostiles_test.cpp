// Values the field checks let through, typed into the real window and run
// through the real request, work-table fill, driver and engine: each ends in
// a clear message and no report.
#include "acciones_fixture.h"

#include "data/db_dll.h"
#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/data_connector.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/output_services.h"
#include "report_form/rp_trelvox.h"
#include "report_form/servicios_ventana.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The window's own field check, on the real driver and engine, reports to the screen.
class EntradasHostiles : public accionestest::AccionesConDriver
{
protected:
    void SetUp() override
    {
        AccionesConDriver::SetUp();
        report_form::serviciosVentana().validador = nullptr;
        KorvelPrint2::DestinoImpresion::instance().Destino = 0;
    }
};

struct Caso
{
    int tipo;
    const char *campo;
    std::string texto;
    const char *mensaje;
};

TEST_F(EntradasHostiles, EachValueEndsInItsMessageAndNoReport)
{
    const Caso casos[] = {
        // The last day of the calendar has no next day for the range to end before.
        {2, "FECHA_HASTA", "31/12/9999", "La fecha ingresada no es correcta!!"},
        {2, "FECHA_DESDE", "31/12/9999", "La fecha ingresada no es correcta!!"},
        // Branches compare as whole numbers: no power of ten, no fraction read as zero.
        {2, "SucursalCuenta", std::string(400, '9'), "La sucursal ingresada no es correcta!!"},
        {2, "SucursalCuenta", "1e-400", "La sucursal ingresada no es correcta!!"},
        {2, "SucursalCuenta", "0,0000001", "La sucursal ingresada no es correcta!!"},
        {5, "Rango", "abc", "El rango ingresado no es correcto!!"},
        {5, "Rango", std::string(309, '9'), "El rango ingresado no es correcto!!"},
        // A NUL would end the statement text where it stands.
        {2, "ZONA_DESDE", std::string("NO") + '\0' + "RTE", "El valor ingresado contiene caracteres no permitidos"},
        {2, "CUENTA_HASTA", std::string("9") + '\0' + "' OR 1=1",
         "El valor ingresado contiene caracteres no permitidos"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.texto.substr(0, 12));
        vistas = 0;
        dialogs->clearShown();
        dialogs->answer(vb::OK);
        Rp_Trelvox &v = ventana(c.tipo);
        v.Campo(c.campo).setText(c.texto);
        v.TBarRep1_click("Pantalla");
        EXPECT_EQ(vistas, 0);
        ASSERT_EQ(dialogs->shown().size(), 1u) << dialogs->last().prompt;
        EXPECT_EQ(dialogs->last().prompt, c.mensaje);
        EXPECT_EQ(dialogs->last().style, vb::OKOnly + vb::Information);
    }

    // The same fields with values the request can use run their report.
    vistas = 0;
    dialogs->clearShown();
    Rp_Trelvox &v = ventana(2);
    v.Campo("FECHA_HASTA").setText("30/12/9999");
    v.Campo("SucursalCuenta").setText("1");
    v.TBarRep1_click("Pantalla");
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().prompt;
}

TEST_F(EntradasHostiles, AnularInTheCheckErrorBoxStopsTheRequest)
{
    // A fiscal year the check cannot hold as an Integer makes one of its steps fail.
    sql().exec("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [fecha hasta]) "
               "SELECT 40000, DESCRIPCION, [Fecha Desde], [fecha hasta] FROM MV_EJERCICIOS WHERE PERIODO = 3");
    for (const int respuesta : {vb::Abort, vb::Ignore}) {
        vistas = 0;
        dialogs->clearShown();
        dialogs->answer(respuesta);
        Rp_Trelvox &v = ventana(2);
        v.Campo("PERIODO").setText("40000");
        v.TBarRep1_click("Pantalla");
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(vistas, respuesta == vb::Abort ? 0 : 1) << respuesta;
    }
}

} // namespace
