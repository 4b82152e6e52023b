/*
 * Builds the program's one reception notification window on first request: a title, a wrapped
 * information text, a progress line and a 0 to 100 progress bar, stacked top to bottom.
 * `instancia` creates it and `cargada` reports whether it exists without creating it. Both read
 * the same guarded pointer, which Qt clears when the window is deleted, so a later `instancia`
 * starts over with fresh labels.
 */
#include "transfer/frm_notificacion_recepcioon.h"

#include "forms/estilo_formulario.h"
#include "forms/twips.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {
QPointer<FrmNotificacionRecepcioon> unica;
}

FrmNotificacionRecepcioon &FrmNotificacionRecepcioon::instancia()
{
    if (!unica)
        unica = new FrmNotificacionRecepcioon;
    return *unica;
}

bool FrmNotificacionRecepcioon::cargada()
{
    return !unica.isNull();
}

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon()
{
    setObjectName("FrmNotificacionRecepcioon");
    // A fixed tool window: small caption bar, no minimise or maximise, out of the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle("Recepcionando...");
    resize(forms::Px(6285), forms::Px(1830));

    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->setGeometry(forms::RectTwips(0, 1200, 6255, 615));
    // Each label is centred, wraps long text and is parented to the window, which owns and deletes
    // it.
    auto etiqueta = [this](const char *nombre, const QString &texto, QRect lugar) {
        auto *label = new QLabel(texto, this);
        label->setObjectName(nombre);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setGeometry(lugar);
        return label;
    };
    LblProgreso = etiqueta("LblProgreso", ".", forms::RectTwips(0, 960, 6255, 255));
    LblInfo = etiqueta("LblInfo", "...", forms::RectTwips(0, 360, 6255, 495));
    LblTitulo = etiqueta("LblTitulo", QString::fromUtf8("Recepcionando información de Puntos de Venta"),
                         forms::RectTwips(0, 0, 6255, 255));
    Form_Load();
}

void FrmNotificacionRecepcioon::Form_Load()
{
    ModGlobal::AplicarEstiloFormulario(*this, true, -1);
}
