#include "startup/dll_consulta.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include <cctype>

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

void Dll_Consulta::Consultar(const std::string &Fuente)
{
    ValorElegido = rt::Variant();
    columnas_.clear();
    elegida_.clear();

    std::string sql;
    if (esSentencia(Fuente)) {
        sql = Fuente;
    } else {
        const std::string tabla = rt::Trim(Fuente);
        if (!esNombreDeTabla(tabla))
            throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
        sql = "SELECT * FROM " + tabla;
    }

    VentanaConsulta ventana;
    ventana.Fuente = Fuente;
    ventana.CampoDevuelto = CampoDevuelto;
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

    ui::dialogs().showModal(ventana);

    columnas_ = ventana.Columnas;
    if (ventana.Elegida < 0 || ventana.Elegida >= static_cast<int>(ventana.Filas.size()))
        return;
    elegida_ = ventana.Filas[static_cast<std::size_t>(ventana.Elegida)];
    ValorElegido = ValorDe(CampoDevuelto);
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
