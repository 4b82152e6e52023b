/*
 * Builds the program's one transfer status window on first request, with a top text line, a file
 * line and a 0 to 100 progress bar at fixed places. `instancia` and `cargada` read the same
 * guarded pointer, so code can test for the window without creating it.
 */
#include "transfer/frm_msg.h"

#include "forms/estilo_formulario.h"
#include "forms/twips.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {
// A QPointer turns null when the window is destroyed, so `instancia` then builds a new one and
// `cargada` reports false.
QPointer<FrmMsg> unica;
}

FrmMsg &FrmMsg::instancia()
{
    if (!unica)
        unica = new FrmMsg;
    return *unica;
}

bool FrmMsg::cargada()
{
    return !unica.isNull();
}

FrmMsg::FrmMsg()
{
    setObjectName("FrmMsg");
    // A fixed dialog, kept out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing only hides the window, so the one instance and its labels outlive a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle("Transferencia de archivos");
    setFixedSize(forms::Px(6585), forms::Px(2100));

    pbTotal = new QProgressBar(this);
    pbTotal->setObjectName("pbTotal");
    pbTotal->setRange(0, 100);
    pbTotal->setValue(0);
    pbTotal->setGeometry(forms::RectTwips(120, 1080, 6375, 735));
    lblArchivo = new QLabel("...", this);
    lblArchivo->setObjectName("lblArchivo");
    lblArchivo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblArchivo->setGeometry(forms::RectTwips(120, 480, 6375, 255));
    lbllinea1 = new QLabel("...", this);
    lbllinea1->setObjectName("lbllinea1");
    lbllinea1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbllinea1->setGeometry(forms::RectTwips(120, 120, 6375, 255));
    Form_Load();
}

void FrmMsg::Form_Load()
{
    ModGlobal::AplicarEstiloFormulario(*this, true, -1);
}
