// The status bar of the main window, without a screen: seven panels found by
// key for their texts and by position (1 to 7) for their widths, and the
// bar's width. The Qt status bar (barra_estado_qt.h) shows this model.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct PanelBarra
{
    std::string clave; // "" for the date panel, which shows the date by itself
    int ancho = 0;
    std::string texto;
    std::string tooltip;
};

class BarraEstado
{
public:
    // The main window's panels: "VERSION", "SERVER", "BASEDEDATOS", "USUARIO",
    // "CAJA", the date panel and "MENSAJE".
    BarraEstado();

    // The bar's width as its window lays it out; the panels keep theirs.
    int ancho() const { return fuenteAncho_ ? fuenteAncho_() : ancho_; }
    void setAncho(int ancho) { ancho_ = ancho; }
    // The bar on screen gives its own width at each reading.
    void setFuenteAncho(std::function<int()> fuente) { fuenteAncho_ = std::move(fuente); }

    int cantidad() const { return static_cast<int>(paneles_.size()); }
    // Position 1 to cantidad(); error 35600 outside.
    PanelBarra &panel(int posicion);
    // Key compared without regard to letter case; error 35601 when no panel has it.
    PanelBarra &panel(const std::string &clave);
    const PanelBarra &panel(int posicion) const;

    // Whoever shows the bar is told after each change made through CargarBarraEstado.
    void setAlCambiar(std::function<void()> aviso) { alCambiar_ = std::move(aviso); }
    void avisarCambio() const
    {
        if (alCambiar_)
            alCambiar_();
    }

private:
    int ancho_ = 0;
    std::function<int()> fuenteAncho_;
    std::vector<PanelBarra> paneles_;
    std::function<void()> alCambiar_;
};

namespace ModGlobal {

// The version panel's text: "V." + major + "." + minor + "." + revision.
std::string TextoVersion();

// Fills the bar once the program is connected: server, database, user, cash
// box and version, and `mensaje` in "MENSAJE". A bar filled already only
// takes the new message. A cash box without a row in the cash-box table gets
// one ("CAJA " + the number). Every step runs even when an earlier one failed,
// and nothing is shown.
void CargarBarraEstado(BarraEstado &barra, const std::string &mensaje);

} // namespace ModGlobal
