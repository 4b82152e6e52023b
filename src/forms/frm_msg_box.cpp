#include "forms/frm_msg_box.h"

#include "forms/estilo_formulario.h"
#include "forms/imagenes.h"
#include "forms/twips.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using forms::RectTwips;

FrmMsgBox::FrmMsgBox(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrmMsgBox");
    setWindowTitle("Aviso al operador");
    setFixedSize(forms::Px(6720), forms::Px(2010));

    for (int i = 0; i < 5; ++i) {
        auto *imagen = new QLabel(this);
        imagen->setObjectName("Image1");
        imagen->setProperty("Index", i);
        imagen->setGeometry(RectTwips(120, 240, 1020, 900));
        imagen->setScaledContents(true);
        imagen->setPixmap(forms::ImagenMensaje(i));
        imagen->setVisible(i == 4);
        Image1[static_cast<std::size_t>(i)] = imagen;
    }

    lblMensaje = new QLabel("Atencion!", this);
    lblMensaje->setObjectName("lblMensaje");
    lblMensaje->setGeometry(RectTwips(1440, 120, 4935, 1095));
    lblMensaje->setWordWrap(true);
    lblMensaje->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Line1 = new QFrame(this);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(RectTwips(1320, 1312, 5160, 15));

    CmdAceptar = new QPushButton("&Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdAceptar->setGeometry(RectTwips(2040, 1440, 3375, 495));
    QObject::connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });

    espera_ = new QTimer(this);
    espera_->setSingleShot(true);
    QObject::connect(espera_, &QTimer::timeout, this, [this] { hide(); });
}

void FrmMsgBox::Form_Load()
{
    if (QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowTitle(QString::fromStdString(Titulo));
    lblMensaje->setText(QString::fromStdString(mensaje));
    ModGlobal::AplicarEstiloFormulario(*this, true, -1);
}

void FrmMsgBox::Form_Activate()
{
    // A steady clock: a wait that crosses midnight ends on time as well.
    if (Espera > 0)
        espera_->start(Espera * 1000);
}

void FrmMsgBox::ActualizarLeyenda()
{
    setWindowTitle(QString::fromStdString(Titulo));
    lblMensaje->setText(QString::fromStdString(mensaje));
    lblMensaje->repaint();
}

void FrmMsgBox::CmdAceptar_Click()
{
    espera_->stop();
    accept();
}

int FrmMsgBox::execModal()
{
    Form_Load();
    return exec();
}

void FrmMsgBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void FrmMsgBox::hideEvent(QHideEvent *event)
{
    espera_->stop();
    QDialog::hideEvent(event);
}

namespace MsgBoxTemporal {

int ImagenDeEstilo(int Estilo)
{
    switch (Estilo) {
    case vb::Critical:
        return 0;
    case vb::Information:
        return 1;
    case vb::Question:
        return 2;
    case vb::Exclamation:
        return 3;
    default:
        return 4;
    }
}

void MostrarMensajeTemporal(const std::string &Mensaje, std::int16_t Estilo, const std::string &Titulo,
                            std::int16_t Espera)
{
    // A fresh box each time: the next message starts with a new window.
    FrmMsgBox frm;
    rt::StepRunner paso([](const rt::Error &) { return vb::Ignore; });
    paso([&] {
        frm.mensaje = Mensaje;
        frm.Titulo = Titulo;
        frm.Espera = Espera;
    });
    paso([&] {
        const int visible = ImagenDeEstilo(Estilo);
        for (int i = 0; i < 5; ++i)
            frm.Image1[static_cast<std::size_t>(i)]->setVisible(i == visible);
    });
    paso([&] { ui::dialogs().timedMessage(frm, Mensaje, Estilo, Titulo, Espera); });
}

} // namespace MsgBoxTemporal
