// The field checks of the request run on the snapshot alone, without any
// widget, and what is typed in the filter fields reaches the ledger builder
// through the one request value.
#include "solicitud_fixture.h"

#include "ledger_data/pedido_mayores.h"
#include "platform/errors/msgbox_codes.h"
#include "report_form/validacion_campos.h"
#include "services/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace solicitudtest {
namespace {

// The window's side, recorded.
class VistaGrabada : public report_form::VistaCampos
{
public:
    std::vector<std::string> etiquetas;
    std::vector<int> enfocados;
    void MostrarPeriodo(const std::string &texto) override { etiquetas.push_back(texto); }
    void EnfocarCampo(int Index) override { enfocados.push_back(Index); }
};

class ValidacionCamposTest : public SolicitudTest
{
protected:
    void SetUp() override
    {
        SolicitudTest::SetUp();
        sql().exec("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [fecha hasta]) VALUES "
                   "(2091, 'Ejercicio 2091', '2091-01-01', '2091-12-31'), "
                   "(2092, 'Ejercicio 2092', '2092-01-01', '2092-12-31')");
        sql().exec("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, tipovista) VALUES "
                   "('ZZ91', 'CAJAPRUEBA', 'Cuenta de prueba', 'CL'), ('ZZ10', NULL, 'Otra', 'CL')");
        dialogs->alwaysAnswerFor("Aviso al operador", vb::OK);
    }

    // The check of the field `clave`; the message it showed, "" when none.
    std::string valida(const std::string &clave)
    {
        const std::size_t antes = dialogs->shown().size();
        report_form::ValidacionCampos(vista).CampoValida(foto.ClsID(clave), foto);
        return dialogs->shown().size() > antes ? dialogs->last().prompt : std::string();
    }

