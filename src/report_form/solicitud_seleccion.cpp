// The start of the selection formula: over the ledger (the filter records,
// the printing library's condition and the fixed voucher-type and account
// conditions of the mode and kind) or over the work table (the account,
// zone, province and sale-condition records, the seller range and the
// account-view condition); and the refusal of seller filters that the chosen
// kind does not support.
#include "report_form/solicitud_reporte.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/formula/text_literal.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/textos_seleccion.h"

namespace report_form {

namespace t = textos;

namespace {

// Codes for the TipoDato of each filter record: the date record takes TipoFecha, the branch record
// TipoNumero, and every other record TipoTexto.
constexpr std::int16_t TipoFecha = 7;
constexpr std::int16_t TipoTexto = 129;
constexpr std::int16_t TipoNumero = 4;

// Compares the last three characters of the trimmed formula with "and", case ignored, so "a = 1
// AND " gives true; SeleccionLibro uses it so it does not add a second joiner after one that is
// already there.
bool terminaEnY(const std::string &formula)
{
    return rt::StrComp(rt::Right(rt::Trim(formula), 3), "and", rt::CompareMode::Text) == 0;
}

} // namespace

// Appends one record after those already in e_.Condiciones, so the records keep the order of the
// calls; indicador true is stored as -1 and false as 0, the same values SeleccionLibro writes by
// hand into the date record.
void SolicitudReporte::nuevaCondicion(const std::string &campo, const std::string &desde, const std::string &hasta,
                                      std::int16_t tipoDato, bool indicador)
{
    KorvelPrint2::CondicionFiltro c;
    c.Campo = campo;
    c.Desde = desde;
    c.Hasta = hasta;
    c.TipoDato = tipoDato;
    c.Indicador = indicador ? -1 : 0;
    e_.Condiciones.push_back(std::move(c));
}

// A message from the printing library ends the request, whatever the formula holds.
void SolicitudReporte::armaCondicion()
{
    // Holds the library's message from the first step to the second; only a string value is read
    // as a message.
    rt::Variant mensaje;
    paso([&] {
        // The library gets a copy of the current selection, and whatever it leaves in that copy
        // replaces e_.Seleccion.
        std::string formula = e_.Seleccion;
        // Reset before each call, so a message from an earlier call cannot end this request.
        mensaje = std::string();
        KorvelPrint2::DestinoImpresion::instance().ArmaCondicion(e_.Condiciones, formula, mensaje);
        e_.Seleccion = formula;
    });
    paso([&] {
        const std::string texto = mensaje.isString() ? mensaje.toString() : std::string();
        // An empty or non-string message lets the request go on with the formula just built.
        if (texto.empty())
            return;
        ui::dialogs().msgBox(texto, vb::Information | vb::OKOnly, t::TituloAvisoCondicion);
        termina();
    });
}

// ---- over the ledger ----------------------------------------------------

void SolicitudReporte::SeleccionLibro()
{
    const Dll_Funciones fn;
    const std::string base = e_.TablaBase;
    const TipoReporte &tipo = filaTipo();
    // The overdue-collections ledger switches the date field to the subledger's, the seller field
    // to VendedorAtrasos, and the last fixed condition to AtrasosCobranzas.
    const bool atrasos = tipo.Libro == CondicionLibro::Atrasos;
    // Zone bounds typed with "*" have it turned into "%", so "N*" becomes "N%"; only the ledger's
    // zone records get this treatment.
    const auto estrellado = [&](const char *key) { return rt::Replace(textoRecortado(key), "*", "%"); };

    paso([&] {
        e_.Seleccion.clear();
        // Cuts the list to one record and reuses index 0 for the date, so records left from a
        // previous selection do not pile up.
        e_.Condiciones.resize(1);
        // The records take the fields as typed: the request's own date
        // defaults do not reach them.
        KorvelPrint2::CondicionFiltro &fecha = e_.Condiciones[0];
        // Cleared first so that no field of the previous record survives.
        fecha = {};
        fecha.Campo = "{" + base + (atrasos ? t::CampoFechaSubdiario : t::CampoFecha) + "}";
        fecha.Desde = textoRecortado(t::CampoFechaDesde);
        fecha.Hasta = textoRecortado(t::CampoFechaHasta);
        fecha.TipoDato = TipoFecha;
        fecha.Indicador = -1;
    });
    paso([&] {
        nuevaCondicion("{" + base + t::CampoCuenta + "}", textoRecortado(t::CampoCuentaDesde),
                       textoRecortado(t::CampoCuentaHasta), TipoTexto, true);
    });
    paso([&] {
        const std::string sucursal = textoRecortado(t::CampoSucursalCuenta);
        // One branch field fills both bounds, so the record asks for that single branch.
        nuevaCondicion("{" + base + t::CampoSucursal + "}", sucursal, sucursal, TipoNumero, false);
    });
    paso([&] {
        // For the overdue ledger the constant supplies the field up to its closing brace;
        // otherwise the field is the base table's seller id.
        const std::string campo =
            atrasos ? std::string(t::VendedorAtrasos) + "}" : "{" + base + t::CampoIdVendedor + "}";
        // Both seller bounds go through NormalizaCodigo with length 4, the same way
        // CondicionesTrabajo treats them.
        nuevaCondicion(campo, fn.NormalizaCodigo(textoRecortado(t::CampoVendedorDesde), 4),
                       fn.NormalizaCodigo(textoRecortado(t::CampoVendedorHasta), 4), TipoTexto, true);
    });
    paso([&] {
        // Sales mode only: the complete ledger gets sale condition, province and zone, while the
        // province ledger below gets only province and zone; a kind can match at most one of the
        // two blocks.
        if (tipo.Zonas != FiltroZonas::LibroCompleto || foto_.ModoCompras)
            return;
        nuevaCondicion(std::string(t::CondicionVentaLibro) + "}", textoRecortado(t::CampoCpraVtaDesde),
                       textoRecortado(t::CampoCpraVtaHasta), TipoTexto, false);
        nuevaCondicion(std::string(t::ProvinciaLibro) + "}", textoRecortado(t::CampoPciaDesde),
                       textoRecortado(t::CampoPciaHasta), TipoTexto, false);
        nuevaCondicion(std::string(t::ZonaLibro) + "}", estrellado(t::CampoZonaDesde), estrellado(t::CampoZonaHasta),
                       TipoTexto, false);
    });
    paso([&] {
        if (tipo.Zonas != FiltroZonas::LibroProvincia || foto_.ModoCompras)
            return;
        nuevaCondicion(std::string(t::ProvinciaLibro) + "}", textoRecortado(t::CampoPciaDesde),
                       textoRecortado(t::CampoPciaHasta), TipoTexto, false);
        nuevaCondicion(std::string(t::ZonaLibro) + "}", estrellado(t::CampoZonaDesde), estrellado(t::CampoZonaHasta),
                       TipoTexto, false);
    });

    // Runs after every record is in place, so the library builds one formula from the whole list.
    armaCondicion();

    // The joiner is added only when the library returned a formula, so an empty formula does not
    // start with it.
    paso([&] {
        if (!e_.Seleccion.empty())
            e_.Seleccion += t::Y;
    });
    paso([&] {
        std::string &s = e_.Seleccion;
        const CondicionLibro libro = tipo.Libro;
        const bool sinProforma = libro == CondicionLibro::CuentaCorriente && !e_.IncluirProforma;
        // Every path below ends with one account or voucher condition chosen by mode and ledger;
        // in purchases mode the VAT book returns at once, with no further joiner.
        if (foto_.ModoCompras) {
            if (sinProforma)
                s += t::ComprasSinProforma;
            if (libro == CondicionLibro::LibroIva) {
                s += e_.IncluirProforma ? t::LibroComprasConProforma : t::LibroCompras;
                return;
            }
            // A lower-case joiner is added unless the formula is empty or already ends in "and",
            // as it does after the joiner added in the step above.
            if (!s.empty() && !terminaEnY(s))
                s += t::YMinuscula;
            s += libro == CondicionLibro::NotasPendientes ? t::ProveedoresNCPE : t::Proveedores;
            return;
        }
        // In sales mode the proforma exclusion brings its own joiner, because one of the three
        // conditions below always follows it.
        if (sinProforma) {
            s += t::VentasSinProforma;
            s += t::Y;
        }
        if (libro == CondicionLibro::LibroIva)
            s += e_.IncluirProforma ? t::LibroVentasConProforma : t::LibroVentas;
        else if (atrasos)
            s += t::AtrasosCobranzas;
        else
            s += t::Clientes;
    });
}

// ---- over the work table ------------------------------------------------

void SolicitudReporte::CondicionesTrabajo()
{
    const Dll_Funciones fn;
    const std::string base = e_.TablaBase;
    const FiltroZonas zonas = filaTipo().Zonas;
    // The seller bounds are kept apart from the records and are appended to the library's formula
    // afterwards, as text built here.
    std::string vendedores;

    // The normalised codes are text literals: an apostrophe typed in a seller
    // field is doubled, so the code stays one value.
    paso([&] {
        vendedores.clear();
        if (!texto(t::CampoVendedorDesde).empty())
            vendedores = "{" + base + t::VendedorDesdePieza +
                         report::formula::textLiteral(fn.NormalizaCodigo(textoRecortado(t::CampoVendedorDesde), 4));
    });
    paso([&] {
        if (texto(t::CampoVendedorHasta).empty())
            return;
        // The lower-case joiner goes in only when the lower bound was written, so a lone upper
        // bound starts the text.
        if (!rt::Trim(vendedores).empty())
            vendedores += t::YMinuscula;
        vendedores += " {" + base + t::VendedorHastaPieza +
                      report::formula::textLiteral(fn.NormalizaCodigo(textoRecortado(t::CampoVendedorHasta), 4));
    });
    paso([&] { e_.Seleccion.clear(); });

    paso([&] {
        // Index 0 stays the empty record of the request's start.
        e_.Condiciones.resize(1);
        nuevaCondicion("{" + base + t::CampoCuenta + "}", textoRecortado(t::CampoCuentaDesde),
                       textoRecortado(t::CampoCuentaHasta), TipoTexto, true);
    });
    paso([&] {
        // Trabajo reads the base table's zone, province and sale-condition fields, and Adicional
        // reads the fixed fields of the constants; any other kind adds only the account record.
        // Zone bounds here keep a typed "*" unchanged.
        if (zonas != FiltroZonas::Trabajo)
            return;
        nuevaCondicion("{" + base + t::CampoZona + "}", textoRecortado(t::CampoZonaDesde),
                       textoRecortado(t::CampoZonaHasta), TipoTexto, false);
        nuevaCondicion("{" + base + t::CampoProvincia + "}", textoRecortado(t::CampoPciaDesde),
                       textoRecortado(t::CampoPciaHasta), TipoTexto, true);
        nuevaCondicion("{" + base + t::CampoCondicionVenta + "}", textoRecortado(t::CampoCpraVtaDesde),
                       textoRecortado(t::CampoCpraVtaHasta), TipoTexto, true);
    });
    paso([&] {
        if (zonas != FiltroZonas::Adicional)
            return;
        nuevaCondicion(t::ZonaAdicional, textoRecortado(t::CampoZonaDesde), textoRecortado(t::CampoZonaHasta),
                       TipoTexto, true);
        nuevaCondicion(t::ProvinciaAdicional, textoRecortado(t::CampoPciaDesde), textoRecortado(t::CampoPciaHasta),
                       TipoTexto, true);
        nuevaCondicion(std::string(t::CondicionVentaAdicional) + "}", textoRecortado(t::CampoCpraVtaDesde),
                       textoRecortado(t::CampoCpraVtaHasta), TipoTexto, true);
    });

    armaCondicion();

    // The seller text follows the library's formula with the upper-case joiner, or stands alone
    // when that formula is empty.
    paso([&] {
        if (rt::Trim(vendedores).empty())
            return;
        if (!e_.Seleccion.empty())
            e_.Seleccion += t::Y;
        e_.Seleccion += vendedores;
    });
    paso([&] {
        // The statements over the further database's accounts take the accounts' view.
        if (!filaTipo().EstadoKV)
            return;
        // Joined only when the formula has text, so a request with no filters gets the view
        // condition alone; the mode chooses the suppliers' or the customers' view.
        if (!rt::Trim(e_.Seleccion).empty())
            e_.Seleccion += t::YMinuscula;
        e_.Seleccion += foto_.ModoCompras ? t::VistaProveedoresTrabajo : t::VistaClientesTrabajo;
    });
}

// ---- seller filters -----------------------------------------------------

void SolicitudReporte::ControlVendedores()
{
    paso([&] {
        // A seller bound counts only if it still has text after trimming.
        const bool hayVendedor =
            !textoRecortado(t::CampoVendedorDesde).empty() || !textoRecortado(t::CampoVendedorHasta).empty();
        if (!hayVendedor)
            return;
        const char *mensaje = filaTipo().RechazoVendedor;
        // A kind with no refusal message accepts seller filters; otherwise the message is shown
        // and the request ends.
        if (!mensaje)
            return;
        ui::dialogs().msgBox(mensaje, vb::OKOnly);
        termina();
    });
}

} // namespace report_form
