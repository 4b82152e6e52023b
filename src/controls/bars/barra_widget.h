// BarraWidget: a bar on the screen. One custom-painted widget over the bar
// engine: it paints the element records, hit-tests the pointer to the topmost
// visible element and hands moves, clicks and the loss of focus to the engine.
// No exception leaves a Qt event handler of the bar.
#pragma once

#include "controls/bars/motor_barra.h"
#include "platform/ui/command_bar_style.h"

#include <QWidget>

namespace bars {

class BarraWidget : public QWidget, public MotorBarra
{
public:
    BarraWidget(const PoliticaBarra &politica, QWidget *parent = nullptr);

    // Twips per pixel (1440 / logical dpi by default); tests pin it.
    void setEscala(double twipsPorPixel);
    // The slot of the topmost visible element under a point (pixels), or -1
    // for the bar's own surface.
    int elementoEn(const QPoint &punto) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    template <class Paso> void sinExcepciones(Paso &&paso);
    int slotPresionado_ = -1;
    // The item the last click fell on, while its window stayed active: the
    // one a double click's second press may repeat.
    int slotDelClic_ = -1;
};

// The command bar, hosted by the send window.
class UtilKorvel : public BarraWidget, public ui::CommandBarStyle
{
public:
    explicit UtilKorvel(QWidget *parent = nullptr);
    void SetTheme(std::int16_t valor) override { MotorBarra::SetTheme(valor); }
    void ApplyColorStyle(std::int16_t nStyle) override { MotorBarra::ApplyColorStyle(nStyle); }
};

// The report toolbar, hosted by the report request form.
class TBarRep : public BarraWidget
{
public:
    explicit TBarRep(QWidget *parent = nullptr);
};

// The classic key code (27, 113 to 121 ...) of a Qt key, 0 for keys the bars
// do not know; modifiers play no part.
std::int16_t codigoTeclaClasico(int teclaQt);

} // namespace bars
