// The filter fields of the report request form: focus colours and the
// toolbar's lookup button on entry, the input masks, Enter that fills a "to"
// field from its "from" field, and the check of one field that the request
// runs for each of them before a report (CampoValida).
#include "report_form/rp_trelvox.h"

#include "controls/lookup/busqueda_codigo_qt.h"

#include "controls/bars/barra_widget.h"
#include "data/db_dll.h"
#include "forms/caja_texto_qt.h"
#include "forms/controles.h"
#include "forms/dll_texto.h"
#include "ledger_data/ast.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "services/date_services.h"
#include "services/existe_cuenta.h"
#include "services/settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int TeclaEnter = 13;
// The width at which account codes are compared.
constexpr int LargoCuenta = 15;

const char *const TituloAviso = "Aviso al operador...";

// Focus in and out of one filter field, after the box has done its own part
// (a box entered by Tab selects its text itself; ours comes last).
class FocoCampo : public QObject
{
public:
    FocoCampo(QLineEdit &caja, std::function<void(bool)> alCambiar) : QObject(&caja), alCambiar_(std::move(alCambiar))
    {
        caja.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        const bool entra = evento->type() == QEvent::FocusIn;
        if (dentro_ || (!entra && evento->type() != QEvent::FocusOut))
            return false;
        dentro_ = true;
        QCoreApplication::sendEvent(objeto, evento);
        dentro_ = false;
        if (ventanaViva(static_cast<QWidget &>(*objeto)))
            alCambiar_(entra);
        return true;
    }

private:
    // The window's destruction takes the focus from its field once more; by
    // then the window is a plain widget and its handlers are gone.
    static bool ventanaViva(const QWidget &caja)
    {
        for (const QWidget *w = caja.parentWidget(); w; w = w->parentWidget())
            if (dynamic_cast<const Rp_Trelvox *>(w))
                return true;
        return false;
    }

    std::function<void(bool)> alCambiar_;
    bool dentro_ = false;
};

// A handler of a field event: its errors go to the common error dialog, as
// an untrapped error of an event did, and the window stays usable.
template <class Paso> void atender(const char *rutina, Paso &&paso)
{
    try {
        paso();
    } catch (const rt::Error &e) {
        Dll_Funciones().TrataError(e, rutina);
    }
}

std::string comoTexto(const rt::Variant &v)
{
    return v.isNull() || v.isEmpty() ? std::string() : v.toString();
}

