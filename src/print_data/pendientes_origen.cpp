// The lines still pending of the order ("NP") a delivery note ("RM") comes
// from, listed after the note's own articles.
#include "data/db_dll.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/regla_errores.h"
#include "print_data/valores_fila.h"

#include <functional>

namespace printdata {
namespace {

// Builds one 'IN' row from the current line of `linea`. Each column runs as its own step, so a
// failing value omits only that column.
void filaPendiente(const ArmadoComprobante &a, adodb::Recordset &linea, rt::StepRunner &run)
{
    const Dll_Funciones f;
    std::vector<ModGlobal::CampoValor> pares = identidadFila(a, "IN");
    auto agrega = [&](const char *columna, const std::function<std::string()> &valor) {
        run([&] { pares.push_back({columna, valor()}); });
    };
    agrega("Columna1", [&] { return comillas(rt::Trim(texto(linea, "IdArticulo"))); });
    // Apostrophes are stripped from the description before quoting.
    agrega("Columna2", [&] { return comillas(f.QuitaCaracter(rt::Trim(texto(linea, "Descripcion")), "'")); });
    agrega("Columna3", [&] { return comillas(texto(linea, "IdUnidad")); });
    agrega("Columna4", [&] { return std::string("'0'"); });
    agrega("Columna5", [&] { return comillas(dinero(texto(linea, "Importe"))); });
    agrega("Columna6", [&] { return comillas(dinero(texto(linea, "Total"))); });
    agrega("Columna7", [&] { return comillas(dinero(texto(linea, "importe_s_iva"))); });
    // The lot and serial have "|" removed and then pass through LimpiaTexto; only the lot is
    // trimmed afterwards.
    agrega("Columna8", [&] {
        return comillas(rt::Trim(Dll_Funciones().LimpiaTexto(f.QuitaCaracter(texto(linea, "Nro_Lote"), "|"))));
    });
    agrega("Columna9",
           [&] { return comillas(Dll_Funciones().LimpiaTexto(f.QuitaCaracter(texto(linea, "Nro_Serie"), "|"))); });
    agrega("Columna10", [&] { return comillas(texto(linea, "PorcDto")); });
    agrega("Columna11", [&] { return comillas(texto(linea, "Impuestos")); });
    // ControladoPor is read as money and written back as text.
    agrega("Columna12", [&] { return comillas(rt::Variant(f.ValorMoneda(texto(linea, "ControladoPor"))).toString()); });
    agrega("Columna13", [&] { return comillas(texto(linea, "CantidadUd")); });
    agrega("Columna14", [&] { return comillas(texto(linea, "IdUnidadBase")); });
    agrega("Columna15", [&] { return comillas(texto(linea, "Equiv_UDBase")); });
    // The original quantity goes in unquoted, as a number with a "." decimal mark.
    agrega("CANTIDAD_ORIGEN", [&] { return numero(texto(linea, "Cantidad")); });
    run([&] { insertaFila(std::move(pares)); });
}

} // namespace

// Runs only for a voucher with a non-null ComprobanteOrigen whose TcOrigen matches "NP". The
// heading is written once the order has lines, even if none of them turns out pending.
void AgregaPendientesOrigen(const ArmadoComprobante &a)
{
    rt::StepRunner run = pasaPorAlto();
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset &comprobante = *a.Comprobante;
    bool conOrigen = false;
    std::string origen;
    // If reading the fields fails, conOrigen stays false and the step ends here.
    run([&] {
        const rt::Variant valor = comprobante["ComprobanteOrigen"].value();
        conOrigen = !valor.isNull() && igual(texto(comprobante, "TcOrigen"), "NP");
        origen = valor.toString();
    });
    if (!conOrigen)
        return;
    adodb::Recordset lineas;
    // The order's lines are fetched by the origin id, in ID order.
    if (!abreConFilas("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE =" + comillas(origen) +
                          "  ORDER BY ID",
                      lineas, run))
        return;
    AgregaTituloSeccion(a, "Insumos - Materiales Utilizados - Productos (Sin Preparacion)");
    recorre(lineas, run, [&] {
        bool pendiente = false;
        // A line counts as pending when the pending view has a row for its voucher and article. If
        // this check fails, pendiente stays false and the line is skipped.
        run([&] {
            pendiente =
                db.ExisteEnTabla("VT_V_MV_Insumos_NPPendiente", {}, "Codigo", nullptr, rt::Variant(std::int32_t(8)),
                                 " TC = 'NP' AND IDCOMPROBANTE = " + comillas(texto(lineas, "idcomprobante")) +
                                     " AND IDARTICULO = " + comillas(texto(lineas, "IdArticulo")));
        });
        if (pendiente)
            filaPendiente(a, lineas, run);
    });
}

} // namespace printdata
