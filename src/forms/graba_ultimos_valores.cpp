// Saving a form's values: every row is gathered first, then the old rows are
// deleted and the new ones inserted in one transaction, so that a refused
// statement or a control that cannot be read never leaves the form with
// fewer rows than it had.
#include "forms/clave_config_form.h"
#include "forms/control_guardable.h"
#include "forms/ultimos_valores.h"

#include "data/db_dll.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

#include <vector>

namespace ModGlobal {
namespace {

using forms::ControlGuardable;
namespace cf = forms::configform;

constexpr std::size_t FilasPorInsert = 500;

struct Fila
{
    std::string tipo, nombre, propiedad, dataField, valor;
};

std::string textoBooleano(bool valor)
{
    return rt::Variant(valor).toString();
}

class Recolector
{
public:
    explicit Recolector(const std::string &soloObjeto) : soloObjeto_(soloObjeto) {}

    void agregar(const std::string &tipo, const std::string &nombre, const std::string &propiedad,
                 const std::string &dataField, const std::string &valor)
    {
        // Only by name: the delete removes the rows of that name, so the rewrite covers the same rows.
        if (!soloObjeto_.empty() && !rt::SameText(nombre, soloObjeto_))
            return;
        filas_.push_back({tipo, nombre, propiedad, dataField, valor});
    }

