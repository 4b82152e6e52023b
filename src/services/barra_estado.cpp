// The status bar's contents. The cash box comes from the start-up's values
// and goes into the lookups and the insert escaped, as every outside value.
#include "services/barra_estado.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "data/sql_value.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/version_programa.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t IndiceFueraDeRango = 35600;
constexpr std::int32_t ElementoNoEncontrado = 35601;

} // namespace

BarraEstado::BarraEstado()
{
    // This order fixes the positions. VERSION is 1, the date panel is 6 and MENSAJE is 7. The
    // width shares in CargarBarraEstado are applied by position in this order.
    for (const char *clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "", "MENSAJE"})
        paneles_.push_back(PanelBarra{clave, 0, {}, {}});
}

PanelBarra &BarraEstado::panel(int posicion)
{
    // The non-const form calls the const lookup and casts the result back, so both forms share one
    // range check.
    return const_cast<PanelBarra &>(static_cast<const BarraEstado &>(*this).panel(posicion));
}

const PanelBarra &BarraEstado::panel(int posicion) const
{
    if (posicion < 1 || posicion > cantidad())
        throw rt::Error(IndiceFueraDeRango, "Index out of bounds", "StatusBar");
    return paneles_[static_cast<std::size_t>(posicion - 1)];
}

PanelBarra &BarraEstado::panel(const std::string &clave)
{
    // The date panel's empty key is skipped, so asking for "" raises 35601. When two panels match,
    // the first one wins.
    for (PanelBarra &p : paneles_)
        if (!p.clave.empty() && rt::StrComp(p.clave, clave, rt::CompareMode::Text) == 0)
            return p;
    throw rt::Error(ElementoNoEncontrado, "Element not found", "StatusBar");
}

namespace ModGlobal {

std::string TextoVersion()
{
    const VersionPrograma v = versionPrograma();
    // For version 2, 5, 13 this gives "V.2.5.13".
    return "V." + std::to_string(v.mayor) + "." + std::to_string(v.menor) + "." + std::to_string(v.revision);
}

namespace {

// The cash box's description; the lookup trims and escapes the key itself.
std::string descripcionCaja(DB_Dll &db, const std::string &tabla, const std::string &caja)
{
    return db.DatosTabla(tabla, caja, "Descripcion", "IdCajas", rt::Variant(std::int32_t(8)), {}, true, true)
        .toString();
}

} // namespace

void CargarBarraEstado(BarraEstado &barra, const std::string &mensaje)
{
    DB_Dll &db = DB_Dll::shared();
    data::LoginValues &login = data::loginValues();
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });

    std::int16_t ancho = 0;
    run([&] {
        // Widths are held in 16 bits. A wider or negative bar raises overflow, the step is skipped
        // and ancho stays 0, so every panel then gets width 0.
        if (barra.ancho() > std::numeric_limits<std::int16_t>::max() || barra.ancho() < 0)
            throw rt::Error::runtime(rt::errnum::Overflow);
        ancho = static_cast<std::int16_t>(barra.ancho());
    });
    run([&] { barra.panel("MENSAJE").texto = mensaje; });
    bool llena = false;
    run([&] { llena = !barra.panel("SERVER").texto.empty(); });
    // A SERVER panel with text marks a bar that was loaded already. Only the message changes, and
    // whoever shows the bar is told before returning.
    if (llena) {
        barra.avisarCambio();
        return;
    }

    // The shares add up to 1. On an 800-pixel bar: VERSION 40, SERVER, BASEDEDATOS and USUARIO 120
    // each, CAJA and the date 80 each, MENSAJE 240. Fractions are truncated.
    static constexpr std::array<double, 7> Partes{0.05, 0.15, 0.15, 0.15, 0.1, 0.1, 0.3};
    for (int i = 0; i < 7; ++i)
        run([&] { barra.panel(i + 1).ancho = static_cast<int>(ancho * Partes[static_cast<std::size_t>(i)]); });

    run([&] { barra.panel("SERVER").texto = "Srv: " + db.gServidor; });
    run([&] {
        // The logged-in user is shown when there is one; otherwise the connection's user is shown.
        barra.panel("USUARIO").texto = "Uid: " + (login.gUsuarioLogeado.empty() ? db.gUsuario : login.gUsuarioLogeado);
    });
    run([&] { barra.panel("BASEDEDATOS").texto = "Db: " + db.gDBName; });
    run([&] { barra.panel("BASEDEDATOS").tooltip = "Db: " + db.gDBName; });

    run([&] {
        // An empty cash box becomes "1" in the shared login values too, so later steps and callers
        // see the same box.
        if (login.gCaja.empty())
            login.gCaja = "1";
    });
    std::string descripcion;
    run([&] { descripcion = descripcionCaja(db, "@Admin_V_TA_Cajas", login.gCaja); });
    run([&] {
        // Only a blank description leads to the insert. If the lookup step failed, descripcion is
        // still empty, so the insert is tried then as well.
        if (!rt::Trim(descripcion).empty())
            return;
        const std::string codigo = Dll_Funciones().NormalizaCodigo(rt::Trim(login.gCaja), 4);
        // The key is the box normalized to four characters, while the description uses the box as
        // typed, e.g. "CAJA 1".
        db.EjecutaConsultaSQL("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(" +
                              data::SQLValue(rt::Variant(codigo), "'") + "," +
                              data::SQLValue(rt::Variant("CAJA " + login.gCaja), "'") + ")");
    });
    // The shown description comes from V_TA_Cajas, not from the @Admin_ table checked above.
    run([&] { barra.panel("CAJA").texto = login.gCaja + " " + descripcionCaja(db, "V_TA_Cajas", login.gCaja); });
    run([&] { barra.panel("VERSION").texto = TextoVersion(); });

    // Tooltips are copied after all texts are set, so they repeat the final texts.
    run([&] { barra.panel("SERVER").tooltip = barra.panel("SERVER").texto; });
    run([&] { barra.panel("USUARIO").tooltip = barra.panel("USUARIO").texto; });
    run([&] { barra.panel("CAJA").tooltip = barra.panel("CAJA").texto; });
    barra.avisarCambio();
}

} // namespace ModGlobal
