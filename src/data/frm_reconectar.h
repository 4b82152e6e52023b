// frmReconectar as the data-access object sees it: the small window that a
// reconnection series drives (a status text, a progress bar, "Reintentar"
// and "Cerrar Sistema"). The series shows it without waiting, sets its
// controls, lets it serve its events between attempts (where the clicks
// arrive) and unloads it. The Qt window lives in src/data/qt/ and the program
// installs it at start; without one, a plain window (values only) is shown
// through the dialog service as the form "frmReconectar", which is what tests
// answer, pressing its buttons at chosen attempts.
#pragma once

#include "platform/ui/dialog_service.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace data {

class FrmReconectar : public ui::ModalForm
{
public:
    std::string formName() const override { return "frmReconectar"; }
    // The dialog service's showModal calls this: the window appears and the
    // call returns at once (the series keeps driving it).
    int execModal() override = 0;

    virtual void setLblMensaje(const std::string &text) = 0;
    virtual void setPrgIntentos(int value) = 0;
    virtual void setCmdReintentarEnabled(bool enabled) = 0;
    virtual void Refresh() {}
    // Lets the pending events run; the buttons' clicks arrive here.
    virtual void DoEvents() = 0;
    // The series is over: the window goes away.
    virtual void Unload() = 0;

    void CmdReintentar_Click() { Reintentar = true; }
    void cmdCancelar_Click() { Cancelar = true; }

    bool Cancelar = false;   // "Cerrar Sistema" was pressed: the program ends
    bool Reintentar = false; // "Reintentar" was pressed: a new series starts at once
};

// The window's values without a screen. It keeps what the series set, in
// order, and presses its buttons when told to (tests).
class PlainFrmReconectar : public FrmReconectar
{
public:
    enum class Boton { Reintentar, CerrarSistema };

    int execModal() override;
    void setLblMensaje(const std::string &text) override { lblMensaje_ = text; }
    void setPrgIntentos(int value) override;
    void setCmdReintentarEnabled(bool enabled) override { reintentarHabilitado_ = enabled; }
    void DoEvents() override;
    void Unload() override;

    // Presses `boton` at the first event round of attempt `intento` (1 on) of
    // series `serie` (1 on). A disabled "Reintentar" does nothing, as on screen.
    void pulsarEn(int serie, int intento, Boton boton);
    // Runs at every event round (after the scheduled presses).
    void alAtenderEventos(std::function<void(PlainFrmReconectar &)> accion) { accion_ = std::move(accion); }
    void pulsar(Boton boton);

    const std::string &lblMensaje() const { return lblMensaje_; }
    int prgIntentos() const { return prgIntentos_; }
    bool cmdReintentarEnabled() const { return reintentarHabilitado_; }
    bool visible() const { return visible_; }
    bool descargada() const { return descargada_; }
    // Every value the bar took, in order; the series under way and its attempt.
    const std::vector<int> &progresos() const { return progresos_; }
    int serie() const { return serie_; }
    int intento() const { return intento_; }

private:
    struct Pulsacion
    {
        int serie;
        int intento;
        Boton boton;
        bool hecha = false;
    };

    std::string lblMensaje_;
    int prgIntentos_ = 0;
    bool reintentarHabilitado_ = false;
    bool visible_ = false;
    bool descargada_ = false;
    std::vector<int> progresos_;
    int serie_ = 0;
    int intento_ = 0;
    std::vector<Pulsacion> pulsaciones_;
    std::function<void(PlainFrmReconectar &)> accion_;
};

using FrmReconectarFactory = std::function<std::unique_ptr<FrmReconectar>()>;

// Installs the window the program shows; an empty factory goes back to the plain window.
void setFrmReconectarFactory(FrmReconectarFactory factory);
// A freshly loaded window: flags clear, bar at 0.
std::unique_ptr<FrmReconectar> createFrmReconectar();

// How long a reconnection waits. Tests shorten these; nothing else changes them.
struct TiemposReconexion
{
    int pausaMs = 500;              // between two attempts of a series
    int esperaConexionSegundos = 5; // connection time-out of a reopening
    int esperaComandoSegundos = 10; // command time-out of a reopened connection
    // The pause itself; empty: the thread sleeps.
    std::function<void(int milisegundos)> dormir;
};
TiemposReconexion &tiemposReconexion();

} // namespace data
