#include "services/barra_estado_qt.h"

#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int PanelFecha = 6;

QString q(const std::string &texto)
{
    return QString::fromStdString(texto);
}

} // namespace

sbStatusBar::sbStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName("sbStatusBar");
    setSizeGripEnabled(false);
    for (int i = 0; i < 7; ++i) {
        auto *etiqueta = new QLabel(this);
        const std::string &clave = modelo_.panel(i + 1).clave;
        etiqueta->setObjectName(clave.empty() ? QStringLiteral("FECHA") : q(clave));
        etiqueta->setFrameShape(QFrame::Panel);
        etiqueta->setFrameShadow(QFrame::Sunken);
        addPermanentWidget(etiqueta, i + 1 == 7 ? 1 : 0);
        etiquetas_[static_cast<std::size_t>(i)] = etiqueta;
    }
    modelo_.setAlCambiar([this] { refrescar(); });
    // The date panel follows the calendar while the program stays open.
    reloj_ = new QTimer(this);
    reloj_->setInterval(60 * 1000);
    connect(reloj_, &QTimer::timeout, this,
            [this] { etiquetas_[PanelFecha - 1]->setText(q(rt::Format(rt::Variant(rt::Date()), "Short Date"))); });
    reloj_->start();
    modelo_.setFuenteAncho([this] { return width(); });
    refrescar();
}

QLabel *sbStatusBar::etiqueta(int posicion) const
{
    if (posicion < 1 || posicion > 7)
        return nullptr;
    return etiquetas_[static_cast<std::size_t>(posicion - 1)];
}

void sbStatusBar::refrescar()
{
    for (int i = 1; i <= 7; ++i) {
        const PanelBarra &panel = modelo_.panel(i);
        QLabel *etiqueta = etiquetas_[static_cast<std::size_t>(i - 1)];
        if (i == PanelFecha)
            etiqueta->setText(q(rt::Format(rt::Variant(rt::Date()), "Short Date")));
        else
            etiqueta->setText(q(panel.texto));
        etiqueta->setToolTip(q(panel.tooltip));
        if (panel.ancho > 0)
            etiqueta->setFixedWidth(panel.ancho);
    }
}
