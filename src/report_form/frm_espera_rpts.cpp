#include "report_form/frm_espera_rpts.h"

#include "forms/estilo_formulario.h"
#include "forms/fss_status.h"
#include "forms/twips.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>

#include <memory>

namespace {

std::unique_ptr<FrmEsperaRpts> &unica()
{
    static std::unique_ptr<FrmEsperaRpts> ventana;
    return ventana;
}

} // namespace

FrmEsperaRpts::FrmEsperaRpts() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("FrmEsperaRpts");
    setWindowTitle(QString::fromUtf8("Cargando Reporte"));
    // Shown above the others without taking the focus from the window that has it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(forms::Px(8370), forms::Px(1575));

    FSS_Status1 = new FSS_Status(this);
    FSS_Status1->setObjectName("FSS_Status1");
    FSS_Status1->setGeometry(0, 0, width(), height());

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(forms::RectTwips(8370 - 225 - 30, 0, 225, 315));
    lblMinimizar = new QLabel(QString::fromUtf8("_"), Frame1);
    lblMinimizar->setObjectName("lblMinimizar");
    lblMinimizar->setToolTip(QString::fromUtf8("Minimizar"));
    lblMinimizar->setGeometry(0, 0, Frame1->width(), Frame1->height());
    lblMinimizar->installEventFilter(this);
}

FrmEsperaRpts &FrmEsperaRpts::instance()
{
    if (!unica()) {
        unica().reset(new FrmEsperaRpts);
        unica()->Form_Load();
    }
    return *unica();
}

void FrmEsperaRpts::liberar()
{
    unica().reset();
}

bool FrmEsperaRpts::existe()
{
    return unica() != nullptr;
}

void FrmEsperaRpts::Form_Load()
{
    show();
    raise();
    // Once, so that the window paints.
    QApplication::processEvents();
    FSS_Status1->Opcion = 1;
    FSS_Status1->Inicializar();
    FSS_Status1->mensaje = "Cargando Reporte, espere por favor";
    // One step at once: the message is in the label before the first tick.
    FSS_Status1->Timer1_Timer();
    ModGlobal::AplicarEstiloFormulario(*this, true, -1);
}

void FrmEsperaRpts::lblMinimizar_Click()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

bool FrmEsperaRpts::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lblMinimizar && evento->type() == QEvent::MouseButtonRelease) {
        lblMinimizar_Click();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

namespace report_form {

void EsperaPorVentana::Ocultar()
{
    FrmEsperaRpts::instance().hide();
    FrmEsperaRpts::liberar();
}

} // namespace report_form
