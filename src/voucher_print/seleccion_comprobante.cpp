// The record selection, first sort field and report files of a voucher by
// its type: sales vouchers read V_MV_CPTE with the workstation's rows of the
// print work table, purchases C_MV_CPTE, stock movements V_MV_STOCK,
// collections and payment orders the work table under gPuesto.
#include "data/login_values.h"
#include "platform/errors/error.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/formula/text_literal.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/puesto_trabajo.h"
#include "voucher_print/impresion_comprobante.h"
#include "voucher_print/tipos_comprobante.h"

namespace ModGlobal {

namespace {

using report::formula::textLiteral;

// Cuts the ".rpt" of a file name to name its "2.rpt" sibling; a name shorter
// than that cannot be cut (invalid argument, as the original's Left).
std::string variante2(const std::string &archivo)
{
    // Cuts the last four characters whatever they are, so "FC-A.rpt" gives "FC-A2.rpt".
    if (archivo.size() < 4)
        throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
    return archivo.substr(0, archivo.size() - 4) + "2.rpt";
}

} // namespace

// Only the branch of the trimmed type runs. The stock part before it is separate, so a stock
// voucher of a listed type gets both sets of conditions. Each branch appends to, replaces or
// leaves c_.Seleccion, and names Reporte and Copias through NombreReporte.
void ImpresionComprobante::SeleccionPorTipo()
{
    const Dll_Funciones funciones;
    const std::string tc = rt::Trim(c_.Comprobante.TC());
    const std::string id = textLiteral(rt::Trim(c_.Comprobante.Texto()));
    const std::string letra = c_.Comprobante.Letra();
    const std::string normalizado = textLiteral(funciones.NormalizaCodigo(c_.Comprobante.TC(), 4));
    const std::string puesto = data::loginValues().gPuesto;
    const std::string par = textLiteral(PuestoTrabajo::DeEsteEquipo().Texto());
    const std::string complemento = c_.IdComplemento;
    // With SinFiltroComprobante, most branches drop their id conditions and the report covers
    // every voucher of the type. The PEC family, LQ, collection and purchase branches filter by id
    // regardless.
    const bool filtra = !c_.SinFiltroComprobante;

    auto agrega = [&](const std::string &condicion) {
        // A blank selection is replaced; anything else gets " AND " added. "A" then "B" gives "A
        // AND B".
        if (rt::Trim(c_.Seleccion).empty())
            c_.Seleccion = condicion;
        else
            c_.Seleccion += " AND " + condicion;
    };
    auto orden = [&](const std::string &campo) {
        // Only the first sort field is replaced, and a voucher with no sort fields raises
        // SubscriptOutOfRange.
        if (c_.CamposOrden.empty())
            throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
        c_.CamposOrden[0] = campo;
    };
    auto reporte = [&](const std::string &clave, const std::string &puestoReporte = {},
                       const std::string &numero = {}) {
        Reporte = NombreReporte(clave, puestoReporte, &Copias, numero);
    };
    // For TC "FC" and letter "A" this is "FC-A".
    const std::string claveLetra = c_.Comprobante.TC() + "-" + letra;

    if (EsStock) {
        agrega(" {V_MV_STOCK.TC} = " + textLiteral(c_.Comprobante.TC()));
        if (filtra)
            agrega("{V_MV_STOCK.IDCOMPROBANTE} = " + id + " ");
        orden("");
        reporte("STK5");
    }

    // Read from Reporte as it stands here: after the stock part, but before any type branch names
    // the report.
    const bool certificado = EsUnoDe(Reporte, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"});
    if (EsUnoDe(tc, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "NDFP", "FP", "NP", "GF", "TK", "TKFC", "REC",
                     "EEFC", "EENC", "EEND"})) {
        agrega(" {V_MV_CPTE.TC} = " + normalizado);
        // The work-table rows are matched to this workstation by PuestoTrabajo, not by gPuesto as
        // in the payment and collection branches.
        if (filtra)
            agrega("{V_MV_CPTE.IDCOMPROBANTE} = " + id + " AND {V_MV_CPTE.IDCOMPLEMENTO} = " + complemento +
                   " AND {Aux_MV_CPte.USUARIO} = " + par);
        reporte(claveLetra, {}, rt::Trim(c_.Comprobante.Texto()));
        // Form OT2 swaps the report and each copy for its "2.rpt" sibling. A name shorter than
        // four characters raises an error there.
        if (rt::SameText(rt::Trim(c_.ClaveFormulario), "OT2")) {
            Reporte = variante2(Reporte);
            for (std::string &copia : Copias)
                copia = variante2(copia);
        }
    } else if (EsUnoDe(tc, {"OP"})) {
        agrega(" {V_MV_CPTE.TC} = " + normalizado);
        if (filtra)
            agrega("{V_MV_CPTE.IDCOMPROBANTE} = " + id + " ");
        orden("+{V_Mv_CpteInsumos.Id}");
        reporte(claveLetra);
    } else if (EsUnoDe(tc, {"PE"})) {
        // No condition is added, so the selection stays as the caller left it.
        orden("");
        reporte("ParteConsumoPE");
    } else if (EsUnoDe(tc, {"IR"})) {
        agrega(" {V_MV_STOCK.TC} = 'IR'");
        if (filtra)
            agrega("{V_MV_STOCK.IDCOMPROBANTE} = " + id + " ");
        orden("");
        reporte("IR-OC");
    } else if (EsUnoDe(tc, {"PEC", "PECO", "PEBA", "PEBR"})) {
        if (EsUnoDe(tc, {"PEC"})) {
            KorvelPrint2::DestinoImpresion &destino = KorvelPrint2::DestinoImpresion::instance();
            // Only PEC forces a destination. "Impresora" also stores the printer code in
            // c_.CodigoDestino; anything else shows on screen.
            if (rt::SameText(DestinoDefault, "Impresora")) {
                c_.CodigoDestino = KorvelPrint2::DestinoImpresion::CodigoImpresora();
                destino.Destino = c_.CodigoDestino;
            } else {
                destino.Destino = KorvelPrint2::DestinoImpresion::CodigoPantalla();
            }
        }
        // All four order prints read the 'PE' voucher itself, filtered by id even without the
        // voucher filter.
        agrega("{V_MV_CPTE.IDCOMPROBANTE} = " + id + " AND {V_MV_CPTE.TC} = 'PE'");
        reporte(EsUnoDe(tc, {"PEC"})    ? "COMANDA"
                : EsUnoDe(tc, {"PECO"}) ? "COMANDA_COCINA"
                : EsUnoDe(tc, {"PEBA"}) ? "COMANDA_BAR"
                                        : "COMANDA_BAR2");
    } else if (EsUnoDe(tc, {"T3"})) {
        // The T3 selection replaces the previous one, and only when filtering; otherwise the
        // selection is left untouched.
        if (filtra)
            c_.Seleccion = "({v_mv_cpte.tc} = 'OT') and (" + ("{V_MV_CPTE.IDCOMPROBANTE} = " + id + " ") + ")";
        reporte("RP_MV_3ros", puesto);
    } else if (EsUnoDe(tc, {"LQ"})) {
        c_.Seleccion = "{V_MV_CPTE.IDCOMPROBANTE} = " + id + " AND {V_MV_CPTE.TC} = 'OT'";
        reporte("RP_Liq_Com", puesto);
    } else if (EsUnoDe(tc, {"STK5", "STK7"})) {
        if (!rt::SameText(Reporte, "STK5CLIENTE"))
            reporte(claveLetra);
    } else if (EsUnoDe(tc, {"OPG"})) {
        c_.Seleccion = "{V_MV_CPTE.TC} = " + normalizado;
        // Retention certificates skip the workstation condition and keep the report already named.
        if (filtra)
            agrega(" {V_MV_CPTE.IDCOMPROBANTE} = " + id +
                   (certificado ? std::string() : " and {AUX_MV_CPTE.USUARIO} = " + textLiteral(puesto)));
        if (!certificado)
            reporte(claveLetra);
    } else if (EsUnoDe(tc, {"PG", "PGFP"})) {
        if (certificado) {
            c_.Seleccion = "{V_MV_CPTE.TC} = " + normalizado;
            if (filtra)
                agrega(" {V_MV_CPTE.IDCOMPROBANTE} = " + id);
            // The certificate is looked up again with its own name as the key.
            reporte(Reporte);
        } else {
            c_.Seleccion = "{AUX_MV_CPTE.TC} = " + normalizado;
            agrega("{AUX_MV_CPTE.USUARIO} = " + textLiteral(puesto));
            if (filtra)
                agrega(" {AUX_MV_CPTE.IDCOMPROBANTE} = " + id + " AND {AUX_MV_CPTE.IDCOMPLEMENTO} = " + complemento);
            reporte("LiqOPG");
        }
    } else if (EsUnoDe(tc, {"CB", "CBCT", "CBFP"})) {
        // Collections always filter by id and by workstation, whatever SinFiltroComprobante says,
        // and sort by a single blank field.
        agrega(" {AUX_MV_CPTE.TC} = " + normalizado);
        agrega(" {AUX_MV_CPTE.IDCOMPROBANTE} = " + id + " AND {AUX_MV_CPTE.IDCOMPLEMENTO} = " + complemento);
        agrega(" {AUX_MV_CPTE.USUARIO} = " + textLiteral(puesto));
        c_.CamposOrden.assign(1, std::string());
        reporte(claveLetra);
    } else if (EsUnoDe(tc, {"AutOt"})) {
        agrega(" {V_MV_CPTE.TC} = " + textLiteral(funciones.NormalizaCodigo("OT", 4)));
        if (filtra)
            agrega("{V_MV_CPTE.IDCOMPROBANTE} = " + id + " AND {V_MV_CPTE.IDCOMPLEMENTO} = " + complemento +
                   " AND {Aux_MV_CPte.USUARIO} = " + par);
        orden("+{Aux_Mv_Cpte.ID}");
        reporte("AutOT");
        // Every copy prints the same file as the original.
        Copias.fill(Reporte);
    } else if (EsUnoDe(tc, {"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
        // Purchases use the trimmed type as written, not normalised.
        agrega("{C_MV_CPTE.IDCOMPROBANTE} = " + id + " AND {C_MV_CPTE.TC} = " + textLiteral(tc));
        reporte(claveLetra);
    }
}

} // namespace ModGlobal
