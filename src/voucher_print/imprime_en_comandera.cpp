/*
 * Prints a voucher on a serial ticket printer. ImprimeEnComandera finds the configured printer,
 * opens the window's serial port and reads the voucher and its items with two read-only queries.
 * It then sends the header, item lines, total or order label, footer and closing bytes. Each
 * statement that can fail runs as a step of one StepRunner, and once the routine is left the
 * remaining steps send nothing. setReloj lets the printed time come from a supplied clock.
 */
#include "voucher_print/imprime_en_comandera.h"

#include "data/db_dll.h"
#include "data/sql_value.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"
#include "services/maneja_error.h"
#include "voucher_print/buscar_comandera.h"
#include "voucher_print/frm_mv_ventas.h"

#include <utility>

namespace ModImprimeEnComandera {
namespace {

// Stays empty until setReloj installs a clock; the date line then uses the current time.
std::function<rt::DateTime()> &reloj()
{
    static std::function<rt::DateTime()> r;
    return r;
}

} // namespace

// Right-aligned in `ancho`, never cut: a shortened amount is a wrong amount.
std::string alineaDerecha(const std::string &texto, int ancho);

void setReloj(std::function<rt::DateTime()> r)
{
    reloj() = std::move(r);
}

// Right-aligned in `ancho`, never cut: a shortened amount is a wrong amount.
std::string alineaDerecha(const std::string &texto, int ancho)
{
    // "12.50" in 7 gives "  12.50". A text of 7 or more characters comes back whole, widening the
    // line rather than losing digits.
    const auto largo = static_cast<int>(rt::Len(texto));
    return largo >= ancho ? texto : std::string(static_cast<std::size_t>(ancho - largo), ' ') + texto;
}

std::string FormatoImporte(const std::string &texto, rt::Currency importe, double ancho)
{
    // The last 9 columns hold "$ " and the 7-character amount, so ancho 33 leaves 24 for the text,
    // enough for amounts up to 9999.99.
    const int columna = static_cast<int>(ancho) - 9;
    return Dll_Funciones().CompletaDerecha(texto, columna) + "$ " +
           alineaDerecha(rt::formatNumber(importe, "###0.00"), 7);
}

} // namespace ModImprimeEnComandera

