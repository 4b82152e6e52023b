#include "startup/conectar_estadisticas.h"

#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"
#include "services/config_store.h"
#include "services/estadisticas.h"

namespace ModGlobal {

std::int16_t gTimeOut = 0;

namespace {

constexpr const char *BaseEstadisticas = "KV_ESTADISTICAS";
constexpr std::int16_t TimeOutPorDefecto = 45;

// The login of the statistics database, from the settings; the defaults are
// the values the suite has always used.
void LoginEstadisticas(std::string &usuario, std::string &clave)
{
    const Dll_Ini ini;
    const Dll_Funciones funciones;
    usuario = ini.LeeIni("zo000do.ini", BaseEstadisticas, "Usuario", BaseEstadisticas);
    clave = funciones.DecodificaClave(
        ini.LeeIni("zo000do.ini", BaseEstadisticas, "UserPassWord", funciones.CodificaClave("QX_PLOMBIRDEJAS")));
}

} // namespace

void ConectarEstadisticas()
{
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    if (!gDBEstadisticas)
        gDBEstadisticas = std::make_unique<DB_Dll>();
    DB_Dll &estadisticas = *gDBEstadisticas;
    const DB_Dll &principal = DB_Dll::shared();

    gTimeOut = TimeOutPorDefecto;
    run([&] {
        // A log the close leaves is told here: the open below starts afresh.
        if (estadisticas.gOpenFlag)
            estadisticas.CierraConexion();
    });
    run([&] { estadisticas.gProveedor = principal.pSQLOLEDB(); });
    run([&] { estadisticas.gServidor = principal.gServidor; });
    run([&] { estadisticas.gDBName = BaseEstadisticas; });
    run([&] { LoginEstadisticas(estadisticas.gUsuario, estadisticas.gUserPassWord); });
    run([&] { estadisticas.OpenServerADODB(false, 3, {}, true, false); });
    run([&] {
        if (!estadisticas.gOpenFlag)
            return;
        estadisticas.gCnn.setDefaultDatabase(BaseEstadisticas);
    });
    run([&] {
        if (!estadisticas.gOpenFlag)
            return;
        std::string auxiliar;
        // No row reads " ", which counts as 0.
        gTimeOut = rt::CInt(rt::Variant(rt::Val(rt::Variant(CfgKV("TimeOut", auxiliar)))));
        if (gTimeOut == 0)
            GrabaCfgKV("TimeOut", rt::Variant(std::int16_t(gTimeOut)), {}, false, "BaseDeDatos", true);
    });
    if (gTimeOut == 0)
        gTimeOut = TimeOutPorDefecto;
}

} // namespace ModGlobal
