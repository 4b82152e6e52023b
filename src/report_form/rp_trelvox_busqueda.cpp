// The lookup box over the filter fields: opened and refreshed by the fields'
// key-up, closed by a choice or by the focus leaving it.
#include "report_form/rp_trelvox.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "controls/lookup/rutinas_busqueda.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/twips.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "report_form/lugar_caja.h"
#include "report_form/rt_busqueda_codigo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int TeclaEnter = 13;
constexpr int TeclaEsc = 27;
constexpr int TeclaAbajo = 40;
// The Shift argument's bits for Ctrl and Alt.
constexpr int ConCtrlOAlt = 2 | 4;

bool dentroDe(const QWidget *widget, const QWidget *caja)
{
    return widget && (widget == caja || caja->isAncestorOf(widget));
}

// Tab and Shift+Tab inside the box: the box is no stop of the window's tab
// chain (its place in the chain is beside the template box), so they go on
// from the field the box serves.
class TabEnLaCaja : public QObject
{
public:
    TabEnLaCaja(QObject &padre, std::function<void(bool)> salir) : QObject(&padre), salir_(std::move(salir)) {}

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab)
            return false;
        salir_(tecla == Qt::Key_Backtab);
        return true;
    }

private:
    std::function<void(bool)> salir_;
};

// A press of the mouse anywhere in the window: the window hears of it
// before the widget under the pointer, which then gets the press as usual.
class ClicFueraDeLaCaja : public QObject
{
public:
    ClicFueraDeLaCaja(QWidget &ventana, std::function<void(QWidget &)> alTocar)
        : QObject(&ventana), ventana_(ventana), alTocar_(std::move(alTocar))
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::MouseButtonPress && evento->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *tocado = qobject_cast<QWidget *>(objeto);
        if (tocado && tocado->window() == &ventana_)
            alTocar_(*tocado);
        return false;
    }

private:
    QWidget &ventana_;
    std::function<void(QWidget &)> alTocar_;
};

// The box just placed over `campo` moves aside when it would hide another
// field of the window there (report_form/lugar_caja.h).
void apartarCaja(QWidget &caja, const QLineEdit &campo)
{
    QWidget &ventana = *caja.parentWidget();
    const auto enLaVentana = [&](const QWidget &w) { return QRect(w.mapTo(&ventana, QPoint(0, 0)), w.size()); };
    std::vector<QRect> campos;
    for (QWidget *w : ventana.findChildren<QWidget *>()) {
        if (w == &campo || dentroDe(w, &caja) || !w->isVisibleTo(&ventana) ||
            !(qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)))
            continue;
        campos.push_back(enLaVentana(*w));
    }
    const QWidget &marco = campo.parentWidget() ? *campo.parentWidget() : ventana;
    caja.move(report_form::LugarSinTaparCampos(caja.geometry(), enLaVentana(marco), ventana.rect(), campos));
}

} // namespace

void Rp_Trelvox::crearBusquedaCodigo()
{
    BusquedaCodigo1 = new lookup::BusquedaCodigoQt(this);
    BusquedaCodigo1->setObjectName("BusquedaCodigo1");
    BusquedaCodigo1->setGeometry(forms::RectTwips(3000, 4200, 2535, 2535));
    BusquedaCodigo1->hide();
    BusquedaCodigo1->Caja().CodigoSeleccionado = [this] { BusquedaCodigo1_CodigoSeleccionado(); };
    // The box loses the focus when it goes outside the box and its controls:
    // from its text to its list is still inside. The field it serves keeps
    // the focus while the box is open, so leaving the field for anything but
    // the box closes the box as well. A window that merely loses the focus (a
    // message box) leaves it open.
    focoCaja_ = connect(qApp, &QApplication::focusChanged, BusquedaCodigo1, [this](QWidget *antes, QWidget *ahora) {
        if (dentroDe(antes, BusquedaCodigo1) && !dentroDe(ahora, BusquedaCodigo1)) {
            SalioDelCampo(campoDeLaCaja_, ahora);
            return;
        }
        if (!ahora || dentroDe(ahora, BusquedaCodigo1))
            return;
        for (const auto &[indice, caja] : cajas_)
            if (antes == caja) {
                SalioDelCampo(indice, ahora);
                return;
            }
    });
    auto *tab = new TabEnLaCaja(*BusquedaCodigo1, [this](bool haciaAtras) { SalirDeLaCaja(haciaAtras); });
    BusquedaCodigo1->TxtBusqueda->installEventFilter(tab);
    BusquedaCodigo1->LstBusqueda->installEventFilter(tab);
    qApp->installEventFilter(new ClicFueraDeLaCaja(*this, [this](QWidget &tocado) {
        if (BusquedaCodigo1->isHidden() || dentroDe(&tocado, BusquedaCodigo1) ||
            (cajas_.count(campoDeLaCaja_) && &tocado == cajas_.at(campoDeLaCaja_)))
            return;
        BusquedaCodigo1_LostFocus();
    }));
}