namespace stuff3 {
namespace {

constexpr const char *Titulo7 = "Aviso al operador!!! - 7";
constexpr const char *TituloPuerto = "Aviso al operador!!";
constexpr int AnchoDescripcion = 27;

// The two bytes the callers pass fill fixed places in a seven-byte sequence, sent before the lines
// it applies to.
std::string modo(char impresion, char justificacion)
{
    return std::string{'\x1b', '!', impresion, '\r', '\x1b', 'a', justificacion};
}

// A flag is set only when it is "S", in either case, after trimming; blank or anything else means
// off.
bool marcado(const std::string &bandera)
{
    return rt::SameText(rt::Trim(bandera), "S");
}

std::string limpio(const std::string &campo)
{
    return rt::Trim(Dll_Funciones().LimpiaCampoFijo(campo));
}

std::string texto(adodb::Recordset &rs, const char *campo)
{
    return Dll_Funciones().ValorCampo(rs[campo]).toString();
}

rt::Currency moneda(adodb::Recordset &rs, const char *campo)
{
    return Dll_Funciones().ValorMoneda(texto(rs, campo));
}

} // namespace

void ImprimeEnComandera(const std::string &tc, const std::string &idComprobante, const std::string &destino,
                        std::int16_t cocina, std::int16_t barra)
{
    using ModImprimeEnComandera::FormatoImporte;
    const Dll_Funciones f;
    // A kitchen or bar order: quantities become what is still due, no prices or total are printed,
    // and the footer is left out.
    const bool pedido = cocina != 0 || barra != 0;
    MSComm &puerto = frmMvVentas().MSComm1;
    const ModGlobal::TipoRegistroComandera &reg = ModGlobal::RegistroComandera;

    // Called for each failed step. The two port errors show their own box and abort. Any other
    // error goes to ManejaError, and unless the answer is Retry or Ignore the port is closed,
    // ignoring any failure to close.
    rt::StepRunner run([&](const rt::Error &e) {
        if (e.number() == MSComm::ErrorPuerto) {
            ui::dialogs().msgBox("Error de Comunicacion con el Puerto seleccionado (" + reg.PuertoSerie +
                                     ") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO",
                                 vb::Critical, TituloPuerto);
            return vb::Abort;
        }
        if (e.number() == MSComm::ErrorObjeto) {
            ui::dialogs().msgBox("No se pudo crear el objeto MSCOMM o la version que tiene no es compatible con el "
                                 "sistema, por favor, verifiquelo y vuelva a intentarlo, EL COMPROBANTE NO SE HA "
                                 "IMPRESO",
                                 vb::Critical, TituloPuerto);
            return vb::Abort;
        }
        const int respuesta = ModGlobal::ManejaError(e, "ImprimeEnComandera");
        if (respuesta != vb::Retry && respuesta != vb::Ignore) {
            try {
                puerto.setPortOpen(false);
            } catch (const rt::Error &) {
            }
        }
        return respuesta;
    });
    // Every send goes through run, so no bytes reach the port once the routine was left.
    auto envia = [&](const std::string &bytes) { run([&] { puerto.Output(bytes); }); };
    auto linea = [&](const std::string &t) { envia(t + "\n"); };

    // "Comandera : Cocina 1" gives "Cocina 1", with the label removed whatever its letter case.
    const std::string nombre = rt::Trim(rt::Replace(destino, "Comandera :", "", 1, -1, rt::CompareMode::Text));
    bool encontrada = false;
    ModGlobal::BuscarComandera(encontrada, nombre);
    // Without a configured printer the routine returns before touching the port or the database.
    if (!encontrada) {
        ui::dialogs().msgBox("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a "
                             "intentarlo!!!",
                             vb::Critical, Titulo7);
        return;
    }

    // "COM3" becomes 3, which Dispositivo maps through the ini setting COM3, or to /dev/ttyS2 when
    // that setting is absent.
    run([&] {
        puerto.CommPort = rt::CInt(
            rt::Variant(rt::Replace(f.LimpiaCampoFijo(reg.PuertoSerie), "COM", "", 1, -1, rt::CompareMode::Text)));
    });
    run([&] { puerto.setPortOpen(true); });
    // A port that did not open ends the routine here, before any query runs.
    if (!run)
        return;

    DB_Dll &db = DB_Dll::shared();
    // Both keys are quoted by SQLValue before going into the text of the two queries.
    const std::string tcSql = data::SQLValue(rt::Variant(tc), "'");
    const std::string idSql = data::SQLValue(rt::Variant(idComprobante), "'");
    adodb::Recordset cpte;
    adodb::Recordset items;
    run([&] {
        db.AbrirRecordset("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = " + tcSql + " AND IDCOMPROBANTE = " + idSql,
                          cpte, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    run([&] {
        db.AbrirRecordset(
            "SELECT V_MV_CpteInsumos.IDARTICULO,V_MV_CpteInsumos.DESCRIPCION,V_MV_CpteInsumos.CANTIDAD,"
            "V_MV_CpteInsumos.Cantidadpreparada,V_MV_CpteInsumos.CANTIDADAFACTURAR, V_MV_CpteInsumos.IMPORTE_S_IVA, "
            "V_MV_CpteInsumos.IMPORTE, v_ma_articulos.Pesable, v_ma_articulos.talledefault FROM V_MV_CPTEINSUMOS "
            "LEFT OUTER JOIN dbo.V_MA_ARTICULOS ON dbo.V_MV_CpteInsumos.IDARTICULO = dbo.V_MA_ARTICULOS.IDARTICULO "
            "WHERE TC = " +
                tcSql + " AND IDCOMPROBANTE = " + idSql + " ORDER BY V_MV_CpteInsumos.ID",
            items, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });

    // 1-3: title, address, then right-aligned normal print for the date lines.
    if (marcado(reg.ImprimeTitulo)) {
        envia(modo(0x20, 1));
        run([&] {
            std::string titulo = limpio(reg.Titulo);
            // A blank configured title falls back to the NOMBRE setting, just as a blank address
            // falls back to CALLE NUMERO - LOCALIDAD.
            if (titulo.empty())
                titulo = ModGlobal::Cfg("NOMBRE");
            puerto.Output(titulo + "\n");
        });
    }
    if (marcado(reg.ImprimeDireccion)) {
        envia(modo(0, 1));
        run([&] {
            std::string direccion = limpio(reg.Direccion);
            if (direccion.empty())
                direccion =
                    ModGlobal::Cfg("CALLE") + " " + ModGlobal::Cfg("NUMERO") + " - " + ModGlobal::Cfg("LOCALIDAD");
            puerto.Output(direccion + "\n");
        });
    }
    envia(modo(0, 2));
    linea("");
    run([&] {
        const auto &r = ModImprimeEnComandera::reloj();
        // The supplied clock when one is set, so the printed date and time can be fixed; otherwise
        // the current time.
        const rt::DateTime ahora = r ? r() : rt::DateTime::now();
        puerto.Output(rt::formatDate(ahora, "dd/mm/yy") + " " + rt::formatDate(ahora, "hh:nn") + "\n");
    });
    run([&] {
        // The waiter is the vendor's NOMBRE found by IdVendedor, fitted to 15 by CompletaDerecha
        // and trimmed. The table number comes from the transporte field.
        const std::string mozo =
            rt::Trim(f.CompletaDerecha(db.DatosTabla("V_TA_VENDEDORES", rt::Trim(texto(cpte, "IdVendedor")), "NOMBRE",
                                                     "IdVendedor", rt::Variant(std::int32_t(8)), {}, true, false)
                                           .toString(),
                                       15));
        puerto.Output("MESA:" + rt::Trim(texto(cpte, "transporte")) + "  Mozo:" + mozo + "\n");
    });
    if (marcado(reg.ImprimeComprobante)) {
        envia(modo(0, 2));
        linea(tc + " " + idComprobante);
    }
    if (marcado(reg.ImprimeCliente)) {
        envia(modo(0, 0));
        run([&] { puerto.Output(rt::Trim(texto(cpte, "Nombre")) + "\n"); });
        linea("");
        linea("");
    }

    // 8: the items.
    const bool dosLineas = marcado(reg.DetalleEnDosLineas);
    bool hayFilas = false;
    // No row is read unless the item recordset is open and not at its end.
    run([&] { hayFilas = items.state() == adodb::ObjectState::Open && !items.eof(); });
    // Stops after the last row, or once a step has left the routine.
    while (run && hayFilas) {
        std::string descripcion;
        rt::Currency precio;
        rt::Currency cantidad;
        bool imprime = true;
        run([&] {
            descripcion = texto(items, "DESCRIPCION");
            precio = moneda(items, "IMPORTE");
            cantidad = moneda(items, "CANTIDAD");
            // A weighed article prints its stored quantity like any other:
            // there is no other weight to show.
            if (cocina != 0 || barra != 0) {
                // Kitchen takes precedence when both are set: CANTIDAD 3 with Cantidadpreparada 1
                // prints 2.
                cantidad = cantidad - moneda(items, cocina != 0 ? "Cantidadpreparada" : "CANTIDADAFACTURAR");
                const char *letra = cocina != 0 ? "C" : "B";
                // A row is skipped when nothing is left to send, or when its talledefault lacks
                // this destination's letter, C or B, in any case.
                imprime = cantidad != rt::Currency() &&
                          rt::InStr(1, texto(items, "talledefault"), letra, rt::CompareMode::Text) > 0;
            }
        });
        if (imprime) {
            const double q = cantidad.toDouble();
            // The line amount is price times quantity rounded to cents: 12.50 by 2 gives 25.00.
            const rt::Currency importe = (precio * rt::Currency::fromDouble(q)).round(2);
            const std::string qTexto = rt::formatNumber(q, "###0.00");
            const std::string detalle = "[" + qTexto + " X $ " + rt::formatNumber(precio, "#####0.00") + "]";
            // A sales ticket prints the bracketed detail either on its own line above the
            // description or in front of it on one line. An order prints only the quantity and the
            // description.
            if (!pedido && dosLineas) {
                envia(modo(0, 0));
                linea(detalle);
                linea(FormatoImporte(descripcion, importe, 33));
            } else if (!pedido) {
                linea(FormatoImporte(detalle + " " + descripcion, importe, 33));
            } else {
                if (dosLineas)
                    envia(modo(0, 0));
                linea(qTexto + "  " + rt::Left(descripcion, AnchoDescripcion));
                // Each continuation line takes the next 27 characters, at most two of them. A
                // 60-character description prints characters 1-27, 28-54 and 55-60; nothing past
                // 81 characters is printed.
                for (int parte = 1; parte < 3 && rt::Len(descripcion) > parte * AnchoDescripcion; ++parte)
                    linea("      " + rt::Mid(descripcion, parte * AnchoDescripcion + 1, AnchoDescripcion));
            }
        }
        run([&] {
            items.moveNext();
            hayFilas = !items.eof();
        });
    }

    // 9-17: the total or an empty line, the order's label, the footer, the cut.
    linea("");
    linea("");
    envia(modo(0x20, 2));
    // Only sales tickets print the total, right-aligned in 9 after "TOTAL $"; orders get a blank
    // line in its place.
    if (!pedido)
        run([&] {
            const std::string total = rt::formatNumber(moneda(cpte, "Importe"), "#######0.00");
            puerto.Output("TOTAL $" + ModImprimeEnComandera::alineaDerecha(total, 9) + "\n");
        });
    else
        linea("");
    linea("");
    if (cocina != 0)
        linea("** COCINA **");
    if (barra != 0)
        linea("** BARRA **");
    linea("");
    linea("");
    if (marcado(reg.ImprimePie) && !pedido) {
        envia(modo(0, 1));
        linea(limpio(reg.Pie));
    }
    linea("");
    linea("");
    linea("");
    // The cut, sent last before the port is closed.
    envia(std::string{'\x1d', 'V', '\0'});
    run([&] { puerto.setPortOpen(false); });
    // Closing the recordsets is not a step, so it happens even when the routine was left during
    // the items or the footer.
    db.CierraRecordset(items);
    db.CierraRecordset(cpte);
}

} // namespace stuff3
