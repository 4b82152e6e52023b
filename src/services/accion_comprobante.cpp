// The audit row. Every text goes between apostrophes through the same
// escaping as every other literal: a user or machine name with an apostrophe
// must neither break the statement nor extend it. The date is written as a
// date literal of the open connection, so that the server never has to guess
// the order of day and month.
#include "services/accion_comprobante.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "data/sql_value.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "services/campos_pendientes.h"
#include "services/date_services.h"
#include "services/statement_builder.h"

#include <cmath>

namespace ModGlobal {

std::string gProcesoLote;

namespace {

std::string texto(const std::string &valor)
{
    return data::SQLValue(rt::Variant(valor), "'");
}

// The complement is a number written bare; whatever else a caller hands in
// is read as the runtime reads a number, so nothing but digits reaches SQL.
std::string numero(const std::string &valor)
{
    const double leido = rt::Val(rt::Variant(valor));
    return std::to_string(static_cast<long long>(std::trunc(leido)));
}

std::string tipoAccion(bool alta, bool modificacion, bool esError)
{
    if (esError)
        return "'ER'";
    if (alta)
        return "'A'";
    if (modificacion)
        return "'M'";
    return "'B'";
}

} // namespace

void RegistrarAccionComprobante(const std::string &tc, const std::string &idComprobante, std::string &idComplemento,
                                bool alta, bool modificacion, bool /*noLeido*/, const std::string &textoLibre,
                                const std::string &cuenta, bool esError)
{
    const Dll_Funciones funciones;
    const data::LoginValues &login = data::loginValues();
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });

    run([&] {
        if (idComplemento.empty())
            idComplemento = "0";
    });
    // Whatever another routine had pending is given up: this row is built alone.
    run([&] { gCamposPendientes.emplace(11); });
    auto par = [&](std::size_t i, const char *campo, const std::function<std::string()> &valor) {
        run([&] {
            CampoValor &p = gCamposPendientes.value().at(i);
            p.Campo = campo;
            p.Valor = valor();
        });
    };
    par(0, "TC", [&] { return texto(funciones.NormalizaCodigo(rt::Trim(tc), 4)); });
    par(1, "IdComprobante", [&] { return texto(idComprobante); });
    par(2, "IdComplemento", [&] { return numero(idComplemento); });
    par(3, "Tipo_accion", [&] { return tipoAccion(alta, modificacion, esError); });
    par(4, "FECHAHORA", [&] { return data::sqlDateLiteral(FechaServidor()); });
    par(5, "Usuario", [&] { return texto(login.gUsuarioLogeado); });
    par(6, "PC", [&] { return texto(Dll_Equipo().NombreEquipo()); });
    par(7, "SYSTEMUSER", [&] { return texto(rt::Trim(funciones.CompletaDerecha(textoLibre, 255))); });
    par(8, "Proceso",
        [&] { return texto(funciones.CompletaDerecha(rt::Trim(data::executableName()) + " " + login.gModo, 255)); });
    par(9, "ProcesoLote", [&] { return texto(rt::Trim(funciones.CompletaDerecha(rt::Trim(gProcesoLote), 25))); });
    par(10, "Cuenta", [&] { return texto(rt::Trim(funciones.CompletaDerecha(rt::Trim(cuenta), 15))); });

    std::string sentencia = " INSERT INTO V_MV_CPTEACCIONES ";
    bool armada = false;
    run([&] {
        ArmaValoresInsert(sentencia, gCamposPendientes, true);
        armada = true;
    });
    run([&] {
        if (armada)
            DB_Dll::shared().EjecutaConsultaSQL(sentencia);
    });
}

} // namespace ModGlobal
