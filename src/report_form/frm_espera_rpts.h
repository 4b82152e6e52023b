// FrmEsperaRpts: the small frameless notice "Cargando Reporte, espere por
// favor" above every other window. One program-wide instance, created and
// loaded on first reference; its load shows it without taking the focus.
// The request refers to it only to hide it after a run and then drops it, so
// it shows for a moment after each report.
#pragma once

#include "report_form/interfaces_solicitud.h"

#include <QWidget>

class FSS_Status;
class QFrame;
class QLabel;

class FrmEsperaRpts : public QWidget
{
public:
    // The instance the name denotes: created and loaded on first reference.
    static FrmEsperaRpts &instance();
    // Drops the instance (the request's release); the next reference makes a new one.
    static void liberar();
    static bool existe();

    FSS_Status *FSS_Status1 = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *lblMinimizar = nullptr;

    void Form_Load();
    void lblMinimizar_Click();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    FrmEsperaRpts();
};

namespace report_form {

// The request's wait window: hides FrmEsperaRpts (loading it first, as the
// reference does) and releases it.
class EsperaPorVentana : public VentanaEspera
{
public:
    void Ocultar() override;
};

} // namespace report_form
