#include "forms/lbf_ctrl_display.h"

#include "forms/estilo_formulario.h"
#include "forms/imagenes.h"
#include "forms/twips.h"
#include "platform/ui/qt/window_owners.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using forms::RectTwips;

// A dialog window: a window manager keeps it above the window it stands
// over (the send window while a mail goes out), where a plain window may
// open under a modal one, unseen and out of reach of the keys. That window
// waits on the notice: a click on it or a switch to it brings the notice
// back above it, with the keys.
Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("Lbf_CtrlDisplay");
    ui::keepAboveOwner(*this);
    setWindowTitle("Procesando Datos");
    setFixedSize(forms::Px(7845), forms::Px(2790));
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);

    QFont negrita("MS Sans Serif", 12);
    negrita.setBold(true);
    for (int i = 0; i < 3; ++i) {
        auto *linea = new QLabel(this);
        linea->setObjectName("LblCtrol");
        linea->setProperty("Index", i);
        linea->setGeometry(RectTwips(0, 120 + 360 * i, 7815, 290));
        linea->setFont(negrita);
        linea->setAlignment(Qt::AlignCenter);
        linea->setAutoFillBackground(true);
        LblCtrol[static_cast<std::size_t>(i)] = linea;
    }

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(RectTwips(3480, 1320, 1095, 975));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CmdDisplayCancelar = new QPushButton("&Cancelar ", this);
    CmdDisplayCancelar->setObjectName("CmdDisplayCancelar");
    CmdDisplayCancelar->setGeometry(RectTwips(3120, 2400, 1695, 375));
    // Space, Enter and a click press it.
    CmdDisplayCancelar->setAutoDefault(true);
    QObject::connect(CmdDisplayCancelar, &QPushButton::clicked, this, [this] { CmdDisplayCancelar_Click(); });

    for (int n = 1; n <= 12; ++n)
        ImageList1.push_back(forms::CuadroCartel(n));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();

    Form_Load();
}

void Lbf_CtrlDisplay::Form_Load()
{
    ModGlobal::AplicarEstiloFormulario(*this, true, -1);
    if (QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText("&Cancelar");
    mostrarCuadro(1);
    // A constant opacity of 200 out of 255 for the whole window.
    setWindowOpacity(200 / 255.0);
}

void Lbf_CtrlDisplay::mostrarCuadro(int numero)
{
    // A picture the list does not hold leaves the previous one in place.
    if (numero < 1 || numero > static_cast<int>(ImageList1.size()) || ImageList1[numero - 1].isNull())
        return;
    Image1->setPixmap(ImageList1[static_cast<std::size_t>(numero - 1)]);
    cuadroMostrado_ = numero;
}

void Lbf_CtrlDisplay::Timer1_Timer()
{
    ++contador_;
    mostrarCuadro(contador_);
    if (contador_ >= 12)
        contador_ = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click()
{
    CmdDisplayCancelar->setText("Abortado");
}

// The work the notice stands for runs on while it is up, and the notice is
// its only way out: closed, it left the operator with no "Cancelar" until
// the work ended (a mail waiting on its server for minutes). A close is the
// cancel where there is one, which the work learns at its next look, as a
// click; the work itself closes the notice.
void Lbf_CtrlDisplay::closeEvent(QCloseEvent *evento)
{
    evento->ignore();
    if (!CmdDisplayCancelar->isHidden())
        CmdDisplayCancelar_Click();
}
