// The report-file variants of the kind and its options, and the last
// conditions that depend on the file: the balance statement's variants, the
// purchases report files, the date range of the account statements, the
// workstation's own rows of the work table, the balance range and the
// zero-amount exclusion.
#include "report_form/solicitud_reporte.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/formula/text_literal.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/textos_reporte.h"
#include "report_form/textos_seleccion.h"

namespace report_form {

namespace t = textos;

std::string ExclusionProforma(const std::string &tabla)
{
    std::string out = t::ExclusionAbre;
    for (const char *pieza : t::ExclusionPiezas) {
        out += tabla;
        out += pieza;
    }
    return out;
}

std::string ImporteRango(const std::string &texto)
{
    // The range field has no mask and is designed with "0.01": a single point
    // that is no thousands group ("0.01", "1.5") is the decimal mark, which
    // the regional reading would otherwise drop ("0.01" would read one).
    std::string leido = rt::Trim(texto);
    const auto punto = leido.find('.');
    const bool decimalConPunto = leido.find(',') == std::string::npos && punto != std::string::npos &&
                                 leido.find('.', punto + 1) == std::string::npos && leido.size() - punto - 1 != 3;
    if (decimalConPunto)
        leido[punto] = ',';
    return rt::CStr(rt::Variant(Dll_Funciones().ValorMoneda(leido)));
}

std::string SolicitudReporte::conCambios(std::string seleccion, const std::vector<CambioSeleccion> &cambios) const
{
    const Dll_Funciones fn;
    for (const CambioSeleccion &c : cambios) {
        if (!Cumple(c.Proforma, e_.IncluirProforma ? 1 : 0) || !Cumple(c.Compras, foto_.ModoCompras ? 1 : 0))
            continue;
        switch (c.Que) {
        case CambioSeleccion::Forma::Agrega:
            seleccion += c.Texto;
            break;
        case CambioSeleccion::Forma::Reemplaza:
            seleccion = fn.ReemplazaCampo(seleccion, c.Texto, c.Nuevo);
            break;
        case CambioSeleccion::Forma::ExcluyeProforma:
            seleccion += ExclusionProforma(c.Texto ? std::string(c.Texto) : e_.TablaBase);
            break;
        }
    }
    return seleccion;
}

void SolicitudReporte::Variantes()
{
    const Dll_Funciones fn;
    // The balance statement's variants by dates, delivery notes, cost centre and proformas.
    paso([&] { e_.Seleccion = conCambios(e_.Seleccion, e_.Variante.SeleccionSaldos); });

    paso([&] {
        if (!filaTipo().EstadoKV)
            return;
        // An empty end date (a fiscal year without one) is refused here by
        // FechaCrystal, through the error dialog, instead of a broken formula.
        const std::string d1 = fn.FechaCrystal(e_.FechaDesde);
        const std::string d2 = fn.FechaCrystal(e_.FechaHasta);
        std::string s = e_.Seleccion;
        if (!s.empty())
            s += t::Y;
        s += t::RangoFechaAbre + e_.TablaBase + t::RangoFechaDesde + d1 + t::RangoFechaY + e_.TablaBase +
             t::RangoFechaHasta + d2 + t::RangoFechaCierra;
        e_.Seleccion = s;
    });

    paso([&] {
        if (!UsaTablaTrabajo() || filaTipo().EstadoKV)
            return;
        e_.Seleccion += e_.Seleccion.empty() ? t::PuestoPrimero : t::PuestoSiguiente;
        e_.Seleccion += report::formula::textLiteral(rt::Trim(data::loginValues().gPuesto));
    });

    if (foto_.ChkSaldoCero == 1)
        rangoSaldos();

    paso([&] {
        if (foto_.ChkNoMostrarAnuladas != 1)
            return;
        switch (filaTipo().Anulados) {
        case AnuladosTipo::LibroIva:
            e_.Seleccion += t::CeroLibroIva;
            break;
        case AnuladosTipo::Propios:
            break;
        case AnuladosTipo::Trabajo:
            if (UsaTablaTrabajo())
                e_.Seleccion += t::CeroTrabajo;
            break;
        }
    });
}

void SolicitudReporte::rangoSaldos()
{
    paso([&] {
        if (!filaTipo().RangoSaldos)
            return;
        const FormaRango forma = e_.Variante.Rango;
        if (forma == FormaRango::Aviso) {
            // A warning only: the report runs without the range.
            ui::dialogs().msgBox(t::MsgRangoConFechas, vb::Information | vb::OKOnly, t::TituloAvisoCondicion);
            return;
        }
        const std::string v = ImporteRango(texto(t::CampoRango));
        std::string s = e_.Seleccion;
        if (!s.empty())
            s += t::Y;
        switch (forma) {
        case FormaRango::Vista:
            s += t::RangoSaldoVista + v + t::RangoCierra;
            break;
        case FormaRango::TablaBase:
            s += t::RangoSaldoAbre + e_.TablaBase + t::RangoSaldoCampo + v + t::RangoCierra;
            if (!e_.IncluirProforma)
                s += ExclusionProforma(e_.TablaBase);
            break;
        case FormaRango::SaldoActual:
        case FormaRango::Aviso:
            s += t::RangoSaldoActual + v + t::RangoCierra;
            break;
        }
        e_.Seleccion = s;
    });
}

} // namespace report_form
