// sbStatusBar: the main window's status bar on screen. It owns the headless
// BarraEstado that CargarBarraEstado fills, and shows each panel in a label
// of its own; the date panel shows today's date in the regional short form.
#pragma once

#include "services/barra_estado.h"

#include <QStatusBar>
#include <QString>

#include <array>

class QLabel;
class QTimer;

class sbStatusBar : public QStatusBar
{
public:
    explicit sbStatusBar(QWidget *parent = nullptr);

    BarraEstado &modelo() { return modelo_; }
    // The label of panel `posicion` (1 to 7).
    QLabel *etiqueta(int posicion) const;

    // Shows the model's texts, tooltips and widths, and the date.
    void refrescar();

private:
    void ajustarAnchos(const std::array<QString, 7> &textos, const std::array<int, 7> &partes);

    BarraEstado modelo_;
    std::array<QLabel *, 7> etiquetas_{};
    QTimer *reloj_ = nullptr;
};
