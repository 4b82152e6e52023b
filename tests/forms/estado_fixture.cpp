/*
 * Implements the control models' range checks and the database helpers of EstadoTest. The setters
 * reject bad values by throwing rt::Error 380 or 381, and Vista renumbers the other columns when
 * one column moves. EstadoTest reads, counts and inserts TA_CONFIG_FORM rows through the main
 * connection as quoted SQL literals. It also collects the restore's timing notes for the duration
 * of each test.
 */
#include "estado_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/ultimos_valores.h"
#include "platform/errors/error.h"

#include <algorithm>

namespace estadotest {
namespace {

[[noreturn]] void valorInvalido()
{
    throw rt::Error(380, "Invalid property value");
}

// Doubles each single quote so the text is a valid SQL string, for example O'Neil becomes
// 'O''Neil'.
std::string literal(const std::string &texto)
{
    std::string out = "'";
    for (char c : texto)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string ajustado(const std::string &texto, std::size_t ancho)
{
    // Cuts or pads the text to exactly ancho characters; ("ab", 4) gives "ab  ".
    std::string t = texto.substr(0, ancho);
    return t + std::string(ancho - t.size(), ' ');
}

// A null value or one made only of blanks gives an empty string; " x y " gives "x y".
std::string recortado(const std::optional<std::string> &texto)
{
    if (!texto)
        return {};
    const auto a = texto->find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return texto->substr(a, texto->find_last_not_of(' ') - a + 1);
}

} // namespace

void Check::setValue(const rt::Variant &v)
{
    const std::int32_t n = v.toLong();
    // Only 0, 1 and 2 are accepted.
    if (n < 0 || n > 2)
        valorInvalido();
    valor = n;
}

void Combo::setListIndex(int i)
{
    // -1 is allowed and means nothing is chosen.
    if (i < -1 || i >= ListCount())
        valorInvalido();
    elegido = i;
}

void Vista::setColumnHeaderPosition(int c, int p)
{
    // Positions are 1-based, and c is 1-based as well through col.
    if (p < 1 || p > ColumnHeadersCount())
        valorInvalido();
    // Example with columns at 1,2,3,4 and the column at 1 moved to 3: the columns at 2 and 3 drop
    // to 1 and 2, then the moved one takes 3. The moved column is never touched in the loop,
    // because its position equals antes and fails both tests.
    const int antes = col(c).posicion;
    for (Columna &otra : columnas) {
        if (antes < p && otra.posicion > antes && otra.posicion <= p)
            --otra.posicion;
        else if (antes > p && otra.posicion >= p && otra.posicion < antes)
            ++otra.posicion;
    }
    col(c).posicion = p;
}

void Grilla::setColWidth(int c, long a)
{
    // Unlike Vista, grid columns are 0-based here.
    if (c < 0 || c >= Cols())
        throw rt::Error(381, "Invalid property array index");
    anchos[static_cast<std::size_t>(c)] = a;
}

std::vector<forms::ControlGuardable *> Formulario::Controles()
{
    std::vector<forms::ControlGuardable *> lista;
    // The pointers stay owned by controles_ and remain valid only while the form lives.
    for (const auto &c : controles_)
        lista.push_back(c.get());
    return lista;
}

void EstadoTest::SetUp()
{
    // The base creates the databases first; the user "ana" matches the default user of filas.
    ConfigTest::SetUp();
    data::loginValues().gUsuarioLogeado = "ana";
    // The lambda captures this, so TearDown removes it before the fixture goes away; the timing
    // value is dropped.
    ModGlobal::setRegistroRendimiento([this](const std::string &etapa, float, const std::string &detalle) {
        notas_.push_back({etapa, detalle});
    });
}

void EstadoTest::TearDown()
{
    ModGlobal::setRegistroRendimiento({});
    ConfigTest::TearDown();
}

std::vector<Fila> EstadoTest::filas(const std::string &formulario, const std::string &usuario)
{
    std::vector<Fila> out;
    // The selected columns follow the Fila layout, and ORDER BY ID returns rows in the order they
    // were inserted.
    for (const auto &r :
         principal().rows("SELECT TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR FROM TA_CONFIG_FORM "
                          "WHERE FORMULARIO = " +
                          literal(formulario) + " AND USUARIO = " + literal(usuario) + " ORDER BY ID")) {
        Fila f;
        std::transform(r.begin(), r.end(), std::back_inserter(f), recortado);
        out.push_back(std::move(f));
    }
    return out;
}

long EstadoTest::contar(const std::string &condicion)
{
    // A missing COUNT result reads as 0; condicion is pasted into the SQL as it is given.
    return std::stol(principal().scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE " + condicion).value_or("0"));
}

void EstadoTest::guardar(const std::string &formulario, const std::string &usuario, const Fila &f)
{
    // The form key is fitted to 100 characters and the user to 50, while the five row values are
    // stored as given.
    principal().exec("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                     "VALUES (" +
                     literal(ajustado(formulario, 100)) + "," + literal(ajustado(usuario, 50)) + "," + literal(f[0]) +
                     "," + literal(f[1]) + "," + literal(f[2]) + "," + literal(f[3]) + "," + literal(f[4]) + ")");
}

bool EstadoTest::huboError() const
{
    return !DB_Dll::shared().gCnn.errors().empty();
}

} // namespace estadotest
