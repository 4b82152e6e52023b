// The configuration cache: a dictionary of the configuration table, filled by
// one preload query at login and by the reads, emptied of a key by its writes.
// It is the cache's one owner: the store reaches it only through these
// routines, and both take the table's name from tabla_cfg.h.
#include "services/config_cache.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/tabla_cfg.h"

#include <algorithm>

namespace ModGlobal {

std::unique_ptr<CacheCfg> gCacheCfg;
bool gCacheCfgPrecargada = false;

std::vector<std::string> &ProgramasConCacheCfg()
{
    static std::vector<std::string> programas; // none of this suite's programs is part of this port
    return programas;
}

namespace {

std::string texto(const adodb::Field &campo)
{
    return Dll_Funciones().ValorCampo(campo.value()).toString();
}

std::string sentenciaPrecarga(const std::string &tabla)
{
    const std::string limite = std::to_string(LimiteBytesCacheCfg);
    return "SELECT CLAVE, GRUPO," +                                                                        //
           (" CASE WHEN DATALENGTH(VALOR) > " + limite + " THEN NULL ELSE VALOR END AS VALOR,") +          //
           (" CASE WHEN DATALENGTH(VALORAUX) > " + limite + " THEN NULL ELSE VALORAUX END AS VALORAUX,") + //
           (" CASE WHEN DATALENGTH(VALOR) > " + limite + " OR DATALENGTH(VALORAUX) > " + limite +
            " THEN 1 ELSE 0 END AS Excedido,") +
           " DATALENGTH(VALOR) AS BytesValor, DATALENGTH(VALORAUX) AS BytesValorAux" + " FROM " + tabla +
           " with(nolock)";
}

} // namespace

bool CacheCfgHabilitada()
{
    const std::string programa = rt::UCase(data::executableName());
    const auto &lista = ProgramasConCacheCfg();
    return std::any_of(lista.begin(), lista.end(), [&](const std::string &p) { return rt::UCase(p) == programa; });
}

std::string ClaveCacheCfg(const std::string &Clave, const std::string &Grupo)
{
    return rt::UCase(rt::Trim(TablaCfg())) + "|" + rt::UCase(rt::Trim(Grupo)) + "|" + rt::UCase(rt::Trim(Clave));
}

void CfgCacheCrear()
{
    if (!gCacheCfg)
        gCacheCfg = std::make_unique<CacheCfg>();
}

void CfgCachePrecargarConfiguracion(bool Forzar)
{
    DB_Dll &db = DB_Dll::shared();
    if (!CacheCfgHabilitada() || !db.gOpenFlag)
        return;
    const std::string tabla = TablaCfg();
    CfgCacheCrear();
    if (gCacheCfgPrecargada && !Forzar)
        return;
    gCacheCfg->clear();

    adodb::Recordset rs;
    try {
        db.AbrirRecordset(sentenciaPrecarga(tabla), rs);
        for (; !rs.eof(); rs.moveNext()) {
            std::string grupo = rt::Trim(texto(rs["Grupo"]));
            if (grupo.empty())
                grupo = "DATOS";
            // A value too long for the preload is left to the reads, which fetch
            // and cache it on first use.
            if (rt::Val(Dll_Funciones().ValorCampo(rs["Excedido"].value())) == 1)
                continue;
            CfgCacheGuardar(texto(rs["CLAVE"]), texto(rs["VALOR"]), texto(rs["VALORAUX"]), grupo);
        }
        db.CierraRecordset(rs);
        gCacheCfgPrecargada = true;
    } catch (const rt::Error &) {
        // Whatever was stored stays; the flag keeps its value so a later preload runs again.
        db.CierraRecordset(rs);
    }
}

bool CfgCacheObtener(const std::string &Clave, std::string &Valor, std::string &ValorAux, const std::string &Grupo)
{
    CfgCacheCrear();
    const auto it = gCacheCfg->find(ClaveCacheCfg(Clave, Grupo));
    if (it == gCacheCfg->end())
        return false;
    Valor = it->second.first;
    ValorAux = it->second.second;
    return true;
}

void CfgCacheGuardar(const std::string &Clave, const std::string &Valor, const std::string &ValorAux,
                     const std::string &Grupo)
{
    CfgCacheCrear();
    (*gCacheCfg)[ClaveCacheCfg(Clave, Grupo)] = {Valor, ValorAux};
}

void CfgCacheQuitar(const std::string &Clave, const std::string &Grupo)
{
    if (!gCacheCfg)
        return;
    if (rt::Trim(Clave).empty()) {
        gCacheCfg->clear();
        gCacheCfgPrecargada = false;
        return;
    }
    gCacheCfg->erase(ClaveCacheCfg(Clave, Grupo));
}

} // namespace ModGlobal