    VistaGrabada vista;
};

TEST_F(ValidacionCamposTest, EachFieldIsCheckedOnTheSnapshot)
{
    struct Caso
    {
        const char *clave;
        std::map<std::string, std::string> campos; // the fields typed before the check
        bool ejecutando;
        const char *mensaje;
        std::map<std::string, std::string> despues; // fields as the check leaves them
        std::vector<std::string> etiquetas;
    };
    const Caso casos[] = {
        {"PERIODO", {{"PERIODO", ""}}, true, "Debe ingresar el período a consultar", {}, {}},
        {"PERIODO", {{"PERIODO", "2091 or 1=1"}}, true, "El Período ingresado no existe", {}, {""}},
        // Outside a request a fiscal year fills the label and both dates.
        {"PERIODO",
         {{"PERIODO", " 2092 "}, {"FECHA_DESDE", "05/05/2091"}},
         false,
         "",
         {{"FECHA_DESDE", "01/01/2092"}, {"FECHA_HASTA", "31/12/2092"}},
         {"Ejercicio 2092"}},
        {"PERIODO",
         {{"PERIODO", "2092"}, {"FECHA_DESDE", "05/05/2091"}},
         true,
         "",
         {{"FECHA_DESDE", "05/05/2091"}},
         {}},
        // An optional code becomes the account's code; outside a request the "to" field follows.
        {"CUENTA_DESDE",
         {{"CUENTA_DESDE", "cajaprueba"}},
         true,
         "",
         {{"CUENTA_DESDE", "ZZ91"}, {"CUENTA_HASTA", ""}},
         {}},
        {"CUENTA_DESDE",
         {{"CUENTA_DESDE", "CAJAPRUEBA"}},
         false,
         "",
         {{"CUENTA_DESDE", "ZZ91"}, {"CUENTA_HASTA", "ZZ91"}},
         {}},
        // Codes compare as texts of one width.
        {"CUENTA_HASTA",
         {{"CUENTA_DESDE", "ZZ91"}, {"CUENTA_HASTA", "ZZ10"}},
         true,
         "Cuenta desde mayor a Cuenta Hasta",
         {},
         {}},
        {"CUENTA_HASTA",
         {{"CUENTA_DESDE", "ZZ10"}, {"CUENTA_HASTA", "cajaprueba"}},
         true,
         "",
         {{"CUENTA_HASTA", "ZZ91"}},
         {}},
        {"FECHA_DESDE", {{"FECHA_DESDE", "31/02/2091"}}, true, "La fecha ingresada no es correcta!!", {}, {}},
        {"FECHA_HASTA",
         {{"FECHA_DESDE", "10/03/2091"}, {"FECHA_HASTA", "01/03/2091"}},
         true,
         "La fecha desde es mayor que la fecha Hasta",
         {},
         {}},
        // Two fiscal years: the label says which.
        {"FECHA_HASTA",
         {{"FECHA_DESDE", "01/12/2091"}, {"FECHA_HASTA", "31/01/2092"}},
         true,
         "",
         {},
         {"Ejercicio 2091 al 2092"}},
        {"FECHA_HASTA", {{"FECHA_DESDE", ""}, {"FECHA_HASTA", "01/03/2091"}}, true, "", {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.clave) + " " + (c.campos.empty() ? "" : c.campos.begin()->second));
        foto = report_form::FotoFormulario::Diseno(false);
        foto.EjecutandoReporte = c.ejecutando;
        for (const auto &[clave, texto] : c.campos)
            foto.setTexto(clave, texto);
        vista = {};

        EXPECT_EQ(valida(c.clave), c.mensaje);
        const bool falla = std::string(c.mensaje) != "";
        EXPECT_EQ(foto.CampoInvalido, falla);
        EXPECT_EQ(vista.enfocados, falla ? std::vector<int>{foto.ClsID(c.clave)} : std::vector<int>{});
        EXPECT_EQ(vista.etiquetas, c.etiquetas);
        for (const auto &[clave, texto] : c.despues)
            EXPECT_EQ(foto.Texto(clave), texto) << clave;
        if (falla) {
            EXPECT_EQ(dialogs->last().title, "Aviso al operador...");
            EXPECT_EQ(dialogs->last().icon(), vb::Information);
        }
    }
}

// A failed check ends the request before anything is built, with the later
// fields left unchecked.
TEST_F(ValidacionCamposTest, AFailedCheckEndsTheRequestWithoutAWidget)
{
    report_form::ValidacionCampos validacion(vista);
    report_form::ServiciosSolicitud s = servicios();
    s.validador = &validacion;
    int construcciones = 0;
    report_form::ServiciosTablaTrabajo st;
    st.constructor = [&](const ledger::PedidoMayores &) {
        ++construcciones;
        return ledger::ResultadoMayores{};
    };
    s.tablaTrabajo = st;
    tipo(2);
    campo("PERIODO", "2091");
    campo("FECHA_DESDE", "10/03/2091");
    campo("FECHA_HASTA", "01/03/2091");
    solicitud = std::make_unique<report_form::SolicitudReporte>(foto, std::move(s));
    solicitud->Aceptar();
    EXPECT_FALSE(solicitud->Sigue());
    EXPECT_EQ(dialogs->last().prompt, "La fecha desde es mayor que la fecha Hasta");
    EXPECT_EQ(vista.enfocados, std::vector<int>{foto.ClsID("FECHA_HASTA")});
    EXPECT_EQ(construcciones, 0);
    EXPECT_TRUE(llamadas.empty());
}

// What is typed reaches the builder as one value: the checked account code,
// the dates, the sellers, the kind and the options of the snapshot.
TEST_F(ValidacionCamposTest, TypedFieldsReachTheBuilderThroughOneValue)
{
    struct Caso
    {
        int kind;
        ledger::TipoMayores tipo;
        bool porVencimiento;
        bool atrasos;
    };
    const Caso casos[] = {
        {3, ledger::TipoMayores::SaldosPorVendedor, false, true},
        {8, ledger::TipoMayores::PartidasResumidas, true, true},
        {15, ledger::TipoMayores::CobranzasPagos, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.kind);
        foto = report_form::FotoFormulario::Diseno(false);
        foto.EjecutandoReporte = true;
        tipo(c.kind);
        campo("PERIODO", "2091");
        campo("CUENTA_DESDE", "cajaprueba");
        campo("CUENTA_HASTA", "ZZ91");
        campo("FECHA_DESDE", "01/02/2091");
        campo("FECHA_HASTA", "28/02/2091");
        campo("VENDEDOR_DESDE", " 1 ");
        campo("VENDEDOR_Hasta", "7");
        foto.ChkTipo0 = 1;
        foto.ChkImputacion = 1;

        report_form::ValidacionCampos validacion(vista);
        report_form::ServiciosSolicitud s = servicios();
        s.validador = &validacion;
        std::vector<ledger::PedidoMayores> recibidos;
        report_form::ServiciosTablaTrabajo st;
        st.constructor = [&](const ledger::PedidoMayores &p) {
            recibidos.push_back(p);
            return ledger::ResultadoMayores{};
        };
        s.tablaTrabajo = st;
        solicitud = std::make_unique<report_form::SolicitudReporte>(foto, std::move(s));
        solicitud->Aceptar();

        ASSERT_EQ(recibidos.size(), 1u);
        const ledger::PedidoMayores &p = recibidos[0];
        EXPECT_EQ(p.CuentaDesde, "ZZ91");
        EXPECT_EQ(p.FechaDesde, "01/02/2091");
        EXPECT_EQ(p.FechaHasta, "28/02/2091");
        EXPECT_EQ(p.VendedorDesde, "1");
        EXPECT_EQ(p.VendedorHasta, "7");
        EXPECT_EQ(p.Tipo, c.tipo);
        EXPECT_EQ(p.Origen, "VENTAS");
        EXPECT_TRUE(p.ConRemitos);
        EXPECT_TRUE(p.ConDetalleCobranzas);
        EXPECT_EQ(p.PorVencimiento, c.porVencimiento);
        EXPECT_EQ(p.CalculaAtrasos, c.atrasos);
    }
}

} // namespace
} // namespace solicitudtest
