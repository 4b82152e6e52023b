#include "controls/bars/barra_widget.h"

#include "controls/bars/medidor_qt.h"
#include "controls/bars/pintor_barra.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <exception>

namespace bars {

BarraWidget::BarraWidget(const PoliticaBarra &politica, QWidget *parent) : QWidget(parent), MotorBarra(politica)
{
    setObjectName(QString::fromLatin1(politica.nombreTipo));
    // Click focus, so that the bar learns when it loses the focus.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    const int dpi = logicalDpiX();
    setEscala(dpi > 0 ? 1440.0 / dpi : 15.0);
    invalidar = [this] { update(); };
}

void BarraWidget::setEscala(double twipsPorPixel)
{
    setTwipsPorPixel(twipsPorPixel);
    setMedidor(std::make_shared<MedidorQt>(twipsPorPixel));
    sinExcepciones([&] {
        setTamanoSuperficie(static_cast<float>(width() * twipsPorPixel), static_cast<float>(height() * twipsPorPixel));
    });
}

template <class Paso> void BarraWidget::sinExcepciones(Paso &&paso)
{
    // Qt cannot carry an exception out of an event handler; what the bar does
    // not clear itself ends here.
    try {
        paso();
    } catch (const std::exception &) {
    } catch (...) {
    }
}

int BarraWidget::elementoEn(const QPoint &punto) const
{
    const double t = twipsPorPixel();
    const float x = static_cast<float>((punto.x() + 0.5) * t);
    const float y = static_cast<float>((punto.y() + 0.5) * t);
    const auto &orden = controles().ordenZ();
    for (auto it = orden.rbegin(); it != orden.rend(); ++it) {
        const Elemento &e = controles().at(it->arreglo, it->indice);
        if (e.visible && e.contiene(x, y))
            return it->indice;
    }
    return -1;
}

void BarraWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    sinExcepciones([&] { pintarBarra(p, *this); });
}

void BarraWidget::resizeEvent(QResizeEvent *)
{
    const double t = twipsPorPixel();
    sinExcepciones([&] { setTamanoSuperficie(static_cast<float>(width() * t), static_cast<float>(height() * t)); });
}

void BarraWidget::mouseMoveEvent(QMouseEvent *event)
{
    const int slot = elementoEn(event->position().toPoint());
    sinExcepciones([&] {
        if (slot >= 0)
            PunteroSobreElemento(slot);
        else
            PunteroSobreSuperficie();
    });
}

void BarraWidget::mousePressEvent(QMouseEvent *event)
{
    slotPresionado_ = event->button() == Qt::LeftButton ? elementoEn(event->position().toPoint()) : -1;
    slotDelClic_ = -1;
}

void BarraWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const int slot = elementoEn(event->position().toPoint());
    const int presionado = slotPresionado_;
    slotPresionado_ = -1;
    if (event->button() != Qt::LeftButton || slot < 0 || slot != presionado)
        return;
    // Before the host's handler, which may open a window of its own (a
    // preview) and so forget it again.
    slotDelClic_ = slot;
    // A `click` error is cleared by the engine; a `CheckClick` error ends the
    // click and is cleared here.
    sinExcepciones([&] { ClickEnElemento(slot); });
}

// The second press of a double click: Qt hands it here instead of as a
// press, and QWidget's own handler took it for one, so that the release
// after it made a second click (a checkable item toggled back, as if nothing
// had been done). A double click is one click: its second press raises
// nothing. Qt times a double click from the first press alone, whatever came
// between: a press that follows a click on another item, or a click whose
// window went inactive meanwhile (the preview it opened, closed at once), is
// a press of its own.
void BarraWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const bool segundaPresion = event->button() == Qt::LeftButton && slotDelClic_ >= 0 &&
                                elementoEn(event->position().toPoint()) == slotDelClic_;
    if (!segundaPresion) {
        mousePressEvent(event);
        return;
    }
    slotPresionado_ = -1;
    slotDelClic_ = -1;
}

void BarraWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    sinExcepciones([&] { PerderFoco(); });
}

bool BarraWidget::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        slotDelClic_ = -1;
    if (event->type() == QEvent::ToolTip) {
        auto *ayuda = static_cast<QHelpEvent *>(event);
        const double t = twipsPorPixel();
        const float x = static_cast<float>((ayuda->pos().x() + 0.5) * t);
        const float y = static_cast<float>((ayuda->pos().y() + 0.5) * t);
        const auto &orden = controles().ordenZ();
        for (auto it = orden.rbegin(); it != orden.rend(); ++it) {
            const Elemento &e = controles().at(it->arreglo, it->indice);
            if (e.visible && e.contiene(x, y)) {
                if (!e.toolTip.empty()) {
                    // The key that presses the button, where one does.
                    std::string texto = e.toolTip;
                    if (const std::string tecla = TeclaDelItem(it->indice); !tecla.empty())
                        texto += " (" + tecla + ")";
                    QToolTip::showText(ayuda->globalPos(), QString::fromStdString(texto), this);
                    return true;
                }
                break;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

UtilKorvel::UtilKorvel(QWidget *parent) : BarraWidget(PoliticaBarra::utilKorvel(), parent) {}

TBarRep::TBarRep(QWidget *parent) : BarraWidget(PoliticaBarra::tbarRep(), parent) {}

std::int16_t codigoTeclaClasico(int teclaQt)
{
    if (teclaQt == Qt::Key_Escape)
        return 27;
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F24)
        return static_cast<std::int16_t>(112 + (teclaQt - Qt::Key_F1));
    if (teclaQt == Qt::Key_Return || teclaQt == Qt::Key_Enter)
        return 13;
    if (teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z)
        return static_cast<std::int16_t>(teclaQt);
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
        return static_cast<std::int16_t>(teclaQt);
    return 0;
}

} // namespace bars
