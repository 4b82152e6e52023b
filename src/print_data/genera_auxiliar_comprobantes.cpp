// The frame of the voucher print data builder: the settings read once, the
// selection of the vouchers, the removal of the workstation's earlier rows
// and, per voucher, its values and the steps in their fixed order.
#include "print_data/genera_auxiliar_comprobantes.h"

#include "data/db_dll.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/puesto_trabajo.h"
#include "print_data/armado_comprobante.h"
#include "print_data/literales.h"
#include "print_data/pasos_comprobante.h"
#include "print_data/regla_errores.h"
#include "print_data/valores_fila.h"
#include "services/campos_pendientes.h"
#include "services/clave_comprobante.h"
#include "services/config_store.h"
#include "voucher_print/importe_en_letras.h"

#include <algorithm>
#include <utility>

namespace printdata {

// The id text is formed from the typed voucher key's parts, not read back from the voucher row.
std::string ArmadoComprobante::IdComprobante() const
{
    return Clave.TextoDePartes();
}

std::string ArmadoComprobante::ClaveFilaRecortada() const
{
    return rt::Trim(ClaveFila);
}

// Filter for this workstation's work-table rows of the current voucher: the trimmed row key, the
// type normalized to four characters, the id text, and the complement as a number.
std::string ArmadoComprobante::FilasDelPuesto() const
{
    return " WHERE USUARIO = " + comillas(ClaveFilaRecortada()) +
           " AND TC = " + comillas(Dll_Funciones().NormalizaCodigo(TC, 4)) +
           " AND IDCOMPROBANTE = " + comillas(IdComprobante()) + " AND IDCOMPLEMENTO = " + numero(Complemento);
}

namespace {

// A setting counts as yes only when its trimmed value equals "SI" under the comparison `igual`
// applies.
bool esSi(const std::string &clave)
{
    return igual(rt::Trim(ModGlobal::Cfg(clave)), "SI");
}

// Where the company logo goes for a family of voucher types.
std::string posicionPorClave(const char *claveImprime)
{
    // "NO" when the family's print setting is not yes; otherwise "IZ" when the left-logo setting
    // is yes and "CE" when it is not.
    if (!esSi(claveImprime))
        return "NO";
    return esSi("FORMULARIOS_LOGO_IZQUIERDA") ? "IZ" : "CE";
}

// An empty result means the type is in neither family, and each caller picks its own fallback.
std::string posicionPorTipo(const std::string &tipo)
{
    if (esUnoDe(tipo, {"FC", "NC", "ND", "FCE"}))
        return posicionPorClave("PrintLogo_FC_NC_ND");
    if (esUnoDe(tipo, {"FP", "NCFP", "NDFP"}))
        return posicionPorClave("PrintLogo_Proforma");
    return "";
}

// Each voucher type of the electronic-invoice credit regime.
bool esFCE(const std::string &codigoAfip)
{
    static const int codigos[] = {201, 202, 203, 206, 207, 208, 211, 212, 213};
    // The text is read as a number and compared with each listed code; for example "203" matches
    // and "204" does not.
    const double codigo = rt::Val(rt::Variant(codigoAfip));
    return std::any_of(std::begin(codigos), std::end(codigos), [&](int c) { return codigo == c; });
}

// The voucher's amount as the runtime writes a Currency ("100", "100,5"),
// in words with the name of its currency.
std::string importeEnLetras(adodb::Recordset &rs, const std::string &moneda)
{
    const Dll_Funciones f;
    // The column goes through Currency and back to text, so the words are formed from the
    // runtime's Currency text rather than the raw column value.
    const std::string importe = rt::Variant(rt::CCur(f.ValorCampo(rt::Variant(rs["Importe"])))).toString();
    // A currency whose value is above 1 is named by its description in ta_monedas, looked up with
    // the code normalized to four characters; any other currency is written as Pesos.
    if (f.ValorMoneda(moneda) > rt::Currency::fromInt(1)) {
        const std::string descripcion = DB_Dll::shared()
                                            .DatosTabla("ta_monedas", f.NormalizaCodigo(moneda, 4), "Descripcion",
                                                        "Codigo", rt::Variant(std::int32_t(8)), {}, true)
                                            .toString();
        return ModGlobal::ImporteEnLetras(importe, std::nullopt, descripcion, rt::Variant("Centavos"));
    }
    return ModGlobal::ImporteEnLetras(importe, std::nullopt, std::string("Pesos"), rt::Variant("Centavos"));
}

// Refreshes the per-voucher fields of `a` from the current row. Each read is a runner step, so a
// failed read leaves the field at the value reset just before it: CAE empty, FCE false, currency
// "1", amount in words unset, complement empty.
void valoresDelComprobante(ArmadoComprobante &a, adodb::Recordset &rs, bool tipoPorFila, rt::StepRunner &run)
{
    const Dll_Funciones f;
    // Only a mixed-type list takes the type from each row; otherwise a.TC stays the request's
    // type.
    if (tipoPorFila)
        run([&] { a.TC = f.NormalizaCodigo(texto(rs, "TC"), 4); });
    std::string idc;
    run([&] { idc = rt::Trim(texto(rs, "idcomprobante")); });

    a.CAE.clear();
    // The CAE is looked up only for FC, NC and ND, in the electronic-voucher view filtered by type
    // and id.
    if (esUnoDe(a.TC, {"FC", "NC", "ND"}))
        run([&] {
            a.CAE = DB_Dll::shared()
                        .DatosTabla("V_MV_CPTE_ELECTRONICOS", idc, "CAE", "IDCOMPROBANTE", rt::Variant(std::int32_t(8)),
                                    " TC=" + comillas(a.TC) + " AND IDCOMPROBANTE=" + comillas(idc), true, false)
                        .toString();
        });
    a.FCE = false;
    run([&] { a.FCE = esFCE(texto(rs, "CodCpteAfip")); });
    a.Moneda = "1";
    run([&] {
        const std::string moneda = texto(rs, "Moneda");
        // A blank currency column becomes "1"; a non-blank one is kept untrimmed.
        a.Moneda = rt::Trim(moneda).empty() ? "1" : moneda;
    });
    // A value that cannot be formed for this voucher must not keep the
    // previous voucher's.
    a.ImporteEnLetras.reset();
    run([&] { a.ImporteEnLetras = importeEnLetras(rs, a.Moneda); });
    // The key is read outside the runner's steps, unlike the fields around it.
    a.Clave = ModGlobal::ClaveComprobante::Leer(a.TC, idc);
    a.Complemento.clear();
    run([&] { a.Complemento = texto(rs, "IdComplemento"); });
    // Built last because it uses the new key and complement; a failed complement read leaves it
    // empty inside the condition.
    a.Condicion = " WHERE TC = " + comillas(f.NormalizaCodigo(a.TC, 4)) +
                  " AND IDCOMPROBANTE = " + comillas(rt::Trim(a.IdComprobante())) +
                  " AND IDCOMPLEMENTO = " + numero(a.Complemento);
}

// The steps run in this fixed order for every voucher; origin pendings go between articles and
// other concepts, and only when the caller asks for them.
void pasosDelComprobante(const ArmadoComprobante &a, bool conPendientes)
{
    AgregaObservacionEncabezado(a);
    AgregaImagenesQR(a);
    AgregaTareas(a);
    AgregaArticulos(a);
    if (conPendientes)
        AgregaPendientesOrigen(a);
    AgregaOtrosConceptos(a);
    AgregaObservacionPie(a);
    ActualizaImporteEnLetras(a);
    ActualizaEncabezado(a);
    ActualizaFormaDePago(a);
}

// The range's bounds, or the first voucher alone, or every voucher of the
// type from the first complement on.
std::string condicionRango(const PedidoComprobantes &p, const std::string &tc)
{
    // Upper bound of the range. With a first voucher but no last one, the range is capped at the
    // first voucher itself: for example, desde "X" with complement "0" gives IDCOMPROBANTE >= 'X'
    // AND <= 'X' and IDCOMPLEMENTO >= 0 AND <= 0. With a last voucher, its id and complement cap
    // the range. With neither, there is no cap.
    const std::string desde = rt::Trim(p.Desde.TextoDePartes());
    const std::string hasta = p.Hasta ? rt::Trim(p.Hasta->TextoDePartes()) : std::string();
    std::string tope;
    if (hasta.empty() && !desde.empty())
        tope =
            " AND (IDCOMPROBANTE <= " + comillas(desde) + " AND IDCOMPLEMENTO <= " + numero(p.ComplementoDesde) + ") ";
    else if (!hasta.empty())
        tope = " AND IDCOMPROBANTE <= " + comillas(hasta) + " AND IDCOMPLEMENTO <= " + numero(p.ComplementoHasta);
    return " WHERE TC = " + comillas(tc) + " AND (IDCOMPROBANTE >= " + comillas(desde) +
           " AND IDCOMPLEMENTO >= " + numero(p.ComplementoDesde) + ") " + tope;
}

} // namespace

ResultadoComprobantes GeneraComprobantes(const PedidoComprobantes &pedido)
{
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones f;
    // Every failing step of this runner is passed over and the build goes on.
    rt::StepRunner run = pasaPorAlto();

    ArmadoComprobante a;
    a.FilasTitulo = pedido.FilasTitulo;
    a.IdTarea = pedido.IdTarea;
    // The workstation's text keys every row; its trimmed form is what deletes and filters compare.
    run([&] { a.ClaveFila = PuestoTrabajo::DeEsteEquipo().Texto(); });
    // Compared as they are stored, not trimmed.
    run([&] { a.EntregadoMostrador = igual(ModGlobal::Cfg("entregado_mostrador"), "SI"); });
    run([&] { a.OcultaHorasOT = igual(ModGlobal::Cfg("NoMostrarImportesEnOT"), "SI"); });
    run([&] { a.RobaIvaProforma = igual(ModGlobal::Cfg("RobaIvaProforma"), "SI"); });

    const std::string &tipoPedido = pedido.Desde.TC();
    const bool todo = igual(rt::Trim(tipoPedido), "todo");
    // With one type, the logo follows that type's family, falling back to the other-types setting.
    // With a mixed list, the first listed voucher's type decides, and a type outside both families
    // gives "NO".
    run([&] {
        if (!todo) {
            const std::string familia = posicionPorTipo(rt::Trim(tipoPedido));
            a.PosicionLogo = familia.empty() ? posicionPorClave("PrintLogo_Otros") : familia;
            return;
        }
        adodb::Recordset lista;
        db.AbrirRecordset("select * from v_mv_cpte WHERE ID IN(" + pedido.ListaID + ")", lista);
        if (lista.state() == adodb::ObjectState::Open && !lista.eof()) {
            const std::string familia = posicionPorTipo(rt::Trim(texto(lista, "TC")));
            a.PosicionLogo = familia.empty() ? "NO" : familia;
        }
    });

    ResultadoComprobantes resultado;
    std::string &tc = resultado.TC;
    tc = f.NormalizaCodigo(tipoPedido, 4);

    std::string condicion;
    // Selection precedence: the voucher-id list first; then the range when no ID list is given;
    // then an ID list of any type; then an ID list limited to the one type.
    if (!pedido.ListaIdComprobante.empty())
        condicion = " WHERE TC = " + comillas(tc) + " AND IdComprobante IN ( " + pedido.ListaIdComprobante + ")";
    else if (rt::Trim(pedido.ListaID).empty())
        condicion = condicionRango(pedido, tc);
    else if (todo)
        condicion = " WHERE ID IN(" + pedido.ListaID + ")";
    else
        condicion = " WHERE TC = " + comillas(tc) + " AND ID IN(" + pedido.ListaID + ")";

    adodb::Recordset comprobantes;
    run([&] { db.AbrirRecordset("SELECT * FROM V_MV_CPTE " + condicion, comprobantes); });
    // A selection that failed to open leaves `abierto` false, so no voucher is built, though the
    // workstation's earlier rows may still be deleted below.
    const bool abierto = comprobantes.state() == adodb::ObjectState::Open;

    // In a list of any type each voucher keeps its own type; the caller
    // learns the first one's.
    if (todo) {
        // Cleared first, so a mixed list that selects nothing returns an empty type.
        tc.clear();
        run([&] {
            if (abierto && !comprobantes.eof())
                tc = f.NormalizaCodigo(texto(comprobantes, "TC"), 4);
        });
    }

    // Unless the request keeps them, every earlier row of this workstation is removed, whatever
    // its type.
    if (!pedido.ConservarFilas)
        run([&] {
            db.EjecutaConsultaSQL("DELETE Aux_MV_Cpte where USUARIO = " + comillas(a.ClaveFilaRecortada()) + " ");
        });

    a.TC = tc;
    // The steps read the current voucher through this pointer, so the recordset must stay open and
    // positioned on that voucher while they run.
    a.Comprobante = &comprobantes;
    while (abierto) {
        bool hayFila = false;
        // If the end-of-list test itself fails, hayFila stays false and the loop ends.
        run([&] { hayFila = !comprobantes.eof(); });
        if (!hayFila)
            break;
        valoresDelComprobante(a, comprobantes, todo, run);
        bool conPendientes = false;
        // Origin pendings are added only for RM vouchers when the RETAIL setting is yes.
        run([&] { conPendientes = igual(a.TC, "RM") && igual(ModGlobal::Cfg("RETAIL"), "SI"); });
        pasosDelComprobante(a, conPendientes);
        bool siguiente = false;
        run([&] {
            comprobantes.moveNext();
            siguiente = true;
        });
        if (!siguiente)
            break; // a cursor that cannot move on would repeat this voucher for ever
    }

    // The pending-fields state is reset once, after the whole build.
    ModGlobal::gCamposPendientes.reset();
    return resultado;
}

PedidoComprobantes PedidoDeArgumentos(ModGlobal::ClaveComprobante Desde, const std::string &ComplementoDesde,
                                      std::int16_t FilasTitulo, const std::string &SucursalHasta,
                                      const std::string &NumeroHasta, const std::string &LetraHasta,
                                      const std::string &ComplementoHasta, const std::string &ListaID,
                                      const std::string &ListaIdComprobante, const std::string &IdTarea,
                                      const rt::Variant &ConservarFilas)
{
    PedidoComprobantes pedido;
    // A last voucher exists only when at least one of its three parts is non-empty; it takes the
    // first voucher's type, so it must be built before Desde is moved on the next line.
    if (!SucursalHasta.empty() || !NumeroHasta.empty() || !LetraHasta.empty())
        pedido.Hasta = ModGlobal::ClaveComprobante::DePartes(Desde.TC(), SucursalHasta, NumeroHasta, LetraHasta);
    pedido.Desde = std::move(Desde);
    pedido.ComplementoDesde = ComplementoDesde;
    pedido.ComplementoHasta = ComplementoHasta;
    pedido.ListaIdComprobante = ListaIdComprobante;
    pedido.ListaID = ListaID;
    pedido.FilasTitulo = FilasTitulo;
    pedido.IdTarea = IdTarea;
    rt::StepRunner run = pasaPorAlto();
    // A failed conversion is passed over, and ConservarFilas keeps the request's default.
    run([&] { pedido.ConservarFilas = rt::CBool(ConservarFilas); });
    return pedido;
}

} // namespace printdata

namespace ModGlobal {

void GeneraAuxiliarComprobantes(std::string &TC, std::string &SucursalDesde, std::string &NumeroDesde,
                                std::string &LetraDesde, std::string &ComplementoDesde, std::int16_t &FilasTitulo,
                                std::string &SucursalHasta, std::string &NumeroHasta, std::string &LetraHasta,
                                std::string &ComplementoHasta, std::string &ListaID, std::string &ListaIdComprobante,
                                std::string &IdTarea, rt::Variant &ConservarFilas)
{
    // The first voucher's key is formed from its four parts; of all the arguments, only TC is
    // written back.
    const printdata::PedidoComprobantes pedido = printdata::PedidoDeArgumentos(
        ClaveComprobante::DePartes(TC, SucursalDesde, NumeroDesde, LetraDesde), ComplementoDesde, FilasTitulo,
        SucursalHasta, NumeroHasta, LetraHasta, ComplementoHasta, ListaID, ListaIdComprobante, IdTarea, ConservarFilas);
    TC = printdata::GeneraComprobantes(pedido).TC;
}

} // namespace ModGlobal
