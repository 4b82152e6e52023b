// Pointer, click and keyboard: the hovered and active items, the host's
// `click` and `CheckClick`, the suite's function keys and the loss of focus.
#include "controls/bars/motor_barra.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

namespace bars {

void MotorBarra::RaiseClick(const std::string &BTag)
{
    if (click)
        click(std::string(BTag)); // the host gets a copy
}

void MotorBarra::RaiseCheckClick(const std::string &BTag, bool Checked)
{
    if (CheckClick)
        CheckClick(std::string(BTag), Checked);
}

void MotorBarra::CambiarHover(int Index)
{
    if (!enabled_ || Index < -1)
        Index = -1;
    if (Index >= cantidadItems_)
        Index = -1;
    if (Index == indiceHover_)
        return;
    const int anterior = indiceHover_;
    indiceHover_ = Index;
    RefrescarItem(anterior);
    RefrescarItem(Index);
}

void MotorBarra::RefrescarItem(int Index)
{
    if (Index < 0 || Index >= cantidadItems_ || !items_[Index].Visible)
        return;
    AplicarEstiloItem(Index);
    AcomodarItem(Index);
    if (alRefrescarItem)
        alRefrescarItem(Index);
    repintar();
}

void MotorBarra::ProcesarClick(int Index)
{
    if (!enabled_ || Index < 0 || Index >= cantidadItems_)
        return;
    const ElementoBarra &it = items_[Index];
    if (!it.Visible || !it.Habilitado)
        return;

    const std::string texto = politica_.clickConTitulo ? it.Titulo : rt::UCase(it.Nombre);

    if (ItemCheckableAt(Index)) {
        const bool nuevo = !ItemCheckedAt(Index);
        SetItemCheckedAt(Index, nuevo);
        // An error of the host's handler ends the click here; it goes back to
        // whoever caused the click.
        RaiseCheckClick(it.Titulo, nuevo);
    }

    const int anterior = indiceActivo_;
    indiceActivo_ = Index;
    if (anterior != Index)
        RefrescarItem(anterior);
    RefrescarItem(Index);

    try {
        RaiseClick(texto);
    } catch (const std::exception &) {
        // An error of the host's `click` handler after a click is cleared; the
        // bar stays as the click left it.
    }
}

bool MotorBarra::ItemDisponible(const std::string &Name) const
{
    const int slot = BuscarItem(Name);
    return slot >= 0 && items_[slot].Visible && items_[slot].Habilitado;
}

namespace {

// The keys the bars answer, with the item name each one presses and the name
// an operator reads on the keyboard.
struct TeclaBarra
{
    std::int16_t codigo;
    const char *nombre;
    const char *leyenda;
};
constexpr TeclaBarra kTeclasBarra[] = {
    {27, "CANCELAR", "Esc"},  {113, "GRABAR", "F2"},   {114, "NUEVO", "F3"},   {115, "REPORTE", "F4"},
    {116, "CONSULTAR", "F5"}, {117, "PLANILLA", "F6"}, {121, "BORRAR", "F10"},
};

} // namespace

std::string MotorBarra::ItemDeTecla(std::int16_t KeyCode) const
{
    for (const TeclaBarra &t : kTeclasBarra) {
        if (t.codigo != KeyCode)
            continue;
        if (ItemDisponible(t.nombre))
            return t.nombre;
        // Without a usable "CANCELAR", Esc closes.
        if (KeyCode == 27 && ItemDisponible("CERRAR"))
            return "CERRAR";
        return {};
    }
    return {};
}

std::string MotorBarra::TeclaDelItem(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(items_.size()))
        return {};
    for (const TeclaBarra &t : kTeclasBarra)
        if (rt::StrComp(ItemDeTecla(t.codigo), items_[static_cast<std::size_t>(slot)].Nombre, rt::CompareMode::Text) ==
                0 &&
            !items_[static_cast<std::size_t>(slot)].Nombre.empty())
            return t.leyenda;
    return {};
}

void MotorBarra::KeyAnalisis(const std::int16_t &KeyCode)
{
    const std::string nombre = ItemDeTecla(KeyCode);
    if (nombre.empty())
        return;
    // Not trapped: an error of the host's handler reaches the caller.
    RaiseClick(rt::UCase(nombre));
}

void MotorBarra::PerderFoco()
{
    indiceHover_ = -1;
    indiceActivo_ = -1;
    AcomodarBotones();
}

void MotorBarra::PunteroSobreElemento(int slot)
{
    const bool disponible = slot >= 0 && slot < cantidadItems_ && items_[slot].Visible && items_[slot].Habilitado;
    CambiarHover(disponible ? slot : -1);
}

void MotorBarra::PunteroSobreSuperficie()
{
    CambiarHover(-1);
}

void MotorBarra::ClickEnElemento(int slot)
{
    ProcesarClick(slot);
}

} // namespace bars
