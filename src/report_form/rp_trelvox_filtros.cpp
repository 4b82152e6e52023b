// The filter fields of the report request form: focus colours and the
// toolbar's lookup button on entry, the input masks, Enter that fills a "to"
// field from its "from" field, and the check of one field that the request
// runs for each of them before a report (CampoValida, which the window hands
// to the plain check in validacion_campos.cpp).
#include "report_form/rp_trelvox.h"

#include "report_form/foto_formulario.h"
#include "report_form/validacion_campos.h"
#include "report_form/valores_campo.h"

#include "controls/bars/barra_widget.h"
#include "controls/lookup/busqueda_codigo_qt.h"
#include "forms/caja_texto_qt.h"
#include "forms/controles.h"
#include "forms/dll_texto.h"
#include "forms/entrada_fecha_qt.h"
#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/date_services.h"
#include "services/estado_fecha.h"
#include "services/settings.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int TeclaEnter = 13;
// Focus in and out of one filter field, after the box has done its own part
// (a box entered by Tab selects its text itself; ours comes last).
//
// A click that enters a field would leave the caret where it fell and drop
// the selection made on entry, so that a date or a code typed next would be
// mixed into the old one: once the click is over, a field entered by it
// has its whole text selected again, unless the click dragged a selection.
class FocoCampo : public QObject
{
public:
    FocoCampo(QLineEdit &caja, std::function<void(bool)> alCambiar, std::function<void()> alEntrarConClic)
        : QObject(&caja), alCambiar_(std::move(alCambiar)), alEntrarConClic_(std::move(alEntrarConClic))
    {
        caja.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (dentro_)
            return false;
        if (evento->type() == QEvent::MouseButtonRelease && entroConClic_) {
            entroConClic_ = false;
            atender(objeto, evento);
            const auto &caja = static_cast<QLineEdit &>(*objeto);
            if (!caja.hasSelectedText() && ventanaViva(caja))
                alEntrarConClic_();
            return true;
        }
        const bool entra = evento->type() == QEvent::FocusIn;
        if (!entra && evento->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        // The window going to the back and coming to the front again (another
        // window, a menu) neither leaves the field nor enters it: the caret
        // and the selection stay where the user left them. Only a field not
        // entered yet is entered so, as the window first shows.
        const bool conLaVentana = razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason;
        if (conLaVentana && (entra ? entrado_ : true))
            return false;
        if (entra)
            dejarLasOtras(static_cast<QWidget &>(*objeto));
        entrado_ = entra;
        entroConClic_ = entra && razon == Qt::MouseFocusReason;
        atender(objeto, evento);
        if (ventanaViva(static_cast<QWidget &>(*objeto)))
            alCambiar_(entra);
        return true;
    }

private:
    // A field given the focus while its window was not active (a check
    // giving back the field it refused, as its box closes) took it from the
    // field that had it without a word from Qt: that field is left now,
    // as the other enters.
    void dejarLasOtras(const QWidget &caja)
    {
        for (QLineEdit *otra : caja.window()->findChildren<QLineEdit *>())
            for (QObject *hijo : otra->children())
                if (auto *foco = dynamic_cast<FocoCampo *>(hijo); foco && foco != this && foco->entrado_) {
                    foco->entrado_ = false;
                    foco->entroConClic_ = false;
                    if (ventanaViva(*otra))
                        foco->alCambiar_(false);
                }
    }

    // The window's destruction takes the focus from its field once more; by
    // then the window is a plain widget and its handlers are gone.
    static bool ventanaViva(const QWidget &caja)
    {
        for (const QWidget *w = caja.parentWidget(); w; w = w->parentWidget())
            if (dynamic_cast<const Rp_Trelvox *>(w))
                return true;
        return false;
    }

    // The box does its own part of the event first.
    void atender(QObject *objeto, QEvent *evento)
    {
        dentro_ = true;
        QCoreApplication::sendEvent(objeto, evento);
        dentro_ = false;
    }

    std::function<void(bool)> alCambiar_;
    std::function<void()> alEntrarConClic_;
    bool dentro_ = false;
    bool entroConClic_ = false;
    // Entered and not left since, whatever the window did meanwhile.
    bool entrado_ = false;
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

} // namespace

void Rp_Trelvox::conectarFiltros()
{
    for (const auto &[indice, caja] : cajas_) {
        const int i = indice;
        new FocoCampo(
            *caja,
            [this, i](bool entra) {
                atender(entra ? "txtfields_GotFocus" : "txtfields_LostFocus", [&] {
                    if (entra)
                        txtfields_GotFocus(i);
                    else
                        txtfields_LostFocus(i);
                });
            },
            [this, i] { SeleccionarCampo(i); });
        // Installed after the focus watch, so it hears every event first.
        new forms::CampoFechaQt(*caja, [this, i] { return EsCampoFecha(i) ? &EntradaDeFecha(i) : nullptr; });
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
    SeleccionarCampo(Index);
}

void Rp_Trelvox::SeleccionarCampo(int Index)
{
    forms::CajaTexto &caja = txtfields(Index);
    caja.setSelStart(0);
    caja.setSelLength(static_cast<int>(rt::Len(rt::Trim(caja.Text()))) + 1);
}

void Rp_Trelvox::txtfields_LostFocus(int Index)
{
    QLineEdit *widget = cajas_.at(Index);
    forms::PonerColor(*widget, "BackColor", ModGlobal::vbWhite);
    forms::PonerColor(*widget, "ForeColor", ModGlobal::vbBlack);
}

bool Rp_Trelvox::EsCampoFecha(int Index)
{
    return rt::UCase(txtfields(Index).Tag()) == "FECHA";
}

forms::EntradaFecha &Rp_Trelvox::EntradaDeFecha(int Index)
{
    return entradas_
        .try_emplace(Index,
                     [](forms::CajaTexto &caja, int &keyAscii) { Dll_Texto::shared().ClsDatosOk(caja, keyAscii); })
        .first->second;
}

std::string Rp_Trelvox::FechaRechazada(int Index)
{
    forms::CajaTexto &caja = txtfields(Index);
    return EsCampoFecha(Index) ? report_form::ValorCampoInvalido(caja.DataField(), caja.Text()) : std::string();
}

void Rp_Trelvox::txtfields_KeyPress(int Index, int &KeyAscii)
{
    const int tecleada = KeyAscii;
    // Enter on a date the key-down refused is spent: the mask would write
    // the date again and drop the selection the refusal made.
    if (KeyAscii == TeclaEnter && EsCampoFecha(Index) && !FechaRechazada(Index).empty()) {
        KeyAscii = 0;
        return;
    }
    try {
        if (EsCampoFecha(Index))
            EntradaDeFecha(Index).Tecla(txtfields(Index), KeyAscii);
        else
            Dll_Texto::shared().ClsDatosOk(txtfields(Index), KeyAscii);
    } catch (const rt::Error &) {
        // A mask that fails lets the key through as it stands.
    }
    // A letter that a code field refuses starts a search by name: the lookup
    // box opened by this key takes it (txtfields_KeyUp). A date field's
    // calendar has no names to search.
    if (KeyAscii == 0 && tecleada > 32 && rt::UCase(txtfields(Index).Tag()) != "FECHA")
        paraLaCaja_ = QString::fromStdString(rt::Chr(tecleada));
}

void Rp_Trelvox::txtfields_KeyDown(int Index, int &KeyCode, int /*Shift*/)
{
    forms::CajaTexto &caja = txtfields(Index);
    BusquedaCodigo1->Caja().CodigoAnt = caja.Text();
    paraLaCaja_.clear();
    if (TeclaConCajaAbierta(KeyCode))
        return;
    if (const std::string rechazo = KeyCode == TeclaEnter ? FechaRechazada(Index) : std::string(); !rechazo.empty()) {
        // Part of a date, or a day that does not exist: the field keeps it
        // and says so, instead of the mask emptying it without a word.
        // Selected, the next typing starts the date again.
        report_form::AvisoCampoInvalido(rechazo);
        SeleccionarCampo(Index);
        KeyCode = 0;
        return;
    }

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

void Rp_Trelvox::RevisarFechaAlSalir(int Index)
{
    // Back in the field or in the box over it, the date is still being
    // typed; with another window in front, the user is not here.
    const QWidget *foco = QApplication::focusWidget();
    if (!EsCampoFecha(Index) || !foco || foco->window() != this || foco == cajas_.at(Index) ||
        foco == BusquedaCodigo1 || BusquedaCodigo1->isAncestorOf(foco))
        return;
    forms::CajaTexto &caja = txtfields(Index);
    const std::string texto = caja.Text();
    if (ModGlobal::EstadoDeFecha(texto) == ModGlobal::EstadoFecha::Vacia) {
        if (!texto.empty())
            caja.setText("");
        return;
    }
    const std::string mensaje = FechaRechazada(Index);
    if (mensaje.empty())
        return;
    report_form::AvisoCampoInvalido(mensaje);
    devolviendoFoco_ = true;
    cajas_.at(Index)->setFocus(Qt::OtherFocusReason);
    devolviendoFoco_ = false;
}

void Rp_Trelvox::CampoValida(int Index, forms::CajaTexto & /*Campo*/)
{
    // The check runs on a snapshot; what it changed comes back to the controls.
    report_form::FotoFormulario foto = TomarFoto();
    VistaVentana vista(*this);
    report_form::ValidacionCampos(vista).CampoValida(Index, foto);
    DevolverFoto(foto);
}

void Rp_Trelvox::VistaVentana::MostrarPeriodo(const std::string &texto)
{
    v_.lblDescPeriodo->setText(QString::fromStdString(texto));
    v_.lblDescPeriodo->repaint();
}

void Rp_Trelvox::VistaVentana::EnfocarCampo(int Index)
{
    v_.cajas_.at(Index)->setFocus();
}
