/*
 * Saves, restores, deletes and lists a form's named templates, each a set of saved values in
 * ta_config_form under a key of the form name followed by @prefix@name. Every public function runs
 * its steps through a StepRunner that ignores errors, so a failing step never stops the later
 * ones; saving and deleting report database errors back as text instead. Both end by reloading the
 * combo box CboPlantilla through CargarPlantillas.
 */
#include "forms/plantillas.h"

#include "forms/clave_config_form.h"
#include "forms/control_guardable.h"
#include "forms/ultimos_valores.h"

#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

namespace ModGlobal {
namespace {

namespace cf = forms::configform;

constexpr const char *Combo = "CboPlantilla";
constexpr const char *PlantillaGeneral = "General";

rt::StepRunner pasosQueSiguen()
{
    // Every error maps to Ignore, so the runner moves on to the next step; GrabarPlantilla still
    // reads the failure through lastError.
    return rt::StepRunner([](const rt::Error &) { return vb::Ignore; });
}

std::string contexto(const std::string &prefijo, const std::string &nombre)
{
    // contexto("R", "Mes") gives "@R@Mes"; with an empty name it is the marker the listing
    // searches for.
    return "@" + prefijo + "@" + nombre;
}

// The save leaves a refused statement in the shared connection's list; the
// list is read before the next query clears it.
std::string errorDeLaBase()
{
    const adodb::Errors &errores = DB_Dll::shared().gCnn.errors();
    if (errores.empty())
        return {};
    const std::string descripcion = errores.item(0).description();
    // An error without a description is reported by its number, as "error" and the number.
    return descripcion.empty() ? std::string("error ") + std::to_string(errores.item(0).number()) : descripcion;
}

} // namespace

long LargoMaximoPlantilla(const std::string &Prefijo, const forms::FormularioGuardable &Form)
{
    // The key column's width less the form name and both markers is the room left for a template
    // name.
    return cf::AnchoFormulario - rt::Len(Form.Name() + contexto(Prefijo, {}));
}

std::string GrabarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form)
{
    rt::StepRunner run = pasosQueSiguen();
    std::string nombre;
    std::string error;
    run([&] { nombre = Form.Control(Combo).Text(); });
    run([&] {
        // Clearing first means only errors raised by this save are read back afterwards.
        DB_Dll::shared().gCnn.errors().clear();
        GrabaUltimosValoresDB(Form, contexto(Prefijo, nombre), {}, false);
        error = errorDeLaBase();
    });
    // A step that failed before the save finished stored nothing either.
    if (error.empty() && run.lastError())
        error = run.lastError()->description();
    run([&] { CargarPlantillas(Prefijo, Form); });
    // Reloading leaves the combo on General, so the name just saved is put back.
    run([&] { Form.Control(Combo).setText(nombre); });
    return error;
}

void RecuperarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form)
{
    rt::StepRunner run = pasosQueSiguen();
    run([&] { RecuperaUltimosValoresDB(Form, contexto(Prefijo, Form.Control(Combo).Text()), {}); });
}

PlantillaEliminada EliminarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form)
{
    rt::StepRunner run = pasosQueSiguen();
    PlantillaEliminada hecho;
    run([&] {
        // The name as the store keyed it: trimmed here, "  lead" looked for
        // "lead" and deleted nothing. Its trailing blanks are the key's
        // filling, which the fitting and the comparison already ignore.
        const std::string clave = Form.Name() + contexto(Prefijo, Form.Control(Combo).Text());
        DB_Dll::shared().EjecutaConsultaSQL("Delete ta_config_form where formulario = " +
                                                cf::Literal(cf::Ajustar(clave, cf::AnchoFormulario)),
                                            &hecho.filas);
        hecho.error = errorDeLaBase();
    });
    run([&] { CargarPlantillas(Prefijo, Form); });
    return hecho;
}

void CargarPlantillas(const std::string &Prefijo, forms::FormularioGuardable &Form)
{
    rt::StepRunner run = pasosQueSiguen();
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    run([&] { Form.Control(Combo).Clear(); });
    run([&] {
        db.AbrirRecordset("select formulario from ta_config_form where formulario like " +
                              cf::Literal("%" + contexto(Prefijo, "%")) + " group by formulario order by formulario",
                          rs);
    });
    run([&] {
        forms::ControlGuardable &combo = Form.Control(Combo);
        if (rs.state() != adodb::ObjectState::Open)
            return;
        // An open but empty result still offers General.
        if (rs.eof()) {
            combo.AddItem(PlantillaGeneral);
            return;
        }
        const std::string marca = contexto(Prefijo, {});
        const Dll_Funciones f;
        for (; !rs.eof(); rs.moveNext()) {
            const std::string clave = rt::Trim(f.ValorCampo(rs["Formulario"]).toString());
            // The marker is found ignoring letter case, and the text after it is the template
            // name: "FrmX@R@Mes" gives "Mes".
            const long en = rt::InStr(1, clave, marca, rt::CompareMode::Text);
            if (en > 0)
                combo.AddItem(rt::Mid(clave, en + rt::Len(marca)));
        }
    });
    run([&] { db.CierraRecordset(rs); });
    // The listing always ends with General selected.
    run([&] { Form.Control(Combo).setText(PlantillaGeneral); });
}

} // namespace ModGlobal
