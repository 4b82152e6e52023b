// The header and footer observations of a voucher and the three columns set
// on every one of its rows at its end: the header observation, the amount in
// words and the payment form of its business unit.
#include "data/db_dll.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/regla_errores.h"
#include "services/config_store.h"

#include <optional>

namespace printdata {
namespace {

// The first observation of a kind, or none. `tipo` is the query's own tail.
std::optional<std::string> observacion(const ArmadoComprobante &a, const std::string &tipo, rt::StepRunner &run)
{
    std::optional<std::string> texto;
    run([&] {
        adodb::Recordset rs;
        DB_Dll::shared().AbrirRecordset("SELECT * FROM V_MV_CPTE_Observ " + a.Condicion + tipo, rs);
        if (rs.state() == adodb::ObjectState::Open && !rs.eof())
            texto = Dll_Funciones().ValorCampo(rt::Variant(rs["Observacion"])).toString();
    });
    return texto;
}

std::string identidad(const ArmadoComprobante &a)
{
    return comillas(a.ClaveFila) + "," + comillas(a.TC) + "," + comillas(a.IdComprobante()) + "," +
           comillas(a.Complemento);
}

const char *const Encabezado = " AND Tipo_Obs = 'EN' ";
const char *const Pie = " AND (Tipo_Obs = 'PP')";

} // namespace

// An observation with apostrophes travels escaped like any text, so the
// header and footer rows carry it unchanged without a second write.
void AgregaObservacionEncabezado(const ArmadoComprobante &a)
{
    if (!a.IdTarea.empty())
        return;
    rt::StepRunner run = pasaPorAlto();
    const std::optional<std::string> texto = observacion(a, Encabezado, run);
    run([&] {
        DB_Dll::shared().EjecutaConsultaSQL(
            "INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,Encabezado ) VALUES (" +
            identidad(a) + ",''," + comillas(texto ? *texto : ".") + ")");
    });
}

void AgregaObservacionPie(const ArmadoComprobante &a)
{
    if (!a.IdTarea.empty())
        return;
    rt::StepRunner run = pasaPorAlto();
    const std::optional<std::string> texto = observacion(a, Pie, run);
    if (!texto)
        return;
    run([&] {
        DB_Dll::shared().EjecutaConsultaSQL(
            "INSERT INTO Aux_MV_Cpte (Usuario,TC,IdComprobante,IdComplemento,Tipo,PieDePagina) VALUES (" +
            identidad(a) + ",''," + comillas(*texto) + ")");
    });
}

void ActualizaImporteEnLetras(const ArmadoComprobante &a)
{
    if (!a.ImporteEnLetras)
        return;
    rt::StepRunner run = pasaPorAlto();
    run([&] {
        DB_Dll::shared().EjecutaConsultaSQL(
            "UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = " + comillas(" " + *a.ImporteEnLetras) + a.FilasDelPuesto());
    });
}

void ActualizaEncabezado(const ArmadoComprobante &a)
{
    if (!a.IdTarea.empty())
        return;
    rt::StepRunner run = pasaPorAlto();
    const std::optional<std::string> texto = observacion(a, Encabezado, run);
    run([&] {
        DB_Dll::shared().EjecutaConsultaSQL("UPDATE Aux_MV_Cpte SET Encabezado=" + comillas(texto ? *texto : ".") +
                                            a.FilasDelPuesto());
    });
}

void ActualizaFormaDePago(const ArmadoComprobante &a)
{
    rt::StepRunner run = pasaPorAlto();
    const Dll_Funciones f;
    std::string unidad;
    run([&] { unidad = f.ValorCampo(rt::Variant((*a.Comprobante)["UNegocio"])).toString(); });
    if (unidad.empty())
        return;
    std::string texto;
    run([&] { texto = f.CompletaDerecha(rt::Trim(ModGlobal::CfgAux("FormaDePago_UN_" + rt::Trim(unidad))), 250); });
    if (texto.empty())
        return;
    run([&] {
        DB_Dll::shared().EjecutaConsultaSQL("UPDATE Aux_MV_Cpte SET FormaDePago=" +
                                            DB_Dll::shared().SQLValue(rt::Variant(texto), "'") + a.FilasDelPuesto());
    });
}

} // namespace printdata
