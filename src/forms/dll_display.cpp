/*
 * Drives the notice window through a QPointer, which turns null when the window is destroyed. That
 * lets cargar() tell a closed notice from an open one and build a new window on demand.
 * CartelInicio shows the window, CartelMostrar updates its lines and reports cancellation, and
 * CartelCerrar destroys it.
 */
#include "forms/dll_display.h"

#include "forms/lbf_ctrl_display.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

Dll_Display::Dll_Display() = default;

Dll_Display::~Dll_Display()
{
    // After the application is gone the window cannot be destroyed any more;
    // the process is ending then anyway.
    if (frm_ && QCoreApplication::instance())
        delete frm_.data();
}

Lbf_CtrlDisplay *Dll_Display::ventana() const
{
    return frm_.data();
}

Lbf_CtrlDisplay &Dll_Display::cargar()
{
    if (!frm_)
        frm_ = new Lbf_CtrlDisplay;
    return *frm_;
}

std::string Dll_Display::TextoNoNulo(const rt::Variant &valor)
{
    return ui::noticeLineText(valor);
}

void Dll_Display::CartelInicio(const std::string &Titulo, bool PermiteCancelar)
{
    Lbf_CtrlDisplay &frm = cargar();
    frm.Timer1->setInterval(100);
    frm.Timer1->start();
    frm.setWindowTitle(QString::fromStdString(Titulo));
    frm.CmdDisplayCancelar->setVisible(PermiteCancelar);
    frm.show();
    // The operator's keys reach the way out at once.
    if (PermiteCancelar)
        frm.CmdDisplayCancelar->setFocus(Qt::OtherFocusReason);
}

void Dll_Display::CartelMostrar(bool &Cancelado, const ui::NoticeLine &L1, const ui::NoticeLine &l2,
                                const ui::NoticeLine &l3)
{
    Lbf_CtrlDisplay &frm = cargar();
    const ui::NoticeLine *lineas[] = {&L1, &l2, &l3};
    // A line passed as nullopt keeps the text it already shows; only lines that hold a value are
    // replaced.
    for (std::size_t i = 0; i < 3; ++i)
        if (lineas[i]->has_value())
            frm.LblCtrol[i]->setText(QString::fromStdString(TextoNoNulo(**lineas[i])));
    frm.repaint();
    // Cancellation is read from the cancel button's text before events are served. A click handled
    // in this call's processEvents therefore shows up on the next call.
    Cancelado = frm.CmdDisplayCancelar->text() == QLatin1String("Abortado");
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar()
{
    Lbf_CtrlDisplay &frm = cargar();
    frm.Timer1->setInterval(0);
    frm.Timer1->stop();
    frm.hide();
    // The window is destroyed, not just hidden, and frm_ becomes null, so the next call builds a
    // fresh window.
    delete frm_.data();
}

void Dll_Display::Siempre_Visible(bool valor)
{
    Lbf_CtrlDisplay &frm = cargar();
    const QRect lugar = frm.geometry();
    const bool visible = frm.isVisible();
    frm.setWindowFlag(Qt::WindowStaysOnTopHint, valor);
    frm.setGeometry(lugar);
    if (visible)
        frm.show();
}
