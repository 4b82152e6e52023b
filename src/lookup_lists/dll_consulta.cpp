#include "lookup_lists/dll_consulta.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include "lookup_lists/definicion_consulta.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

PantallaConsulta &pantalla()
{
    static PantallaConsulta instalada;
    return instalada;
}

bool esSentencia(const std::string &fuente)
{
    return rt::UCase(rt::Left(rt::Trim(fuente), 7)) == "SELECT ";
}

// A table or view name, optionally qualified by its owner ("dbo.VT_CLIENTES"):
// the only thing that may follow "FROM" without being a statement of its own.
bool esNombreDeTabla(const std::string &nombre)
{
    if (nombre.empty() || nombre.size() > 128)
        return false;
    for (char c : nombre)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'))
            return false;
    return nombre.front() != '.' && nombre.back() != '.';
}

} // namespace

Dll_Consulta &Dll_Consulta::shared()
{
    static Dll_Consulta instance;
    return instance;
}

namespace {

// The table's own column names, through the schema rowset of the shared
// connection; none when the catalogue cannot be read.
std::vector<std::string> columnasDeLaTabla(const std::string &tabla)
{
    std::vector<std::string> nombres;
    try {
        adodb::Recordset rs = DB_Dll::shared().gCnn.openSchema(adodb::SchemaEnum::Columns,
                                                               {rt::Variant(), rt::Variant(), rt::Variant(tabla)});
        for (; !rs.eof(); rs.moveNext())
            nombres.push_back(rt::Trim(rs["COLUMN_NAME"].value().toString()));
    } catch (const rt::Error &) {
        nombres.clear();
    }
    return nombres;
}

bool mismoNombre(const std::string &a, const std::string &b)
{
    return rt::StrComp(rt::Trim(a), rt::Trim(b), rt::CompareMode::Text) == 0;
}

// A definitions record for the listed table titles the list and picks, in its
// order, the columns shown among those the table really has and the list read.
void aplicarDefinicion(const std::string &archivo, const std::string &tabla, VentanaConsulta &ventana)
{
    const std::optional<DefinicionConsulta> definicion = BuscarDefinicionConsulta(archivo, tabla);
    if (!definicion)
        return;
    ventana.Titulo = definicion->Titulo;
    const std::vector<std::string> propias = columnasDeLaTabla(tabla);
    for (const std::string &campo : definicion->Campos) {
        bool enLaTabla = false;
        for (const std::string &p : propias)
            enLaTabla = enLaTabla || mismoNombre(p, campo);
        const int posicion = ventana.Columna(campo);
        if (enLaTabla && posicion >= 0)
            ventana.Visibles.push_back(posicion);
    }
}

} // namespace

void Dll_Consulta::Consultar(const std::string &Fuente, const std::vector<std::string> * /*Coleccion*/,
                             const std::string & /*Texto1*/, const std::string & /*Texto2*/,
                             const std::string & /*Filtro*/, const std::string &Sentencia, bool /*Opcion*/,
                             const std::string & /*Texto3*/)
{
    // What the caller set applies to this list only: the address book's
    // multiple selection must never leak into the next field lookup.
    const std::string devuelto = CampoDevuelto;
    const bool multiple = SeleccionMultiple;
    const std::vector<std::string> extras = Columnas;
    CampoDevuelto.clear();
    SeleccionMultiple = false;
    Columnas.clear();

    ValorElegido = rt::Variant(std::string());
    Resultados.clear();
    Titulo.clear();
    columnas_.clear();
    elegida_.clear();

    std::string sql;
    if (!rt::Trim(Sentencia).empty()) {
        if (!esSentencia(Sentencia))
            throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
        sql = Sentencia;
    }
    std::string tabla;
    if (esSentencia(Fuente)) {
        if (sql.empty())
            sql = Fuente;
    } else {
        tabla = rt::Trim(Fuente);
        if (!esNombreDeTabla(tabla))
            throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
        if (sql.empty())
            sql = "SELECT * FROM " + tabla;
    }

    VentanaConsulta ventana;
    ventana.Fuente = Fuente;
    ventana.CampoDevuelto = devuelto;
    ventana.SeleccionMultiple = multiple;
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    db.AbrirRecordset(sql, rs, &db.gCnn);
    if (rs.state() == adodb::ObjectState::Open) {
        for (adodb::Field &f : rs.fields())
            ventana.Columnas.push_back(f.name());
        for (; !rs.eof(); rs.moveNext()) {
            std::vector<rt::Variant> fila;
            for (adodb::Field &f : rs.fields())
                fila.push_back(f.value());
            ventana.Filas.push_back(std::move(fila));
        }
        db.CierraRecordset(rs);
    }
    if (!tabla.empty())
        aplicarDefinicion(ArchivoConsultas, tabla, ventana);
    Titulo = ventana.Titulo;

    ui::dialogs().showModal(ventana);

    columnas_ = ventana.Columnas;
    const int filas = static_cast<int>(ventana.Filas.size());
    if (multiple) {
        std::vector<int> marcadas;
        for (int f : ventana.Marcadas)
            if (f >= 0 && f < filas)
                marcadas.push_back(f);
        std::sort(marcadas.begin(), marcadas.end());
        marcadas.erase(std::unique(marcadas.begin(), marcadas.end()), marcadas.end());
        for (int f : marcadas) {
            elegida_ = ventana.Filas[static_cast<std::size_t>(f)];
            Resultados.push_back(ValorDe(devuelto));
        }
        if (!marcadas.empty()) {
            elegida_ = ventana.Filas[static_cast<std::size_t>(marcadas.front())];
            ValorElegido = Resultados.front();
        }
        return;
    }
    if (ventana.Elegida < 0 || ventana.Elegida >= filas)
        return;
    elegida_ = ventana.Filas[static_cast<std::size_t>(ventana.Elegida)];
    ValorElegido = ValorDe(devuelto);
    for (const std::string &extra : extras)
        Resultados.push_back(ValorDe(extra));
}

rt::Variant Dll_Consulta::ValorDe(const std::string &Columna) const
{
    for (std::size_t i = 0; i < columnas_.size() && i < elegida_.size(); ++i)
        if (rt::UCase(columnas_[i]) == rt::UCase(rt::Trim(Columna)))
            return elegida_[i];
    return {};
}

int VentanaConsulta::execModal()
{
    return pantalla() ? pantalla()(*this) : 0;
}

int VentanaConsulta::Columna(const std::string &nombre) const
{
    for (std::size_t i = 0; i < Columnas.size(); ++i)
        if (rt::UCase(Columnas[i]) == rt::UCase(rt::Trim(nombre)))
            return static_cast<int>(i);
    return -1;
}

bool VentanaConsulta::Elegir(const std::string &valor)
{
    const int c = Columna(CampoDevuelto);
    if (c < 0)
        return false;
    for (std::size_t i = 0; i < Filas.size(); ++i) {
        const rt::Variant &v = Filas[i][static_cast<std::size_t>(c)];
        if (!v.isNull() && rt::UCase(rt::Trim(v.toString())) == rt::UCase(rt::Trim(valor))) {
            Elegida = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void setPantallaConsulta(PantallaConsulta p)
{
    pantalla() = std::move(p);
}

bool hayPantallaConsulta()
{
    return static_cast<bool>(pantalla());
}
