// The lookup windows of the filter fields as the user meets them: the real
// selection list and date picker, each opened modally through the dialog
// service. The user's answer is a key pressed in the window once its own
// event loop runs; every window opened is counted, and a window opened
// inside another one too. Boxes are answered as the scripted service does.
#pragma once

#include "lookup_lists/dll_consulta.h"
#include "lookup_lists/dll_consulta_qt.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/elegir_fecha.h"
#include "platform/ui/qt/calendario_qt.h"
#include "platform/ui/scripted_dialogs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace filtrostest {

class VentanasDeConsulta : public ui::ScriptedDialogs
{
public:
    // Return takes the row or the day, Escape leaves the window.
    Qt::Key tecla = Qt::Key_Return;
    int abiertas = 0;
    int unaDentroDeOtra = 0;

    int showModal(ui::ModalForm &form) override
    {
        ++abiertas;
        if (abierta_)
            ++unaDentroDeOtra;
        abierta_ = true;
        pulsar(tecla);
        QWidget *antes = QApplication::activeWindow();
        const int respuesta = form.execModal();
        abierta_ = false;
        // The window manager gives the window its focus back, a moment later.
        if (antes)
            antes->activateWindow();
        return respuesta;
    }

private:
    // The key, once the window's loop runs; a window that stays open (Enter
    // in an empty list) is then left with Esc, as a person would.
    static void pulsar(Qt::Key t)
    {
        QTimer::singleShot(0, qApp, [t] {
            QWidget *ventana = QApplication::activeModalWidget();
            if (!ventana)
                return;
            QTest::keyClick(ventana->focusWidget() ? ventana->focusWidget() : ventana, t);
            if (QApplication::activeModalWidget() == ventana)
                pulsar(Qt::Key_Escape);
        });
    }

    bool abierta_ = false;
};

// The real windows installed for a test's life, the notices of the field
// checks answered with OK; the service and the windows as they were after.
class ConVentanasDeConsulta
{
public:
    ConVentanasDeConsulta()
    {
        auto ventanas = std::make_unique<VentanasDeConsulta>();
        ventanas->alwaysAnswerFor("Aviso al operador...", vb::OK);
        ventanas_ = ventanas.get();
        previo_ = ui::setDialogs(std::move(ventanas));
        InstalarPantallaConsultaQt();
        platform::InstalarCalendarioQt();
    }
    ~ConVentanasDeConsulta()
    {
        setPantallaConsulta({});
        platform::setPantallaFecha({});
        ui::setDialogs(std::move(previo_));
    }
    ConVentanasDeConsulta(const ConVentanasDeConsulta &) = delete;
    ConVentanasDeConsulta &operator=(const ConVentanasDeConsulta &) = delete;
    VentanasDeConsulta *operator->() { return ventanas_; }
    VentanasDeConsulta &operator*() { return *ventanas_; }

private:
    VentanasDeConsulta *ventanas_;
    std::unique_ptr<ui::DialogService> previo_;
};

} // namespace filtrostest
