#include "print_data/valores_fila.h"

#include "data/db_dll.h"
#include "platform/runtime/strings.h"
#include "print_data/literales.h"
#include "platform/utility/dll_funciones.h"
#include "services/campos_pendientes.h"
#include "services/fmt_moneda.h"
#include "services/statement_builder.h"

namespace printdata {

std::string texto(adodb::Recordset &rs, const char *campo)
{
    return Dll_Funciones().ValorCampo(rt::Variant(rs[campo])).toString();
}

bool igual(const std::string &a, const std::string &b)
{
    return rt::StrComp(a, b, rt::CompareMode::Text) == 0;
}

std::string dinero(const std::string &importe)
{
    return ModGlobal::FmtMoneda(importe, ModGlobal::decimales::Configurados);
}

std::vector<ModGlobal::CampoValor> identidadFila(const ArmadoComprobante &a, const std::string &tipo)
{
    return {{"Usuario", comillas(a.ClaveFila)},
            {"TC", comillas(a.TC)},
            {"IdComprobante", comillas(a.IdComprobante())},
            {"IdComplemento", numero(a.Complemento)},
            {"Tipo", comillas(tipo)}};
}

void insertaFila(std::vector<ModGlobal::CampoValor> pares)
{
    ModGlobal::gCamposPendientes = std::move(pares);
    std::string sentencia = "INSERT INTO AUX_MV_CPTE ";
    ModGlobal::ArmaValoresInsert(sentencia, ModGlobal::gCamposPendientes, true);
    DB_Dll::shared().EjecutaConsultaSQL(sentencia);
}

} // namespace printdata
