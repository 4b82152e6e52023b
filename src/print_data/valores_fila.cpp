#include "print_data/valores_fila.h"

#include "data/db_dll.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/literales.h"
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

bool esUnoDe(const std::string &valor, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (igual(valor, c))
            return true;
    return false;
}

bool abreConFilas(const std::string &sql, adodb::Recordset &rs, rt::StepRunner &run)
{
    bool hay = false;
    run([&] {
        DB_Dll::shared().AbrirRecordset(sql, rs);
        hay = rs.state() == adodb::ObjectState::Open && !rs.eof();
    });
    return hay;
}

void recorre(adodb::Recordset &rs, rt::StepRunner &run, const std::function<void()> &porFila)
{
    for (;;) {
        bool quedan = false;
        run([&] { quedan = !rs.eof(); });
        if (!quedan)
            return;
        porFila();
        bool movio = false;
        run([&] {
            rs.moveNext();
            movio = true;
        });
        if (!movio)
            return;
    }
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