    const std::vector<Fila> &filas() const { return filas_; }

private:
    const std::string &soloObjeto_;
    std::vector<Fila> filas_;
};

// The first member of the code-field array keeps the code the form is
// opened on; it is never brought back from an earlier session.
bool esCampoCodigo(const ControlGuardable &c)
{
    if (!rt::SameText(c.Name(), "Txtfields") || c.Index() != 0)
        return false;
    const Dll_Funciones f;
    const std::string campo = c.DataField();
    return f.EstaEnLista(rt::Variant(campo), {rt::Variant("Codigo"), rt::Variant("Cuenta")}) ||
           f.EstaEnLista(rt::Variant(rt::Left(campo, 2)), {rt::Variant("ID")});
}

// Check boxes and option buttons of an array are told apart by their Index.
std::string campoOIndice(const ControlGuardable &c, const std::string &sinIndice)
{
    const std::optional<int> indice = c.Index();
    return indice ? std::to_string(*indice) : sinIndice;
}

void recolectarControl(ControlGuardable &c, bool grabarListas, Recolector &r)
{
    const std::string tipo = c.TypeName();
    const std::string nombre = c.Name();
    const std::string clase = rt::UCase(tipo);
    if (clase == "TEXTBOX") {
        if (!esCampoCodigo(c))
            r.agregar(tipo, nombre, "Text", c.DataField(), c.Text());
    } else if (clase == "CHECKBOX") {
        const std::string campo = c.Index() ? campoOIndice(c, {}) : c.DataField();
        r.agregar(tipo, nombre, "Value", campo, rt::Variant(c.Value().toLong()).toString());
    } else if (clase == "OPTIONBUTTON") {
        r.agregar(tipo, nombre, "Value", campoOIndice(c, nombre), textoBooleano(c.Value().toBool()));
    } else if (clase == "COMBOBOX") {
        r.agregar(tipo, nombre, "ListIndex", c.DataField(), std::to_string(c.ListIndex()));
    } else if (clase == "LISTBOX") {
        if (!grabarListas)
            return;
        const std::string campo = c.DataField();
        for (int i = 0, n = c.ListCount(); i < n; ++i) {
            r.agregar(tipo, nombre, "List", campo, c.List(i));
            r.agregar(tipo, nombre, "Selected", campo, textoBooleano(c.Selected(i)));
        }
    } else if (clase == "LISTVIEW") {
        const int n = c.ColumnHeadersCount();
        for (int i = 1; i <= n; ++i)
            r.agregar(tipo, nombre, "ColWidth", c.ColumnHeaderText(i), std::to_string(c.ColumnHeaderWidth(i)));
        for (int i = 1; i <= n; ++i)
            r.agregar(tipo, nombre, "ColPosition", c.ColumnHeaderText(i), std::to_string(c.ColumnHeaderPosition(i)));
    } else if (clase == "KVDBGRID") {
        r.agregar(tipo, nombre, "PageSize", {}, std::to_string(c.PageSize()));
        r.agregar(tipo, nombre, "CamposSel", {}, c.CamposSel());
        const int cols = c.Cols();
        // The last column takes whatever room is left, so it is kept as 0.
        for (int i = 0; i < cols; ++i)
            r.agregar(tipo, nombre, "ColWidth", {}, std::to_string(i == cols - 1 ? 0L : c.ColWidth(i)));
    }
}

std::string fila(const cf::Clave &clave, const Fila &f)
{
    return "(" + cf::Literal(clave.formulario) + "," + cf::Literal(clave.usuario) + "," +
           cf::Literal(cf::Ajustar(f.tipo, cf::AnchoColumna)) + "," +
           cf::Literal(cf::Ajustar(f.nombre, cf::AnchoColumna)) + "," +
           cf::Literal(cf::Ajustar(f.propiedad, cf::AnchoColumna)) + "," +
           cf::Literal(cf::Ajustar(f.dataField, cf::AnchoColumna)) + "," + cf::Literal(f.valor) + ")";
}

std::vector<std::string> sentencias(const cf::Clave &clave, const std::string &soloObjeto,
                                    const std::vector<Fila> &filas)
{
    std::string borrar = "DELETE TA_CONFIG_FORM WHERE FORMULARIO = " + cf::Literal(clave.formulario) +
                         " AND USUARIO= " + cf::Literal(clave.usuario);
    if (!soloObjeto.empty())
        borrar += " and Nombre = " + cf::Literal(cf::Ajustar(soloObjeto, cf::AnchoColumna));
    std::vector<std::string> todas{borrar};
    for (std::size_t desde = 0; desde < filas.size(); desde += FilasPorInsert) {
        std::string insert =
            "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES ";
        for (std::size_t i = desde; i < filas.size() && i < desde + FilasPorInsert; ++i) {
            if (i > desde)
                insert += ",";
            insert += fila(clave, filas[i]);
        }
        todas.push_back(std::move(insert));
    }
    return todas;
}

// Runs the statements as one unit on the shared connection. A refused
// statement undoes the earlier ones; its errors stay in the connection's
// list, where the data-access object left them.
void ejecutarJuntas(const std::vector<std::string> &lista)
{
    DB_Dll &db = DB_Dll::shared();
    bool propia = false;
    try {
        db.gCnn.beginTrans();
        propia = true;
    } catch (const rt::Error &) {
        // A transaction of the caller's is running (or the connection is
        // closed, which the first statement reports): the statements join it.
        db.gCnn.errors().clear();
    }
    bool rechazada = false;
    for (const std::string &sql : lista) {
        db.EjecutaConsultaSQL(sql);
        if (!db.gCnn.errors().empty()) {
            rechazada = true;
            break;
        }
    }
    if (!propia)
        return;
    try {
        if (!rechazada) {
            db.gCnn.commitTrans();
            return;
        }
    } catch (const rt::Error &) {
        // A refused commit is a refused save: what it reported is kept below.
    }
    const std::vector<adodb::Error> errores(db.gCnn.errors().begin(), db.gCnn.errors().end());
    try {
        db.gCnn.rollbackTrans();
    } catch (const rt::Error &) {
    }
    db.gCnn.errors().assign(errores);
}

} // namespace

void GrabaUltimosValoresDB(forms::FormularioGuardable &Form, const std::string &OtrosParametros,
                           const std::string &OnlyObjectName, bool GrabarListas)
{
    const std::string nombreForm = Form.Name();
    Recolector r(OnlyObjectName);
    for (ControlGuardable *c : Form.Controles()) {
        try {
            recolectarControl(*c, GrabarListas, r);
        } catch (const rt::Error &e) {
            // A property the control lacks only leaves its rows out. Any other
            // fault before the first row means the form cannot be read: the
            // save ends and the saved rows stay as they were.
            if (e.number() != rt::errnum::NotSupported && r.filas().empty())
                return;
        }
    }
    if (OtrosParametros.empty()) {
        r.agregar(nombreForm, nombreForm, "Top", {}, std::to_string(Form.Top()));
        r.agregar(nombreForm, nombreForm, "Left", {}, std::to_string(Form.Left()));
        r.agregar(nombreForm, nombreForm, "Width", {}, std::to_string(Form.Width()));
        r.agregar(nombreForm, nombreForm, "Height", {}, std::to_string(Form.Height()));
    }
    ejecutarJuntas(sentencias(cf::ClaveDe(nombreForm, OtrosParametros), OnlyObjectName, r.filas()));
}

} // namespace ModGlobal
