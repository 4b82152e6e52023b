// Article rows of a voucher ('IN'), their batch and import-dispatch texts,
// the dispatch rows ('XX') and the batch summary ('ZZ') of the section.
#include "data/db_dll.h"
#include "data/sql_value.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/regla_errores.h"
#include "print_data/series_lotes.h"
#include "print_data/valores_fila.h"
#include "services/clave_comprobante.h"
#include "services/settings.h"

#include <functional>

namespace printdata {
namespace {

constexpr const char *Chr255 = "\xC3\xBF";

std::string sinApostrofos(const std::string &t)
{
    return Dll_Funciones().QuitaCaracter(t, "'");
}

std::string ancho50(const std::string &t)
{
    return Dll_Funciones().CompletaDerecha(rt::Trim(t), 50);
}

rt::Currency moneda(adodb::Recordset &rs, const char *campo)
{
    return Dll_Funciones().ValorMoneda(texto(rs, campo));
}

// A price without VAT although the line has a VAT rate prints VAT-inclusive
// on a "B" invoice or credit note, and on a proforma when the setting asks
// for it and the customer's VAT condition is "1".
bool sumaIva(const ArmadoComprobante &a, adodb::Recordset &linea)
{
    const std::string tc = texto(linea, "TC");
    auto sinIvaConAlicuota = [&] {
        return moneda(linea, "AlicIVA") > rt::Currency() && moneda(linea, "Importe") == moneda(linea, "importe_s_iva");
    };
    // Each test runs only when the one before it held, so the voucher's CondicionIva and the
    // line's amounts are read only as far as needed.
    bool suma = a.RobaIvaProforma;
    if (suma)
        suma = esUnoDe(tc, {"FP", "NCFP", "NDFP"});
    if (suma)
        suma = rt::Trim(texto(*a.Comprobante, "CondicionIva")) == "1";
    if (suma)
        suma = sinIvaConAlicuota();
    // Whenever the proforma route fails, the letter route is tried. For example, an "FC" whose id
    // ends in "B", with AlicIVA 21 and Importe equal to importe_s_iva, sums VAT. An "FP" with
    // RobaIvaProforma off never does.
    if (!suma) {
        // The letter is the last character of the line's idcomprobante once Leer has read it under
        // the line's own TC.
        suma = esUnoDe(tc, {"FC", "NC"}) &&
               igual(ModGlobal::ClaveComprobante::Leer(tc, texto(linea, "idcomprobante")).UltimoCaracter(), "B");
        if (suma)
            suma = sinIvaConAlicuota();
    }
    return suma;
}

// The amount as money text, increased by the line's VAT rate when asked,
// computed to four decimals before it is formatted.
std::string importeConIva(adodb::Recordset &linea, const char *campo, bool conIva)
{
    if (!conIva)
        return dinero(texto(linea, campo));
    const rt::Currency importe = moneda(linea, campo);
    // With Importe 100 and AlicIVA 21, this gives 100 + 100 * 21 / 100 = 121, and dinero then
    // formats that.
    const rt::Currency total = importe + importe * moneda(linea, "AlicIVA") / rt::Currency::fromInt(100);
    return dinero(rt::Variant(total).toString());
}

std::string consultaDespacho(const std::string &lote)
{
    // The blank that followed the batch inside the literal only mattered to a
    // comparison that ignores trailing blanks; it stands outside it here.
    return " select * from stk_despachos where ltrim(rtrim(NroLote)) = " + comillas(rt::Trim(lote)) + " ";
}

// A dispatch date text is written as a date only when it reads as one.
std::string fechaDespacho(const std::string &t)
{
    // A text that IsDate rejects is returned untouched; only a readable date goes through
    // FechaSQL.
    if (!rt::IsDate(rt::Variant(t)))
        return t;
    return Dll_Funciones().FechaSQL(rt::Variant(t));
}

// The line's batch text extended by its dispatch record.
void CompletaLoteDespacho(std::string &lote, rt::StepRunner &run)
{
    adodb::Recordset rs;
    // The batch is trimmed only when a dispatch record exists. Each extension is a separate step,
    // so a failed read of ControladoPor still lets Descripcion be added. For example, "L1",
    // "ANMAT" and "X" give "L1 /ANMAT/Orig.X".
    if (abreConFilas(consultaDespacho(lote), rs, run)) {
        lote = rt::Trim(lote);
        run([&] {
            const std::string controlado = rt::Trim(texto(rs, "ControladoPor"));
            if (!controlado.empty())
                lote = rt::Trim(lote) + " /" + controlado;
        });
        run([&] {
            const std::string descripcion = rt::Trim(texto(rs, "Descripcion"));
            if (!descripcion.empty())
                lote = rt::Trim(lote) + "/Orig." + rt::Trim(fechaDespacho(texto(rs, "Descripcion")));
        });
        lote = Dll_Funciones().LimpiaTexto(lote);
    }
    // Runs whether or not the listing opened.
    DB_Dll::shared().CierraRecordset(rs);
}

// One 'XX' row per voucher and dispatch text.
void AgregaDespachoLote(const ArmadoComprobante &a, std::string &lote, rt::StepRunner &run)
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    if (abreConFilas(consultaDespacho(lote), rs, run)) {
        // Here the date form is tried on ControladoPor, and Descripcion follows " Orig." as read.
        // The result replaces lote before the insert uses it.
        run([&] {
            lote = Dll_Funciones().LimpiaTexto(rt::Trim(lote) + " - " +
                                               rt::Trim(fechaDespacho(texto(rs, "ControladoPor"))) + " Orig." +
                                               rt::Trim(texto(rs, "Descripcion")));
        });
        run([&] {
            const std::string clave = comillas(a.ClaveFila);
            const std::string tc = comillas(a.TC);
            const std::string idc = comillas(a.IdComprobante());
            const std::string complemento = comillas(a.Complemento);
            // The existence test and the insert go in one statement and compare the cleaned lote.
            // So two lines whose dispatch text comes out alike leave a single 'XX' row for this
            // workstation.
            db.EjecutaConsultaSQL(
                "if not exists(select Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION from Aux_MV_Cpte where "
                "Usuario = " +
                clave + " and TC = " + tc + " and IdComprobante = " + idc + " and IdComplemento = " + complemento +
                " and Tipo = 'XX' and SECCION = " + comillas(lote) + ") " +
                " INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) VALUES (" + clave + "," +
                tc + "," + idc + "," + complemento + ",'XX'," + comillas(lote) + ")");
        });
    }
    db.CierraRecordset(rs);
}

void AgregaResumenLotes(const ArmadoComprobante &a, const std::string &recogido, rt::StepRunner &run)
{
    // recogido gets a blank before each line's summary, so trimming drops the leading blank. A run
    // where every summary is empty leaves only blanks, and no 'ZZ' row is written.
    const std::string lotes = rt::Trim(recogido);
    if (lotes.empty())
        return;
    run([&] {
        DB_Dll::shared().EjecutaConsultaSQL(
            "INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) VALUES (" +
            comillas(a.ClaveFila) + "," + comillas(a.TC) + "," + comillas(a.IdComprobante()) + "," +
            comillas(a.Complemento) + ",'ZZ'," + comillas(lotes) + ")");
    });
}

// The 'IN' row of one line; `lote` receives the line's batch text and
// `recogido` the line's summary batch text after one blank.
void filaArticulo(const ArmadoComprobante &a, adodb::Recordset &linea, std::string &lote, std::string &recogido,
                  rt::StepRunner &run)
{
    const Dll_Funciones f;
    // Each agrega pushes its pair inside its own step. If reading a value fails and the runner
    // passes over it, that column is left out, and the rest of the row is still built.
    std::vector<ModGlobal::CampoValor> pares = identidadFila(a, "IN");
    auto agrega = [&](const char *columna, const std::function<std::string()> &valor) {
        run([&] { pares.push_back({columna, valor()}); });
    };
    bool conIva = false;
    // If sumaIva fails, conIva stays false and the amounts print as stored.
    run([&] { conIva = sumaIva(a, linea); });

    agrega("Columna1", [&] { return comillas(rt::Trim(texto(linea, "IdArticulo"))); });
    agrega("Columna2", [&] {
        std::string descripcion = rt::Trim(texto(linea, "Descripcion"));
        // The delivered quantity is shown only when the run's setting is on and the line's value
        // is above zero.
        if (a.EntregadoMostrador) {
            const rt::Variant entregado(rt::CDbl(rt::Variant(moneda(linea, "EntregadoMOstrador"))));
            if (rt::CDbl(entregado) > 0)
                descripcion += " *** ENTREGADO : " + data::SQLValue(entregado, "@") + " ***";
        }
        return comillas(sinApostrofos(descripcion));
    });
    agrega("Columna3", [&] { return comillas(texto(linea, "IdUnidad")); });
    agrega("Columna4", [&] { return comillas(texto(linea, "Cantidad")); });
    agrega("Columna5", [&] { return comillas(importeConIva(linea, "Importe", conIva)); });
    agrega("Columna6", [&] { return comillas(importeConIva(linea, "Total", conIva)); });
    agrega("Columna7", [&] { return comillas(dinero(texto(linea, "importe_s_iva"))); });

    std::string resumen;
    // resumen and lote both start as the series and batch count of the line. Below, resumen may be
    // replaced for credit notes and cut to 50, while lote goes on to the dispatch lookup.
    run([&] {
        std::string lotes = texto(linea, "Nro_Lote");
        std::string series = texto(linea, "Nro_Serie");
        resumen = ModGlobal::Cuenta_Series_Lotes(lotes, series);
        lote = resumen;
    });
    if (igual(a.TC, "NC"))
        run([&] { resumen = f.QuitaCaracter(texto(linea, "Nro_Lote"), Chr255, "|"); });
    if (rt::Len(rt::Trim(resumen)) > 50)
        resumen = ancho50(resumen);
    // An empty count skips the dispatch lookup, and the raw Nro_Lote is used as the batch text
    // instead.
    if (!rt::Trim(lote).empty())
        CompletaLoteDespacho(lote, run);
    else
        run([&] { lote = texto(linea, "Nro_Lote"); });
    agrega("Columna8", [&] { return comillas(ancho50(lote)); });
    // Appended even when empty; AgregaResumenLotes trims the blanks this leaves.
    recogido += " " + rt::Trim(resumen);

    agrega("Columna9",
           [&] { return comillas(Dll_Funciones().LimpiaTexto(f.QuitaCaracter(texto(linea, "Nro_Serie"), "|"))); });
    agrega("Columna10", [&] { return comillas(texto(linea, "PorcDto")); });
    agrega("Columna11", [&] { return comillas(texto(linea, "Impuestos")); });
    agrega("Columna12", [&] { return comillas(rt::Variant(moneda(linea, "ControladoPor")).toString()); });
    agrega("Columna13", [&] { return comillas(texto(linea, "CantidadUd")); });
    agrega("Columna14", [&] { return comillas(texto(linea, "IdUnidadBase")); });
    agrega("Columna15", [&] { return comillas(texto(linea, "Equiv_UDBase")); });
    agrega("CANTIDAD_ORIGEN", [&] { return numero(texto(linea, "CANTIDAD_ORIGEN")); });
    // gMaderera decides what COLUMNA16 and COLUMNA17 hold. With it on, they are the unit of price
    // and the unit amount. Otherwise COLUMNA17 is the VAT rate, Columna16 the cleaned description
    // and PiedePagina the article's supplier code.
    if (ModGlobal::gMaderera) {
        agrega("COLUMNA16", [&] { return comillas(texto(linea, "Ud_Pr")); });
        agrega("COLUMNA17", [&] { return numero(texto(linea, "Importe_Ud")); });
    } else {
        agrega("COLUMNA17", [&] { return numero(texto(linea, "AlicIVA")); });
        agrega("Columna16", [&] { return comillas(ancho50(sinApostrofos(rt::Trim(texto(linea, "Descripcion"))))); });
        agrega("PiedePagina", [&] {
            return comillas(rt::Trim(DB_Dll::shared()
                                         .DatosTabla("V_MA_ARTICULOS", texto(linea, "IdArticulo"), "CodigoArtProveedor",
                                                     "idarticulo", rt::Variant(std::int32_t(8)), {}, true)
                                         .toString()));
        });
    }
    // The row is inserted with every pair gathered so far, even when some steps above were passed
    // over.
    run([&] { insertaFila(std::move(pares)); });
}

} // namespace

