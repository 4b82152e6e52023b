#include "services/barra_estado_qt.h"

#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"

#include <QLabel>
#include <QLayout>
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
    std::array<QString, 7> textos;
    std::array<int, 7> anchos{};
    bool conAnchos = true;
    for (int i = 1; i <= 7; ++i) {
        const PanelBarra &panel = modelo_.panel(i);
        QLabel *etiqueta = etiquetas_[static_cast<std::size_t>(i - 1)];
        textos[static_cast<std::size_t>(i - 1)] =
            i == PanelFecha ? q(rt::Format(rt::Variant(rt::Date()), "Short Date")) : q(panel.texto);
        anchos[static_cast<std::size_t>(i - 1)] = panel.ancho;
        conAnchos = conAnchos && panel.ancho > 0;
        etiqueta->setText(textos[static_cast<std::size_t>(i - 1)]);
        etiqueta->setToolTip(q(panel.tooltip));
    }
    if (conAnchos)
        ajustarAnchos(textos, anchos);
}

// The shares of the bar's width are where each panel starts from. A short
// text ("V.1.0.0", "1 Caja principal") that does not fit its share widens
// its panel; what the bar then lacks comes out of the panels that grew most
// (a long server folder first), whose texts are shortened in the middle with
// the whole text in their tooltip. The message panel takes what remains.
void sbStatusBar::ajustarAnchos(const std::array<QString, 7> &textos, const std::array<int, 7> &partes)
{
    const int marco = 2 * etiquetas_[0]->frameWidth() + 4;
    const int separacion = layout() ? std::max(0, layout()->spacing()) + 4 : 6;
    std::array<int, 7> anchos = partes;
    // The message panel gives up its share first: it only has room for what is left.
    int total = 7 * separacion;
    for (std::size_t i = 0; i < 6; ++i) {
        anchos[i] = std::max(partes[i], fontMetrics().horizontalAdvance(textos[i]) + marco);
        total += anchos[i];
    }
    int sobra = total - width();
    while (sobra > 0) {
        std::size_t mayor = 7;
        for (std::size_t i = 0; i < 6; ++i)
            if (anchos[i] > partes[i] && (mayor == 7 || anchos[i] - partes[i] > anchos[mayor] - partes[mayor]))
                mayor = i;
        if (mayor == 7)
            break;
        const int recorte = std::min(sobra, anchos[mayor] - partes[mayor]);
        anchos[mayor] -= recorte;
        sobra -= recorte;
    }
    for (std::size_t i = 0; i < 7; ++i) {
        QLabel *etiqueta = etiquetas_[i];
        if (i == 6) {
            etiqueta->setMinimumWidth(0);
            etiqueta->setMaximumWidth(QWIDGETSIZE_MAX);
            continue;
        }
        etiqueta->setFixedWidth(anchos[i]);
        // A panel sized to its text holds it whole: eliding to the rounded
        // advance would cut a text whose exact width is a fraction wider.
        const bool cabe = anchos[i] >= fontMetrics().horizontalAdvance(textos[i]) + marco;
        const QString visible =
            cabe ? textos[i] : fontMetrics().elidedText(textos[i], Qt::ElideMiddle, anchos[i] - marco);
        etiqueta->setText(visible);
        if (visible != textos[i] && etiqueta->toolTip().isEmpty())
            etiqueta->setToolTip(textos[i]);
    }
}
