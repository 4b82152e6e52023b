// The report-file variants of the kind and its options, and the last
// conditions that depend on the file: the balance statement's variants, the
// purchases report files, the date range of the account statements, the
// workstation's own rows of the work table, the balance range and the
// zero-amount exclusion.
#include "report_form/solicitud_reporte.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/textos_reporte.h"
#include "report_form/textos_seleccion.h"

#include <initializer_list>

namespace report_form {

namespace t = textos;

namespace {

bool es(const std::string &a, const char *b)
{
    return rt::StrComp(a, b, rt::CompareMode::Text) == 0;
}

bool esUno(const std::string &a, std::initializer_list<const char *> nombres)
{
    for (const char *n : nombres)
        if (es(a, n))
            return true;
    return false;
}

} // namespace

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

void SolicitudReporte::Variantes()
{
    const Dll_Funciones fn;
    if (es(e_.NombreReporte, t::RpCtaCteSaldos02))
        variantesSaldos();

    paso([&] {
        if (!es(data::loginValues().gModo, t::ModoComprasTexto))
            return;
        if (esUno(e_.NombreReporte, {t::RpTrelvox, t::RpTrelvox2}))
            e_.NombreReporte = t::RpCompras2;
        else if (esUno(e_.NombreReporte, {t::RpTrelvoxResumen, t::RpTrelvoxResumen2}))
            e_.NombreReporte = t::RpComprasResumen2;
    });

    paso([&] {
        if (!esUno(e_.NombreReporte,
                   {t::RpCtaCteResumidoKV, t::RpAnaliticoCtaCteKV, t::RpDeudaClienteKV, t::RpDeudaCliente2KV}))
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
        if (!UsaTablaTrabajo() || rt::StrComp(rt::Right(e_.NombreReporte, 2), t::SufijoKV, rt::CompareMode::Text) == 0)
            return;
        e_.Seleccion += e_.Seleccion.empty() ? t::PuestoPrimero : t::PuestoSiguiente;
        e_.Seleccion += TextoFormula(rt::Trim(data::loginValues().gPuesto)) + "'";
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

void SolicitudReporte::variantesSaldos()
{
    const Dll_Funciones fn;
    paso([&] {
        const bool sinFechas = textoRecortado(t::CampoFechaDesde).empty() && textoRecortado(t::CampoFechaHasta).empty();
        std::string nombre = e_.NombreReporte;
        std::string s = e_.Seleccion;
        if (sinFechas) {
            if (foto_.ChkTipo0 == 0) {
                s = fn.ReemplazaCampo(s, t::CampoCuentaAsientos, t::CampoCodigoCuentas);
                nombre += "b";
                if (foto_.ChkCC == 1)
                    nombre += "cc";
                else
                    s = fn.ReemplazaCampo(s, t::CampoVendedorAsientos, t::CampoVendedorAdicional);
            } else {
                nombre = t::RpCtaCteSaldos02br;
                s = fn.ReemplazaCampo(s, t::CampoVendedorAsientos, t::CampoVendedorAdicional);
            }
            if (!e_.IncluirProforma)
                nombre += "_SP";
        } else {
            nombre += "a";
            if (!e_.IncluirProforma)
                s += t::SaldosSinProforma;
        }
        e_.NombreReporte = nombre;
        e_.Seleccion = s;
    });
}

void SolicitudReporte::rangoSaldos()
{
    paso([&] {
        if (!filaTipo().RangoSaldos)
            return;
        const std::string &nombre = e_.NombreReporte;
        if (es(nombre, t::RpCtaCteSaldos02a)) {
            // A warning only: the report runs without the range.
            ui::dialogs().msgBox(t::MsgRangoConFechas, vb::Information | vb::OKOnly, t::TituloAvisoCondicion);
            return;
        }
        const std::string v = ImporteRango(texto(t::CampoRango));
        std::string s = e_.Seleccion;
        if (!s.empty())
            s += t::Y;
        if (esUno(nombre, {t::RpCtaCteSaldos02b, t::RpCtaCteSaldos02bR, t::RpCtaCteSaldos02bSP, t::RpCtaCte2,
                           t::RpCtaCteSaldos02C})) {
            s += t::RangoSaldoVista + v + t::RangoCierra;
        } else if (esUno(nombre,
                         {t::RpDeudaClienteKV, t::RpDeudaCliente2KV, t::RpAnaliticoCtaCteKV, t::RpCtaCteResumidoKV})) {
            s += t::RangoSaldoAbre + e_.TablaBase + t::RangoSaldoCampo + v + t::RangoCierra;
            if (!e_.IncluirProforma)
                s += ExclusionProforma(e_.TablaBase);
        } else {
            s += t::RangoSaldoActual + v + t::RangoCierra;
        }
        e_.Seleccion = s;
    });
}

} // namespace report_form
