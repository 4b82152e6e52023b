// Restoring a form's values: one query reads every saved row of the form key
// and user into a table by type, name, data field and property; each control
// then takes its values from the table, and a control that refuses one is
// counted and left as it was.
#include "forms/clave_config_form.h"
#include "forms/control_guardable.h"
#include "forms/ultimos_valores.h"

#include "data/db_dll.h"
#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"

#include <QTime>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ModGlobal {
namespace {

using forms::ControlGuardable;
using forms::FormularioGuardable;
namespace cf = forms::configform;

// A function-local static holds the installed note sink; it starts empty, so no notes are made
// until setRegistroRendimiento installs one.
RegistroRendimiento &registro()
{
    static RegistroRendimiento r;
    return r;
}

// The sink gets the label, the start time and the detail only when one is installed; otherwise the
// call does nothing.
void nota(const std::string &etapa, float inicio, const std::string &detalle)
{
    if (registro())
        registro()(etapa, inicio, detalle);
}

// Seconds since midnight, with milliseconds as the fraction: 13:00:00.500 gives 46800.5.
float horaDelDia()
{
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

using Tabla = std::map<std::string, std::vector<std::string>>;

// Every saved row of the key, in the order they were written; nullopt when
// they cannot be read, so that the controls are left as they are.
std::optional<Tabla> leerFilas(const cf::Clave &clave, long &filasLeidas)
{
    DB_Dll &db = DB_Dll::shared();
    // ORDER BY ID keeps each lookup key's values in the order they were written, so `front()` is
    // the first row stored, and a grid's ColWidth list runs from its first column.
    const std::string sql =
        "SELECT TIPOOBJETO, NOMBRE, DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM with(nolock) WHERE FORMULARIO = " +
        cf::Literal(clave.formulario) + " AND USUARIO = " + cf::Literal(clave.usuario) + " ORDER BY ID";
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs);
    // If the recordset did not open, nothing is read and no control is touched.
    if (rs.state() != adodb::ObjectState::Open)
        return std::nullopt;
    Tabla tabla;
    bool leidas = true;
    try {
        const Dll_Funciones f;
        auto campo = [&](const char *nombre) { return f.ValorCampo(rs[nombre]).toString(); };
        // Rows with the same type, name, data field and property add to one vector. `filasLeidas`
        // is added to, not reset, and still counts rows read before a failure.
        for (; !rs.eof(); rs.moveNext()) {
            tabla[cf::ClaveBusqueda(campo("TipoObjeto"), campo("Nombre"), campo("DataField"), campo("Propiedad"))]
                .push_back(campo("valor"));
            ++filasLeidas;
        }
    } catch (const rt::Error &) {
        // A failure partway through still closes the recordset, and the partial table is thrown
        // away.
        leidas = false;
    }
    db.CierraRecordset(rs);
    if (!leidas)
        return std::nullopt;
    return tabla;
}

// Holds the rows read and the counters reported in the final note: controls visited, lookups made,
// values found, controls that threw.
class Restauracion
{
public:
    Restauracion(FormularioGuardable &form, const std::string &soloObjeto, Tabla tabla)
        : form_(form), soloObjeto_(soloObjeto), tabla_(std::move(tabla))
    {
    }

    // The saved values of one property, or nullptr. With `deTodos` the lookup
    // ignores the one control asked for (the form's own rows).
    const std::vector<std::string> *buscar(const std::string &tipo, const std::string &nombre,
                                           const std::string &dataField, const std::string &propiedad,
                                           bool deTodos = false)
    {
        // These are set on every call, before the filter, so an error note names the last lookup
        // even when it was filtered out.
        nombre_ = nombre;
        propiedad_ = propiedad;
        // With a single object asked for, every other control's lookup returns nullptr without
        // counting as a lookup. The names are compared in the runtime's Text mode.
        if (!deTodos && !soloObjeto_.empty() && rt::StrComp(soloObjeto_, nombre, rt::CompareMode::Text) != 0)
            return nullptr;
        ++consultas;
        auto it = tabla_.find(cf::ClaveBusqueda(tipo, nombre, dataField, propiedad));
        if (it == tabla_.end())
            return nullptr;
        ++valores;
        return &it->second;
    }

    void restaurarControl(ControlGuardable &c);
    void restaurarFormulario();

    long controles = 0, consultas = 0, valores = 0, errores = 0;
    std::string nombre_, propiedad_; // the last ones looked up, for the notes

private:
    void restaurarListView(ControlGuardable &c, const std::string &tipo, const std::string &nombre);
    void restaurarGrilla(ControlGuardable &c, const std::string &tipo, const std::string &nombre);

