/*
 * Picks the reconnection window through an installable factory and provides the plain window,
 * which records what a series sets and replays scheduled presses. setPrgIntentos derives the
 * current series and attempt from the bar's values. DoEvents uses that pair to fire each scheduled
 * press once.
 */
#include "data/frm_reconectar.h"

namespace data {

namespace {

FrmReconectarFactory &factory()
{
    // A function-local static: it is created on first use and shared by both functions below.
    static FrmReconectarFactory instance;
    return instance;
}

} // namespace

int PlainFrmReconectar::execModal()
{
    visible_ = true;
    return 0;
}

// Each series starts with the bar at 0 and each attempt moves it on, so the
// bar alone tells which series and attempt are under way.
void PlainFrmReconectar::setPrgIntentos(int value)
{
    if (value == 0) {
        // A repeated zero doesn't open a new series. Values 0,0,1,2 leave series 1 at attempt 2,
        // while 0,1,0 starts series 2.
        if (progresos_.empty() || progresos_.back() != 0) {
            ++serie_;
            intento_ = 0;
        }
    } else {
        ++intento_;
    }
    prgIntentos_ = value;
    progresos_.push_back(value);
}

void PlainFrmReconectar::pulsar(Boton boton)
{
    if (boton == Boton::CerrarSistema)
        cmdCancelar_Click();
    else if (reintentarHabilitado_)
        CmdReintentar_Click();
}

void PlainFrmReconectar::pulsarEn(int serie, int intento, Boton boton)
{
    pulsaciones_.push_back({serie, intento, boton});
}

void PlainFrmReconectar::DoEvents()
{
    for (Pulsacion &p : pulsaciones_) {
        if (p.hecha || p.serie != serie_ || p.intento != intento_)
            continue;
        // Marked before pressing, so the same press never fires again at a later round of that
        // attempt.
        p.hecha = true;
        pulsar(p.boton);
    }
    if (accion_)
        accion_(*this);
}

void PlainFrmReconectar::Unload()
{
    visible_ = false;
    descargada_ = true;
}

void setFrmReconectarFactory(FrmReconectarFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<FrmReconectar> createFrmReconectar()
{
    if (factory())
        return factory()();
    return std::make_unique<PlainFrmReconectar>();
}

TiemposReconexion &tiemposReconexion()
{
    static TiemposReconexion tiempos;
    return tiempos;
}

} // namespace data