void Rp_Trelvox::SalioDelCampo(int Index, QWidget *ahora)
{
    BusquedaCodigo1_LostFocus();
    if (devolviendoFoco_ || !cajas_.count(Index) || !ahora || ahora->window() != this || ahora == cajas_.at(Index))
        return;
    // Once the focus has settled: the click that left the field is over.
    QTimer::singleShot(0, this, [this, Index] { RevisarFechaAlSalir(Index); });
}

bool Rp_Trelvox::TeclaConCajaAbierta(int &KeyCode)
{
    if (BusquedaCodigo1->isHidden())
        return false;
    if (KeyCode == TeclaEsc) {
        // Esc closes the box over the field; the next Esc is the window's.
        BusquedaCodigo1->hide();
        KeyCode = 0;
        return true;
    }
    // Down moves into the list of matches; with no list (the calendar) or
    // no match it moves on as usual.
    lookup::ListaBusqueda &lista = BusquedaCodigo1->Caja().Controles().LstBusqueda();
    if (KeyCode != TeclaAbajo || !BusquedaCodigo1->Calendar->isHidden() || lista.ListCount() == 0)
        return false;
    BusquedaCodigo1->LstBusqueda->setFocus(Qt::OtherFocusReason);
    lista.setListIndex(0);
    BusquedaCodigo1->Caja().LstBusqueda_Click();
    KeyCode = 0;
    return true;
}

void Rp_Trelvox::SalirDeLaCaja(bool haciaAtras)
{
    // What was typed in the box was a search: the field keeps its own text.
    QLineEdit *campo = cajas_.at(IndiceCampo);
    campo->setFocus(haciaAtras ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    BusquedaCodigo1->hide();
    QKeyEvent tab(QEvent::KeyPress, haciaAtras ? Qt::Key_Backtab : Qt::Key_Tab,
                  haciaAtras ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(campo, &tab);
}

void Rp_Trelvox::txtfields_KeyUp(int Index, int &KeyCode, int Shift)
{
    // A chord (Ctrl+A, Alt+...) types nothing: the box stays as it is.
    if (Shift & ConCtrlOAlt) {
        paraLaCaja_.clear();
        return;
    }
    lookup::BusquedaCodigo &caja = BusquedaCodigo1->Caja();
    campoDeLaCaja_ = Index;
    caja.setgConnString(DB_Dll::shared().gConnString);
    // The logged-in user: his rights decide the add, his salesman the customers listed.
    caja.Usuario = rt::Trim(data::loginValues().gUsuarioLogeado);
    caja.Buscar = txtfields(Index).Text();
    Rt_BusquedaCodigo::CajaQt vista(*BusquedaCodigo1);
    Rt_BusquedaCodigo::CampoQt campo(*cajas_.at(Index), txtfields(Index));
    const bool yaAbierta = !BusquedaCodigo1->isHidden();
    const QPoint lugar = BusquedaCodigo1->pos();
    Rt_BusquedaCodigo::MostrarBusquedaCodigo(vista, campo, KeyCode, "0");
    // Placed anew (opened, or F5): aside if it would hide another field.
    if (!BusquedaCodigo1->isHidden() && (!yaAbierta || BusquedaCodigo1->pos() != lugar))
        apartarCaja(*BusquedaCodigo1, *cajas_.at(Index));

    // A letter the code field refused: the search by name goes on in the box.
    const QString nombre = std::exchange(paraLaCaja_, QString());
    if (nombre.isEmpty() || BusquedaCodigo1->isHidden() || !BusquedaCodigo1->Calendar->isHidden())
        return;
    BusquedaCodigo1->TxtBusqueda->setText(QString::fromStdString(txtfields(Index).Text()) + nombre);
    BusquedaCodigo1->TxtBusqueda->setFocus(Qt::OtherFocusReason);
}

void Rp_Trelvox::BusquedaCodigo1_CodigoSeleccionado()
{
    rt::StepRunner run(lookup::ignorar);
    run([&] { txtfields(IndiceCampo).setText(rt::Trim(BusquedaCodigo1->Caja().codigo)); });
    run([&] { cajas_.at(IndiceCampo)->setFocus(Qt::OtherFocusReason); });
    run([&] {
        int tecla = TeclaEnter;
        txtfields_KeyDown(IndiceCampo, tecla, 0);
    });
    run([&] { BusquedaCodigo1->hide(); });
}

void Rp_Trelvox::BusquedaCodigo1_LostFocus()
{
    rt::StepRunner run(lookup::ignorar);
    run([&] { BusquedaCodigo1->hide(); });
}
