#include "forms/fss_status.h"

#include "forms/imagenes.h"
#include "forms/twips.h"

#include <QLabel>
#include <QTimer>

using forms::Px;
using forms::RectTwips;

namespace {
bool conjuntoValido(int k)
{
    return k >= 1 && k <= 14;
}
} // namespace

FSS_Status::FSS_Status(QWidget *parent) : QWidget(parent)
{
    setObjectName("FSS_Status");
    setProperty("TypeName", "FSS_Status");
    setFixedSize(Px(9615), Px(1695));
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);

    lblMsn = new QLabel("...", this);
    lblMsn->setObjectName("lblMsn");
    lblMsn->setGeometry(RectTwips(2925, 720, 6345, 615));
    QFont fuente("Courier New");
    fuente.setPointSizeF(8.25);
    fuente.setBold(true);
    lblMsn->setFont(fuente);

    for (int k = 1; k <= 14; ++k) {
        for (int i = 0; i < 3; ++i) {
            auto *cuadro = new QLabel(this);
            cuadro->setObjectName(QString("Img%1").arg(k));
            cuadro->setProperty("Index", i);
            const QPixmap dibujo = forms::CuadroEstado(k, i);
            // Frame 0 shows its picture at its own size; frames 1 and 2 stretch it.
            if (i == 0) {
                cuadro->resize(k == 14 ? QSize(Px(915), Px(780)) : QSize(Px(900), Px(1050)));
            } else {
                const int lado = Px(i == 1 ? 1035 : 1500);
                cuadro->resize(lado, lado);
                cuadro->setScaledContents(true);
            }
            cuadro->setPixmap(dibujo);
            cuadro->setVisible(false);
            img_[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i)] = cuadro;
        }
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

QLabel *FSS_Status::Img(int conjunto, int indice) const
{
    if (!conjuntoValido(conjunto) || indice < 0 || indice > 2)
        return nullptr;
    return img_[static_cast<std::size_t>(conjunto - 1)][static_cast<std::size_t>(indice)];
}

void FSS_Status::Inicializar()
{
    if (!conjuntoValido(Opcion))
        return;
    Img(Opcion, 0)->move(Px(1380), Px(360));
    Img(Opcion, 1)->move(Px(1380), Px(360));
    Img(Opcion, 2)->move(Px(1260), Px(105));
    Img(Opcion, 0)->setVisible(true);
}

void FSS_Status::Timer1_Timer()
{
    lblMsn->setText(QString::fromStdString(mensaje));
    if (gStop)
        return;
    // The bounds of the first set serve for every set: frames 0 to 2.
    if (indiceCuadro_ > 2)
        indiceCuadro_ = 0;
    if (conjuntoValido(Opcion))
        for (int i = 0; i < 3; ++i)
            Img(Opcion, i)->setVisible(i == indiceCuadro_);
    ++indiceCuadro_;
}