void AgregaArticulos(const ArmadoComprobante &a)
{
    // A run with a task id writes no article rows.
    if (!a.IdTarea.empty())
        return;
    rt::StepRunner run = pasaPorAlto();
    DB_Dll &db = DB_Dll::shared();
    std::string recogido;
    adodb::Recordset lineas;
    // ORDER BY ID keeps the lines in the order they were entered.
    if (abreConFilas("SELECT * FROM V_MV_CPTEINSUMOS " + a.Condicion + " ORDER BY ID", lineas, run)) {
        const std::string tc = rt::Trim(a.TC);
        // PR and OT vouchers get the "a Utilizar" title; every other type gets "Utilizados".
        AgregaTituloSeccion(a, igual(tc, "PR") || igual(tc, "OT") ? "Insumos - Materiales a Utilizar - Productos"
                                                                  : "Insumos - Materiales Utilizados - Productos");
        recorre(lineas, run, [&] {
            std::string lote;
            filaArticulo(a, lineas, lote, recogido, run);
            // A row the table refuses is told, and the next line is still written.
            if (!db.gCnn.errors().empty())
                ui::dialogs().msgBox(db.gCnn.errors()[0].description(), vb::OKOnly, platform::executableName());
            // A batch text that trims to a lone "|" counts as no batch, so no dispatch row is
            // looked up for it.
            if (rt::Trim(lote) == "|")
                lote.clear();
            if (!lote.empty())
                AgregaDespachoLote(a, lote, run);
        });
    }
    // Runs even when no lines opened; recogido is then empty, and nothing is written.
    AgregaResumenLotes(a, recogido, run);
}

} // namespace printdata
