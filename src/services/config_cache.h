// The in-memory cache of the configuration table. Other programs of the suite
// read their settings through it; under this program's own name it stays off
// and every read goes to the table.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ModGlobal {

// Executable names (in capitals, without extension) of the programs that use
// the cache. Fixed and empty here: the programs it named are not part of this
// port. Tests add their own executable's name to switch the cache on.
std::vector<std::string> &ProgramasConCacheCfg();

// Cache entries: "TABLE|GROUP|KEY" -> (value, auxiliary value).
using CacheCfg = std::map<std::string, std::pair<std::string, std::string>>;
extern std::unique_ptr<CacheCfg> gCacheCfg; // created on first use
extern bool gCacheCfgPrecargada;            // filled by a preload in this run

// Values longer than this many bytes are never preloaded.
constexpr long LimiteBytesCacheCfg = 8000;

bool CacheCfgHabilitada();
std::string ClaveCacheCfg(const std::string &Clave, const std::string &Grupo);
void CfgCacheCrear();
// Loads the whole table once per run (again with `Forzar`). Shows nothing.
void CfgCachePrecargarConfiguracion(bool Forzar);
// False, with the out arguments untouched, when the key is not cached.
bool CfgCacheObtener(const std::string &Clave, std::string &Valor, std::string &ValorAux, const std::string &Grupo);
void CfgCacheGuardar(const std::string &Clave, const std::string &Valor, const std::string &ValorAux,
                     const std::string &Grupo);
// A blank key empties the whole cache and lets the next preload run in full.
void CfgCacheQuitar(const std::string &Clave, const std::string &Grupo);

} // namespace ModGlobal
