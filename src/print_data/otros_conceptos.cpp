// Other-concept rows ('OC'): a voucher's observations of that kind with
// amounts of their own and the trip's date and number.
#include "data/db_dll.h"
#include "data/sql_value.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/regla_errores.h"
#include "print_data/valores_fila.h"
#include "services/clave_comprobante.h"
#include "services/config_store.h"

#include <functional>

namespace printdata {
namespace {

// '' for a zero amount when zero amounts are to be left blank.
std::string importeOC(const std::string &importe, bool ignoraCeros)
{
    // With ignoraCeros set, an amount reading as zero money becomes the SQL empty text "''";
    // otherwise the same amount goes through dinero and is quoted.
    if (ignoraCeros && Dll_Funciones().ValorMoneda(importe) == rt::Currency())
        return "''";
    return comillas(dinero(importe));
}

} // namespace

// Task builds write no OC rows. When no OC observation exists, abreConFilas returns false and no
// heading is written. Rows are read in ID order, one inserted row per observation.
void AgregaOtrosConceptos(const ArmadoComprobante &a)
{
    if (!a.IdTarea.empty())
        return;
    rt::StepRunner run = pasaPorAlto();
    const Dll_Funciones f;
    bool ignoraCeros = false;
    // Only the exact text "SI" turns blanking on; any other value, or a failed read, prints zeros.
    run([&] { ignoraCeros = ModGlobal::Cfg("IgnoraImportesCeroEnOC") == "SI"; });
    adodb::Recordset obs;
    if (!abreConFilas("SELECT * FROM V_MV_CPTE_Observ " + a.Condicion + " AND Tipo_Obs = 'OC' " + " ORDER BY ID", obs,
                      run))
        return;
    AgregaTituloSeccion(a, "Otros Conceptos - Observaciones - Comentarios");
    // The numeric form of an empty value, wrapped in apostrophes; it is built once and shared by
    // every filler column.
    const std::string cero = "'" + data::SQLValue(rt::Variant(), "@") + "'";
    recorre(obs, run, [&] {
        std::vector<ModGlobal::CampoValor> pares = identidadFila(a, "OC");
        // Each column is its own step, so a value that fails drops only that column, and the row
        // is still inserted with the rest.
        auto agrega = [&](const char *columna, const std::function<std::string()> &valor) {
            run([&] { pares.push_back({columna, valor()}); });
        };
        agrega("Columna1", [&] { return std::string("''"); });
        // Apostrophes are removed from the observation before quoting.
        agrega("Columna2", [&] { return comillas(f.QuitaCaracter(rt::Trim(texto(obs, "Observacion")), "'")); });
        agrega("Columna3", [&] { return cero; });
        agrega("Columna4", [&] { return cero; });
        agrega("Columna5", [&] { return cero; });
        agrega("Columna6", [&] {
            // A voucher id whose last character is "A" shows the net amount here, so Columna6 and
            // Columna7 then match; any other id shows the gross Importe.
            const bool letraA =
                ModGlobal::ClaveComprobante::Leer({}, texto(obs, "idcomprobante")).UltimoCaracter() == "A";
            return importeOC(texto(obs, letraA ? "importe_s_iva" : "Importe"), ignoraCeros);
        });
        agrega("Columna7", [&] { return importeOC(texto(obs, "importe_s_iva"), ignoraCeros); });
        agrega("Columna8", [&] { return cero; });
        // The trip date and number go straight from the field's value to SQLValue, quoted as text.
        agrega("Columna12", [&] { return data::SQLValue(obs["fechavj"].value(), "'"); });
        agrega("Columna13", [&] { return data::SQLValue(obs["NroViaje"].value(), "'"); });
        run([&] { insertaFila(std::move(pares)); });
    });
}

} // namespace printdata
