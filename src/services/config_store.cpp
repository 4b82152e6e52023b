// The configuration store's reads and writes on the configuration table.
#include "services/config_store.h"

#include "data/db_dll.h"
#include "data/sql_value.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_cache.h"
#include "services/estadisticas.h"
#include "services/maneja_error.h"

namespace ModGlobal {

namespace {

constexpr const char *TablaEstadisticas = "TA_CONFIGURACION";

bool esDatos(const std::string &grupo)
{
    return rt::UCase(grupo) == "DATOS";
}

// Keys, groups and filters are outside text: they enter the statement as
// escaped literals.
std::string literal(const std::string &texto)
{
    return data::SQLValue(rt::Variant(texto), "'");
}

std::string texto(const adodb::Field &campo)
{
    return Dll_Funciones().ValorCampo(campo.value()).toString();
}

// A key with no row reads as one blank, as the suite's readers expect.
void leeValores(adodb::Recordset &rs, std::string &valor, std::string &valorAux)
{
    if (rs.bof()) {
        valor = " ";
        valorAux.clear();
        return;
    }
    valor = texto(rs["Valor"]);
    valorAux = texto(rs["ValorAux"]);
}

// The two date-range keys were stored by an old release in capitals, and
// their statements still run that way.
std::string reglaMayusculas(const std::string &clave, const std::string &sentencia)
{
    const std::string c = rt::UCase(rt::Trim(clave));
    return c == "[FECHA HASTA]" || c == "[FECHA DESDE]" ? rt::UCase(sentencia) : sentencia;
}

std::string reglaTheme(const std::string &clave, const std::string &valor)
{
    return rt::UCase(clave) == "THEME" && rt::Trim(valor).empty() ? std::string("1") : valor;
}

// The readers' dialog: Ignore goes on with the next step; every other answer,
// Retry included, ends the read.
rt::StepRunner::Handler soloIgnorar(const char *rutina)
{
    return [rutina](const rt::Error &e) { return ManejaError(e, rutina) == vb::Ignore ? vb::Ignore : vb::Abort; };
}

// The writers show nothing: a failing step is skipped.
int saltar(const rt::Error &)
{
    return vb::Ignore;
}

DB_Dll &estadisticas()
{
    if (!gDBEstadisticas)
        throw rt::Error(91, "Object variable or With block variable not set", "ModGlobal");
    return *gDBEstadisticas;
}

} // namespace

std::string Cfg(const std::string &Clave, std::string &ValorAux, const std::string &Grupo)
{
    DB_Dll &db = DB_Dll::shared();
    if (!db.gOpenFlag)
        return {};
    TablaCfg();

    const bool cache = CacheCfgHabilitada();
    std::string valor;
    if (cache) {
        std::string aux;
        if (CfgCacheObtener(Clave, valor, aux, Grupo)) {
            ValorAux = aux;
            return valor;
        }
    }

    std::string sql =
        "SELECT VALOR, valoraux FROM " + gTablaCfg + " with(nolock)  WHERE CLAVE = " + literal(rt::Trim(Clave));
    if (!esDatos(Grupo))
        sql += " AND GRUPO =" + literal(Grupo);
    sql = reglaMayusculas(Clave, sql);

    adodb::Recordset rs;
    rt::StepRunner run(soloIgnorar("Cfg"));
    run([&] { db.AbrirRecordset(sql, rs); });
    run([&] { leeValores(rs, valor, ValorAux); });
    run([&] { db.CierraRecordset(rs); });
    if (!run) {
        db.CierraRecordset(rs);
        return {};
    }
    valor = reglaTheme(Clave, valor);
    if (cache)
        CfgCacheGuardar(Clave, valor, ValorAux, Grupo);
    return valor;
}

std::string Cfg(const std::string &Clave)
{
    std::string descartado;
    return Cfg(Clave, descartado);
}

std::string CfgAux(const std::string &Clave, const std::string &FiltroValor)
{
    DB_Dll &db = DB_Dll::shared();
    TablaCfg();
    std::string sql =
        "SELECT VALOR, valoraux FROM " + gTablaCfg + " with(nolock)  WHERE CLAVE = " + literal(rt::Trim(Clave));
    if (!FiltroValor.empty())
        sql += " AND VALOR = " + literal(FiltroValor);
    sql = reglaMayusculas(Clave, sql);

    std::string resultado;
    adodb::Recordset rs;
    rt::StepRunner run(soloIgnorar("CfgAux"));
    run([&] { db.AbrirRecordset(sql, rs); });
    run([&] { resultado = rs.bof() ? std::string(" ") : texto(rs["Valoraux"]); });
    run([&] { db.CierraRecordset(rs); });
    if (!run) {
        db.CierraRecordset(rs);
        return {};
    }
    return resultado;
}

namespace {

// The field writes shared by both writers: group, key, value and business-policy flag, each a step of its own.
void escribirCampos(rt::StepRunner &run, adodb::Recordset &rs, const std::string &Clave, const rt::Variant &Valor,
                    bool PoliticaNegocio, const std::string &Grupo, bool Recortar)
{
    const Dll_Funciones f;
    run([&] { rs["Grupo"] = f.ValorCampo(rt::Variant(Grupo)); });
    run([&] { rs["Clave"] = f.ValorCampo(rt::Variant(rt::UCase(rt::Trim(Clave)))); });
    run([&] {
        // A number is stored as its text.
        const std::string valor = f.ValorCampo(Valor).toString();
        rs["valor"] = rt::Variant(Recortar ? rt::Trim(valor) : valor);
    });
    run([&] { rs["PoliticaNegocio"] = f.ValorCampo(rt::Variant(PoliticaNegocio)); });
}

} // namespace

void GrabaDfg(const std::string &Clave, const rt::Variant &Valor, const std::string &ValorAux, bool PoliticaNegocio,
              const std::string &Grupo, bool Recortar, bool Borrar)
{
    DB_Dll &db = DB_Dll::shared();
    // A write before any read would otherwise name no table and be lost silently.
    TablaCfg();
    std::string sql = "SELECT * FROM " + gTablaCfg + " with(nolock)  WHERE CLAVE = " + literal(Clave);
    if (!esDatos(Grupo))
        sql += " AND GRUPO = " + literal(Grupo);

    adodb::Recordset rs;
    rt::StepRunner run(saltar);
    run([&] { db.AbrirRecordset(sql, rs, &db.gCnn, adodb::CursorType::Dynamic, adodb::LockType::Optimistic); });
    bool borrado = false;
    run([&] {
        if (rs.bof()) {
            rs.addNew();
        } else if (Borrar) {
            rs.deleteRecord();
            borrado = true;
        }
    });
    // A deleted row takes no field writes: the original's writes failed on it
    // and were skipped, which is what not writing them does here.
    if (!borrado) {
        escribirCampos(run, rs, Clave, Valor, PoliticaNegocio, Grupo, Recortar);
        if (!ValorAux.empty())
            run([&] { rs["ValorAux"] = rt::Variant(Recortar ? rt::Trim(ValorAux) : ValorAux); });
        run([&] { rs.update(); });
    }
    run([&] { db.CierraRecordset(rs); });
    CfgCacheQuitar(Clave, Grupo);
}

std::string CfgKV(const std::string &Clave, std::string &ValorAux)
{
    const std::string sql = reglaMayusculas(Clave, std::string("SELECT VALOR, valoraux FROM ") + TablaEstadisticas +
                                                       " with(nolock)  WHERE CLAVE = " + literal(rt::Trim(Clave)));
    std::string valor;
    adodb::Recordset rs;
    // Retry runs the failed step again, Ignore goes on, anything else ends the read.
    rt::StepRunner run([](const rt::Error &e) { return ManejaError(e, "CfgKV"); });
    run([&] { estadisticas().AbrirRecordset(sql, rs); });
    run([&] { leeValores(rs, valor, ValorAux); });
    run([&] { estadisticas().CierraRecordset(rs); });
    if (!run) {
        if (gDBEstadisticas)
            gDBEstadisticas->CierraRecordset(rs);
        return {};
    }
    return reglaTheme(Clave, valor);
}

void GrabaCfgKV(const std::string &Clave, const rt::Variant &Valor, const std::string &ValorAux, bool PoliticaNegocio,
                const std::string &Grupo, bool Recortar)
{
    const std::string sql =
        std::string("SELECT * FROM ") + TablaEstadisticas + " with(nolock)  WHERE CLAVE = " + literal(Clave);
    adodb::Recordset rs;
    rt::StepRunner run(saltar);
    run([&] {
        DB_Dll &db = estadisticas();
        db.AbrirRecordset(sql, rs, &db.gCnn, adodb::CursorType::Dynamic, adodb::LockType::Optimistic);
    });
    run([&] {
        if (rs.bof())
            rs.addNew();
    });
    escribirCampos(run, rs, Clave, Valor, PoliticaNegocio, Grupo, Recortar);
    if (!ValorAux.empty())
        run([&] { rs["ValorAux"] = rt::Variant(rt::Trim(ValorAux)); });
    run([&] { rs.update(); });
    run([&] { estadisticas().CierraRecordset(rs); });
}

void RecuperaColorDB(QObject *, const std::string &) {}

} // namespace ModGlobal