    FormularioGuardable &form_;
    // This is a reference: the string given to the constructor must outlive the object.
    const std::string &soloObjeto_;
    Tabla tabla_;
};

// A control in an array answers with its index as text (index 2 gives "2"); otherwise it answers
// with `sinIndice`.
std::string campoOIndice(const ControlGuardable &c, const std::string &sinIndice)
{
    const std::optional<int> indice = c.Index();
    return indice ? std::to_string(*indice) : sinIndice;
}

void Restauracion::restaurarControl(ControlGuardable &c)
{
    const std::string tipo = c.TypeName();
    const std::string nombre = c.Name();
    // The type name is upper-cased before it is compared; types not listed here are passed over.
    const std::string clase = rt::UCase(tipo);
    if (clase == "TEXTBOX") {
        if (auto v = buscar(tipo, nombre, c.DataField(), "Text"))
            c.setText(rt::Trim(v->front()));
    } else if (clase == "CHECKBOX") {
        // A check box in a control array looks up its index as the data field; a single one uses
        // its DataField.
        const std::string campo = c.Index() ? campoOIndice(c, {}) : c.DataField();
        if (auto v = buscar(tipo, nombre, campo, "Value"))
            c.setValue(rt::Variant(rt::Variant(rt::Val(rt::Variant(v->front()))).toLong()));
    } else if (clase == "OPTIONBUTTON") {
        // An option button without an index uses its own name as the data field.
        if (auto v = buscar(tipo, nombre, campoOIndice(c, nombre), "Value"))
            c.setValue(rt::Variant(rt::Variant(rt::Trim(v->front())).toBool()));
    } else if (clase == "COMBOBOX") {
        // The template list keeps the name the operator chose.
        if (rt::StrComp(nombre, "CboPlantilla", rt::CompareMode::Text) == 0)
            return;
        // The first item is what the form's load chose anyway; only a later one is worth applying.
        if (auto v = buscar(tipo, nombre, c.DataField(), "ListIndex")) {
            const double indice = rt::Val(rt::Variant(v->front()));
            // Index 0 or less is not applied, so the selection made at load stays.
            if (indice > 0)
                c.setListIndex(rt::Variant(indice).toLong());
        }
    } else if (clase == "LISTVIEW") {
        // List views that show check boxes are not restored at all.
        if (!c.CheckBoxes())
            restaurarListView(c, tipo, nombre);
    } else if (clase == "KVDBGRID") {
        restaurarGrilla(c, tipo, nombre);
    }
}

// Each column finds its own rows by its header's text: its width, and the
// place it showed in, applied from the first place on so that moving one
// column does not undo the others.
void Restauracion::restaurarListView(ControlGuardable &c, const std::string &tipo, const std::string &nombre)
{
    // Pairs sort by place and then by column. For example, saved places col1→3, col2→1 and col3→2
    // sort to (1,2),(2,3),(3,1). So col2 is placed first, then col3, then col1.
    std::vector<std::pair<int, int>> posiciones; // place, column
    const int n = c.ColumnHeadersCount();
    for (int i = 1; i <= n; ++i) {
        const std::string cabecera = c.ColumnHeaderText(i);
        // The header text serves as the data field: a column whose header text changes finds no
        // rows, and columns with the same text share them.
        if (auto v = buscar(tipo, nombre, cabecera, "ColWidth"))
            c.setColumnHeaderWidth(i, rt::Variant(rt::Trim(v->front())).toLong());
        if (auto v = buscar(tipo, nombre, cabecera, "ColPosition"))
            posiciones.emplace_back(rt::Variant(rt::Trim(v->front())).toLong(), i);
    }
    std::stable_sort(posiciones.begin(), posiciones.end());
    for (const auto &[posicion, columna] : posiciones)
        c.setColumnHeaderPosition(columna, posicion);
}

void Restauracion::restaurarGrilla(ControlGuardable &c, const std::string &tipo, const std::string &nombre)
{
    // A grid's rows carry an empty data field.
    if (auto v = buscar(tipo, nombre, {}, "PageSize"))
        c.setPageSize(rt::Variant(rt::Trim(v->front())).toLong());
    if (auto v = buscar(tipo, nombre, {}, "CamposSel"))
        c.setCamposSel(rt::Trim(v->front()));
    const std::vector<std::string> *anchos = buscar(tipo, nombre, {}, "ColWidth");
    if (!anchos)
        return;
    // For example, widths 100, 200 and 300 set columns 0, 1 and 2, and then column 2 is set to 0.
    int columna = 0;
    for (const std::string &ancho : *anchos)
        c.setColWidth(columna++, rt::Variant(rt::Trim(ancho)).toLong());
    // The last column reached takes whatever room is left.
    if (columna > 0)
        c.setColWidth(columna - 1, 0);
}

void Restauracion::restaurarFormulario()
{
    // The form's own rows use its name as both type and name, and `deTodos` keeps OnlyObjectName
    // from filtering them out.
    const std::string nombre = form_.Name();
    auto leido = [&](const char *propiedad) -> std::optional<long> {
        if (auto v = buscar(nombre, nombre, {}, propiedad, true))
            return rt::Variant(v->front()).toLong();
        return std::nullopt;
    };
    if (auto v = leido("Top"))
        form_.setTop(*v);
    if (auto v = leido("Left"))
        form_.setLeft(*v);
    const int borde = form_.BorderStyle();
    // With border style 1, 3 or 4, the saved width and height are not applied.
    if (borde != 1 && borde != 3 && borde != 4) {
        if (auto v = leido("Width"))
            form_.setWidth(*v);
        if (auto v = leido("Height"))
            form_.setHeight(*v);
    }
    // The checks below run after the saved values are applied. A left or top outside 0..screen
    // goes to 0. The width is capped at the screen's and then raised to 3500, so the minimum wins
    // on a narrower screen. The height is only raised: for example, 2000 becomes 3500.
    constexpr long Minimo = 3500;
    const long ancho = form_.AnchoPantalla();
    const long alto = form_.AltoPantalla();
    if (form_.Left() < 0 || form_.Left() > ancho)
        form_.setLeft(0);
    if (form_.Top() < 0 || form_.Top() > alto)
        form_.setTop(0);
    if (form_.Width() > ancho)
        form_.setWidth(ancho);
    if (form_.Width() < Minimo)
        form_.setWidth(Minimo);
    if (form_.Height() < Minimo)
        form_.setHeight(Minimo);
}

std::string numero(long n)
{
    return std::to_string(n);
}

// The error of a failed step as the runtime's Err would show it.
std::string descripcion(const std::exception &e)
{
    // An rt::Error is kept as it is; any other exception is converted by StepRunner first. Either
    // way the result reads "Err=<number> <description>".
    const auto *propio = dynamic_cast<const rt::Error *>(&e);
    const rt::Error error = propio ? *propio : rt::StepRunner::asError(e);
    return "Err=" + numero(error.number()) + " " + error.description();
}

} // namespace