// A fiscal year as the check accepts it: a whole number of at most nine
// digits, so that nothing typed reaches the statement but the number itself.
bool esPeriodo(const std::string &texto)
{
    return !texto.empty() && texto.size() <= 9 &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void Rp_Trelvox::conectarFiltros()
{
    for (const auto &[indice, caja] : cajas_) {
        const int i = indice;
        new FocoCampo(*caja, [this, i](bool entra) {
            atender(entra ? "txtfields_GotFocus" : "txtfields_LostFocus", [&] {
                if (entra)
                    txtfields_GotFocus(i);
                else
                    txtfields_LostFocus(i);
            });
        });
        forms::FiltroTeclasTexto *teclas = forms::FiltroTeclasTexto::De(*caja);
        if (!teclas)
            continue;
        teclas->KeyDown = [this, i](int &keyCode, int shift) {
            atender("txtfields_KeyDown", [&] { txtfields_KeyDown(i, keyCode, shift); });
        };
        teclas->KeyPress = [this, i](forms::CajaTexto &, int &keyAscii) { txtfields_KeyPress(i, keyAscii); };
        teclas->KeyUp = [this, i](int &keyCode, int shift) {
            atender("txtfields_KeyUp", [&] { txtfields_KeyUp(i, keyCode, shift); });
        };
    }
}

void Rp_Trelvox::txtfields_GotFocus(int Index)
{
    forms::CajaTexto &caja = txtfields(Index);
    IndiceCampo = Index;
    // Every field but "Rango" names what its lookup searches.
    TBarRep1->SetPropiedadBoton("ConsultaEnabled", rt::Variant(!rt::Trim(caja.Tag()).empty()));
    QLineEdit *widget = cajas_.at(Index);
    forms::PonerColor(*widget, "BackColor", ModGlobal::gCFondo);
    forms::PonerColor(*widget, "ForeColor", ModGlobal::gCLetra);
    caja.setSelStart(0);
    caja.setSelLength(static_cast<int>(rt::Len(rt::Trim(caja.Text()))) + 1);
}

void Rp_Trelvox::txtfields_LostFocus(int Index)
{
    QLineEdit *widget = cajas_.at(Index);
    forms::PonerColor(*widget, "BackColor", ModGlobal::vbWhite);
    forms::PonerColor(*widget, "ForeColor", ModGlobal::vbBlack);
}

void Rp_Trelvox::txtfields_KeyPress(int Index, int &KeyAscii)
{
    try {
        Dll_Texto::shared().ClsDatosOk(txtfields(Index), KeyAscii);
    } catch (const rt::Error &) {
        // A mask that fails lets the key through as it stands.
    }
}

void Rp_Trelvox::txtfields_KeyDown(int Index, int &KeyCode, int /*Shift*/)
{
    forms::CajaTexto &caja = txtfields(Index);
    BusquedaCodigo1->Caja().CodigoAnt = caja.Text();

    const std::string texto = caja.Text();
    if (KeyCode == TeclaEnter && rt::InStr(1, caja.DataField(), "_desde", rt::CompareMode::Text) > 0 &&
        !rt::Trim(texto).empty()) {
        // The "to" field of a pair is the next element.
        forms::CajaTexto &hasta = txtfields(Index + 1);
        if (rt::UCase(caja.DataField()) != "FECHA_DESDE") {
            hasta.setText(texto);
        } else if (rt::Trim(hasta.Text()).empty() && rt::IsDate(rt::Variant(texto))) {
            // An empty end date becomes the last day of the start date's
            // month: the day replaces the first two characters of the start.
            // A start that is not a date yet leaves it empty.
            const rt::DateTime desde = rt::CDate(rt::Variant(texto));
            const int ultimo = ModGlobal::DiasDelMes(std::to_string(rt::Month(desde)), std::to_string(rt::Year(desde)));
            hasta.setText(rt::Format(rt::Variant(std::int32_t(ultimo)), "00") + rt::Mid(texto, 3));
        }
    }

    Dll_Texto::shared().ClsKeyDown(rt::Variant(std::int32_t(KeyCode)));
}

void Rp_Trelvox::CampoValida(int Index, forms::CajaTexto &Campo)
{
    // Error 5 goes on silently; any other asks: Retry repeats the failing
    // statement, every other answer goes on with the next one.
    rt::StepRunner run([](const rt::Error &e) {
        if (e.number() == rt::errnum::InvalidProcedureCall)
            return vb::Ignore;
        return Dll_Funciones().TrataError(e, {}) == vb::Retry ? vb::Retry : vb::Ignore;
    });

    CampoInvalido = false;
    std::string texto;
    std::string clave;
    std::string mensaje;
    run([&] { texto = rt::Trim(Campo.Text()); });
    run([&] { clave = rt::UCase(Campo.DataField()); });
    DB_Dll &db = DB_Dll::shared();

    // Whether the account typed exists; when it does, `cuenta` is its code.
    auto buscaCuenta = [&](std::string &cuenta) {
        bool existe = false;
        run([&] {
            if (!RsTrabajo)
                RsTrabajo = std::make_unique<adodb::Recordset>();
            bool porCodigoOpcional = false;
            existe = ModGlobal::ExisteCuenta(cuenta, *RsTrabajo, true, porCodigoOpcional);
        });
        return existe;
    };

    if (clave == "PERIODO") {
        if (texto.empty()) {
            mensaje = "Debe ingresar el período a consultar";
        } else {
            // The year enters the statement as a bare number, so only digits
            // are looked up; anything else is a year that does not exist.
            std::string periodo;
            if (esPeriodo(texto))
                run([&] {
                    periodo = comoTexto(db.DatosTabla("MV_EJERCICIOS", texto, "PERIODO", "PERIODO",
                                                      rt::Variant(std::int32_t(3)), {}, true, false));
                });
            if (periodo.empty()) {
                run([&] { lblDescPeriodo->setText({}); });
                mensaje = "El Período ingresado no existe";
            } else {
                if (!EjecutandoReporte) {
                    run([&] {
                        lblDescPeriodo->setText(QString::fromStdString(
                            comoTexto(db.DatosTabla("MV_EJERCICIOS", texto, "DESCRIPCION", "PERIODO",
                                                    rt::Variant(std::int32_t(3)), {}, true, false))));
                    });
                    run([&] {
                        std::string desde, hasta;
                        ModGlobal::FechasEjercicio(desde, hasta, std::stol(texto));
                        this->Campo("FECHA_DESDE").setText(desde);
                        this->Campo("FECHA_hasta").setText(hasta);
                    });
                }
                run([&] { ModGlobal::gPeriodo = rt::CInt(rt::Variant(texto)); });
            }
        }
    } else if (clave == "CUENTA_DESDE") {
        std::string cuenta = texto;
        if (!texto.empty() && buscaCuenta(cuenta)) {
            run([&] { Campo.setText(cuenta); });
            if (!EjecutandoReporte)
                run([&] { this->Campo("CUENTA_hasta").setText(cuenta); });
        }
    } else if (clave == "CUENTA_HASTA") {
        std::string cuenta = texto;
        if (!texto.empty()) {
            if (buscaCuenta(cuenta))
                run([&] { Campo.setText(cuenta); });
            // Codes compare as texts of one width: "10" sorts before "9".
            run([&] {
                const Dll_Funciones f;
                if (f.CompletaDerecha(cuenta, LargoCuenta) <
                    f.CompletaDerecha(this->Campo("CUENTA_DESDE").Text(), LargoCuenta))
                    mensaje = "Cuenta desde mayor a Cuenta Hasta";
            });
        }
    } else if (clave == "FECHA_DESDE") {
        if (!texto.empty() && !rt::IsDate(rt::Variant(texto)))
            mensaje = "La fecha ingresada no es correcta!!";
    } else if (clave == "FECHA_HASTA") {
        if (!texto.empty()) {
            // An empty start date is the zero date, before any end date.
            rt::DateTime desde;
            run([&] {
                const std::string t = rt::Trim(this->Campo("FECHA_DESDE").Text());
                if (!t.empty())
                    desde = rt::CDate(rt::Variant(t));
            });
            if (!rt::IsDate(rt::Variant(texto))) {
                mensaje = "La fecha ingresada no es correcta!!";
            } else {
                const rt::DateTime hasta = rt::CDate(rt::Variant(texto));
                if (desde > hasta) {
                    mensaje = "La fecha desde es mayor que la fecha Hasta";
                } else {
                    // Two fiscal years are allowed; the label says which.
                    run([&] {
                        const std::int32_t primero = ast::Fecha_Ejercicio(desde);
                        const std::int32_t segundo = ast::Fecha_Ejercicio(hasta);
                        if (primero != segundo && primero != -1 && segundo != -1) {
                            lblDescPeriodo->setText(QString::fromStdString("Ejercicio " + std::to_string(primero) +
                                                                           " al " + std::to_string(segundo)));
                            lblDescPeriodo->repaint();
                        }
                    });
                }
            }
        }
    }

    if (mensaje.empty())
        return;
    CampoInvalido = true;
    ui::dialogs().msgBox(mensaje, vb::OKOnly + vb::Information, TituloAviso);
    cajas_.at(Index)->setFocus();
}
