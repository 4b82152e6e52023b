// What the report receives besides its selection: the title and filter
// texts, the record order, the kind's formula list from slot 5, the summary
// at the foot, the delivery-note subreport entry, the business-unit
// condition, the company text, the report window's switches and, in
// purchases mode, the pending-credit-note conditions.
#include "report_form/solicitud_reporte.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/report/formula/text_literal.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/textos_reporte.h"
#include "report_form/textos_seleccion.h"
#include "services/config_store.h"
#include "services/unidad_negocio.h"

namespace report_form {

namespace t = textos;

namespace {

std::string valor(int check)
{
    return std::to_string(check);
}

} // namespace

// Phase six, run after NombreReporteOtraVez has resolved Variante (read at the totals and notes
// steps) and after Inicio has set TablaBase, the bounds and the title. Each statement is its own
// paso, so an error answered with Ignore skips only that statement, and once the request has ended
// the later steps do nothing.
void SolicitudReporte::Formulas()
{
    const TipoReporte &tipo = filaTipo();

    // Formula slot 1 is the title between the opening text and a closing apostrophe.
    paso([&] { e_.Titulo = t::TituloAbre + e_.TituloReporte + t::Apostrofo; });
    paso([&] {
        std::string f = t::FiltroFechaDesde + e_.FechaDesde + t::FiltroHasta + e_.FechaHasta + t::FiltroCuentaDesde +
                        e_.CuentaDesde + t::FiltroHasta + e_.CuentaHasta;
        // The seller part is added only when at least one seller bound has non-blank text; two
        // empty bounds trim to "" and add nothing.
        if (!rt::Trim(e_.VendedorDesde + e_.VendedorHasta).empty())
            f += t::FiltroVendedor + e_.VendedorDesde + t::FiltroGuion + e_.VendedorHasta;
        if (foto_.ChkTipo0 == 1)
            f += t::FiltroRemitos;
        e_.Filtro = f + t::Apostrofo;
    });

    // The order starts as one blank field, so a kind sorted neither by date nor by account still
    // hands the driver a single empty sort field.
    paso([&] { e_.CamposOrden.assign(1, std::string()); });
    paso([&] {
        const std::string &b = e_.TablaBase;
        // By date on the ledger table the order is date, date-time and voucher type descending,
        // then branch, number, letter and due date (seven fields). Any other table uses date,
        // voucher type ascending and the same four (six fields).
        if (tipo.Orden == OrdenTipo::PorFecha) {
            std::vector<std::string> orden{t::OrdenAsc + b + t::OrdenFecha};
            if (rt::StrComp(b, t::TablaAsientos, rt::CompareMode::Text) == 0) {
                orden.push_back(t::OrdenAsc + b + t::OrdenFechaHora);
                orden.push_back(t::OrdenDesc + b + t::OrdenTc);
            } else {
                orden.push_back(t::OrdenAsc + b + t::OrdenTc);
            }
            for (const char *campo : {t::OrdenSucursal, t::OrdenNumero, t::OrdenLetra, t::OrdenVencimiento})
                orden.push_back(t::OrdenAsc + b + campo);
            e_.CamposOrden = std::move(orden);
        } else if (tipo.Orden == OrdenTipo::PorCuenta) {
            // ChkOrden 1 sorts by description first; any other value sorts by code first.
            if (foto_.ChkOrden == 1)
                e_.CamposOrden = {t::OrdenDescripcion, t::OrdenCodigo};
            else
                e_.CamposOrden = {t::OrdenCodigo, t::OrdenDescripcion};
        }
    });

    // The list must be filled before the next step hands it to the driver, starting at slot 5.
    listaFormulas();
    paso([&] { RT_Crystal2::OtrasFormulas(e_.ListaFormulas, 5); });

    paso([&] {
        // The foot summary runs only when its box is both enabled and ticked. The workstation
        // value is quoted once by SQLValue and used in both the statement's opening and its WHERE.
        if (!foto_.ChkResumenPieEnabled || foto_.ChkResumenPie != 1)
            return;
        DB_Dll &db = DB_Dll::shared();
        const std::string puesto = db.SQLValue(rt::Variant(data::loginValues().gPuesto), "'");
        db.EjecutaConsultaSQL(std::string(t::ResumenPieAbre) + puesto + t::ResumenPieWhere + puesto);
    });

    // bloqueUnidades rebuilds ListaUnidades, and the company step below reads it, so this order
    // must stay.
    bloqueRemitos();
    bloqueUnidades();

    paso([&] {
        std::string razon, cuit, inicio, brutos, iva, punto, domicilio;
        // Of the seven texts returned for the chosen units, only the business name is used.
        ModGlobal::DatosUnidadNegocio(e_.ListaUnidades, razon, cuit, inicio, brutos, iva, punto, domicilio);
        e_.Empresa = t::EmpresaAbre + razon + t::Apostrofo;
    });

    // The report window's switches.
    report::ReportControl *ctl = nullptr;
    // The control is taken in its own step and used by the four switch steps that follow.
    paso([&] { ctl = &frm_RT_Crystal2::instance().CrystalReport1; });
    paso([&] { ctl->setOpcionesVentana(t::OpcionAgrupar, true); });
    paso([&] { ctl->setOpcionesVentana(t::OpcionArbol, true); });
    // Totals are switched off first and switched on again only when the variant's output asks for
    // them.
    paso([&] { ctl->setOpcionesVentana(t::OpcionTotales, false); });
    paso([&] {
        if (e_.Variante.Salida.Totales)
            ctl->setOpcionesVentana(t::OpcionTotales, true);
    });

    paso([&] {
        const NotasArchivo notas = e_.Variante.Salida.Notas;
        // With Incluidas nothing is added. Excluidas picks the analytic condition for analytic
        // kinds, otherwise the work-table text for Resumido notes and the ledger text for the
        // rest. SinConciliadas picks the ledger text only when the notes are Asientos.
        switch (NotasPendientesFuera()) {
        case ledger::NotasPendientes::Incluidas:
            break;
        case ledger::NotasPendientes::Excluidas:
            if (tipo.NCPE == NotasPendientesTipo::Analitico)
                e_.Seleccion += t::NCPEAnalitico;
            else
                e_.Seleccion += notas == NotasArchivo::Resumido ? t::NCPETrabajo : t::NCPEAsientos;
            break;
        case ledger::NotasPendientes::SinConciliadas:
            e_.Seleccion += notas != NotasArchivo::Asientos ? t::NCPEConciliadasTrabajo : t::NCPEConciliadasAsientos;
            break;
        }
    });
}

// The slot-5 list is built by the kind's formula group. Its length is fixed for each group, so
// each entry lands in a known slot, and slots a case does not set stay as empty strings.
void SolicitudReporte::listaFormulas()
{
    const FormulasTipo formulas = filaTipo().Formulas;
    paso([&] {
        std::vector<std::string> l;
        const std::string &b = e_.TablaBase;
        switch (formulas) {
        case FormulasTipo::CuentaCorriente:
        case FormulasTipo::Cuentas:
        case FormulasTipo::Deuda: {
            // Slot 0 is the name field by label and order, slot 1 hides voided rows, slot 2 is the
            // delivery-notes flag, and slots 3 to 5 take the due-date captions for Deuda.
            l.assign(6, std::string());
            const bool orden = foto_.ChkOrden == 1;
            switch (filaTipo().Etiqueta) {
            case EtiquetaCuenta::Resumido:
                l[0] = orden ? t::NombreResumidoDescripcion : t::NombreResumidoCodigo;
                break;
            case EtiquetaCuenta::Analitico:
                l[0] = orden ? t::NombreAnaliticoDescripcion : t::NombreAnaliticoCodigo;
                break;
            case EtiquetaCuenta::Cuentas:
                l[0] = orden ? t::NombreDescripcion : t::NombreCodigo;
                break;
            }
            l[1] = foto_.ChkNoMostrarAnuladas == 1 ? t::OcultaAnulado1 : t::OcultaAnulado0;
            // Slot 2 is set only for current-account kinds without imputation detail, with the
            // purchases prefix in purchases mode; for example, ChkTipo0 1 writes the prefix, then
            // "1", then an apostrophe.
            if (formulas == FormulasTipo::CuentaCorriente && foto_.ChkImputacion == 0)
                l[2] = (foto_.ModoCompras ? t::RMC : t::RM) + valor(foto_.ChkTipo0) + t::Apostrofo;
            if (formulas == FormulasTipo::Deuda) {
                const char *nombres[] = {t::PrimerVenc, t::SegundoVenc, t::TercerVenc};
                for (int i = 0; i < 3; ++i) {
                    std::string aux;
                    // The key joins the logged user and the ordinal 1 to 3, and its value fills
                    // slot 3+i; for example, i=2 reads the key ending in "3" into slot 5.
                    const std::string clave = std::string(t::CfgVencimiento) + data::loginValues().gUsuarioLogeado +
                                              t::CfgVencimientoNumero + std::to_string(i + 1);
                    l[std::size_t(3 + i)] = nombres[i] + ModGlobal::Cfg(clave, aux, t::GrupoDatos);
                }
                // This adds index 6, the debt name formula, which includes the seller field when
                // chkVendedor is 1.
                l.push_back(foto_.chkVendedor == 1
                                ? t::NombreDeudaAbre + b + t::NombreDeudaVendedor + b + t::NombreDeudaCuenta
                                : t::NombreDeudaAbre + b + t::NombreDeudaCuenta);
            }
            if (formulas == FormulasTipo::Deuda) {
                // Resizing to 8 adds index 7, the balance threshold. An empty range field gives
                // the ignore-all text; otherwise ImporteRango gives, for example, "0.01" → "0,01".
                l.resize(8);
                const std::string rango = texto(t::CampoRango);
                l[7] = rango.empty() ? std::string(t::SaldoIgnorarTodo) : t::SaldoIgnorar + ImporteRango(rango);
            }
            break;
        }
        case FormulasTipo::LibroIva:
        case FormulasTipo::LibroIvaResumenes:
            l.assign(3, std::string());
            // In purchases mode all three VAT-book slots stay empty.
            if (!foto_.ModoCompras) {
                l[0] = t::RM + valor(foto_.ChkTipo0) + t::Apostrofo;
                l[1] = t::DetalleCPTE + valor(foto_.ChkDetalle) + t::Apostrofo;
                if (formulas == FormulasTipo::LibroIvaResumenes)
                    l[2] = t::Resumenes + (s_.resumenes ? s_.resumenes->Resumenes() : std::string()) + t::Apostrofo;
            }
            break;
        case FormulasTipo::Saldos:
            l.assign(2, std::string());
            l[0] = foto_.ChkOrden == 1 ? t::NombreDescripcion : t::NombreCodigo;
            if (!foto_.ModoCompras)
                l[1] = t::RM + valor(foto_.ChkTipo0) + t::Apostrofo;
            break;
        case FormulasTipo::Atrasos:
            l.assign(2, std::string());
            break;
        case FormulasTipo::Una:
            l.assign(1, std::string());
            break;
        }
        e_.ListaFormulas = std::move(l);
    });
}

void SolicitudReporte::bloqueRemitos()
{
    const Dll_Funciones fn;
    paso([&] {
        const std::string vista = foto_.ModoCompras ? t::RemitosCompras : t::RemitosVentas;
        const std::string d = textoRecortado(t::CampoFechaDesdeRemitos);
        const std::string h = textoRecortado(t::CampoFechaHastaRemitos);
        // Without dates the subreport keeps its own selection.
        RT_Crystal2::Subreporte entrada{t::SubRemitos, std::nullopt};
        // Both dates give a from-and-to condition on the mode's view, and a single date gives only
        // that side. Each date goes through FechaCrystal.
        if (!d.empty() && !h.empty())
            entrada.Seleccion = "{" + vista + t::RemitosDesde + fn.FechaCrystal(d) + t::RemitosY + vista +
                                t::RemitosHasta + fn.FechaCrystal(h);
        else if (!d.empty())
            entrada.Seleccion = "{" + vista + t::RemitosDesde + fn.FechaCrystal(d);
        else if (!h.empty())
            entrada.Seleccion = "{" + vista + t::RemitosHasta + fn.FechaCrystal(h);
        e_.EntradaRemitos = entrada;
    });
}

void SolicitudReporte::bloqueUnidades()
{
    // The list is cleared first, so a kind without unit filtering leaves it empty for the company
    // lookup.
    paso([&] { e_.ListaUnidades.clear(); });
    paso([&] {
        const TipoReporte &tipo = filaTipo();
        // Libro and Trabajo kinds always filter; ConCasilla kinds filter only when the box that
        // the kind names is ticked.
        const bool porCasilla = tipo.Unidades == FiltroUnidades::ConCasilla &&
                                ((tipo.Casilla == CasillaUnidad::PorUnegocio && foto_.chkPorUnegocio == 1) ||
                                 (tipo.Casilla == CasillaUnidad::XUnegocio && foto_.chkXUnegocio == 1));
        const bool filtra =
            tipo.Unidades == FiltroUnidades::Libro || tipo.Unidades == FiltroUnidades::Trabajo || porCasilla;
        if (!filtra)
            return;
        // The XUnegocio box selects the work-table wording even for Libro kinds.
        const bool trabajo = foto_.chkXUnegocio == 1 || tipo.Unidades == FiltroUnidades::Trabajo;
        std::string condicion, lista;
        for (const ItemUnidad &item : foto_.LstUneg) {
            if (!item.Selected)
                continue;
            // Each selected unit contributes its first four characters, prepended, so the list
            // runs in reverse order; for example, selected A001 then B002 give "B002A001".
            const std::string codigo = rt::Left(item.Text, 4);
            lista = codigo + lista;
            // Codes come from the units list, yet each is written as a text literal.
            const std::string literal = report::formula::textLiteral(codigo) + t::UnidadCierraCodigo;
            // The first selected unit opens the condition and each further unit adds the connector
            // text. The closing text is added only if some unit was selected, and with none
            // selected the selection gains nothing.
            if (rt::Trim(condicion).empty())
                condicion = (trabajo ? t::UnidadTrabajoPrimera : t::UnidadAsientosPrimera) + literal;
            else
                condicion += (trabajo ? t::UnidadTrabajoOtra : t::UnidadAsientosOtra) + literal;
        }
        if (!rt::Trim(condicion).empty())
            condicion += t::UnidadCierra;
        e_.ListaUnidades = lista;
        e_.Seleccion += condicion;
    });
}

} // namespace report_form