void setRegistroRendimiento(RegistroRendimiento r)
{
    // Installing an empty function turns the notes off again.
    registro() = std::move(r);
}

void RecuperaUltimosValoresDB(forms::FormularioGuardable &Form, const std::string &OtrosParametros,
                              const std::string &OnlyObjectName)
{
    const std::string nombreForm = Form.Name();
    const float inicio = horaDelDia();
    nota("RecuperaUltimosValoresDB inicio", inicio,
         "Form=" + nombreForm + " OtrosParametros=" + OtrosParametros + " OnlyObjectName=" + OnlyObjectName);
    // The colour note is timed from its own start, taken just before RecuperaColorDB.
    const float despues = horaDelDia();
    RecuperaColorDB(Form.Objeto(), OtrosParametros);
    nota("RecuperaUltimosValoresDB despues RecuperaColorDB", despues, "Form=" + nombreForm);

    long filasLeidas = 0;
    std::optional<Tabla> tabla = leerFilas(forms::configform::ClaveDe(nombreForm, OtrosParametros), filasLeidas);
    // If the rows cannot be read, the call ends here, with no restore and no final note.
    if (!tabla)
        return;

    Restauracion r(Form, OnlyObjectName, std::move(*tabla));
    // Each control gets its own try, so one that throws is counted and the loop goes on. The note
    // names the last lookup, which may belong to an earlier control if the failure came before any
    // lookup.
    for (ControlGuardable *c : Form.Controles()) {
        ++r.controles;
        try {
            r.restaurarControl(*c);
        } catch (const std::exception &e) {
            ++r.errores;
            nota("RecuperaUltimosValoresDB error control", inicio,
                 descripcion(e) + " Control=" + r.nombre_ + " Propiedad=" + r.propiedad_);
        }
    }
    auto cuentas = [&] {
        return " Controles=" + numero(r.controles) + " Consultas=" + numero(r.consultas) +
               " Valores=" + numero(r.valores) + " Errores=" + numero(r.errores);
    };
    // The position and size are restored only for the plain form key; a context or a template
    // leaves the window where it is.
    if (OtrosParametros.empty()) {
        try {
            r.restaurarFormulario();
        } catch (const std::exception &e) {
            // If the form's own restore fails, this error note, with the counts, takes the place
            // of the final note.
            nota("RecuperaUltimosValoresDB error final", inicio, descripcion(e) + " Form=" + nombreForm + cuentas());
            return;
        }
    }
    // FilasPrecargadas is the number of rows read from the table, found or not by any control.
    nota("RecuperaUltimosValoresDB fin", inicio,
         "Form=" + nombreForm + cuentas() + " FilasPrecargadas=" + numero(filasLeidas));
}

} // namespace ModGlobal
