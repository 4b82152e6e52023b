// The lookup box's sources: which table keys it serves, with which columns,
// table and condition (BusquedaDisponible), and who may add a row to them
// (AltaDisponible). The rules are one ordered table of matchers and effects;
// the first rule whose matcher takes the key decides.
//
// Safety: the user name enters the rights and salesman statements as a
// bound parameter; the salesman value and the account enter text that
// becomes part of the search statement (FiltroAdicional, the phone list)
// only through the escaping of data::SQLValue.
#include "controls/lookup/busqueda_codigo.h"

#include "controls/lookup/rutinas_busqueda.h"
#include "data/sql_value.h"
#include "platform/adodb/command.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"

#include <initializer_list>
#include <string_view>

namespace lookup {

namespace {

std::string sinSFinal(std::string texto)
{
    if (!texto.empty() && (texto.back() == 'S' || texto.back() == 's'))
        texto.pop_back();
    return texto;
}

// How a rule's matcher takes a key.
enum class Toma {
    Claves,     // one of the keys
    Seis,       // its first six characters, in capitals, are one of the keys
    TA,         // characters 1 to 3, or 5 to 7, are "TA_"
    Prefijo,    // it begins with the key
    Cualquiera, // any key
};

// How the code column is made when the rule names none.
enum class Codigo {
    Fijo,       // the rule's text
    DesdeSexto, // "ID" and the key from its sixth character, less one final S
    DesdeSextoConS,
    TrasPrefijo, // "ID" and the key after the rule's prefix, less one final S
};

// What a rule does besides the columns.
enum class Efecto {
    Ninguno,
    Telefonos,    // the phone list of the account
    Comprobantes, // TB becomes "VT_TA_Cpte", Tabla keeps the key
    Articulos,    // off when the articles switch says so
    FIS,          // "FIS_" dropped, "TA_COMPROBANTES_1" searched as "TA_COMPROBANTES"
    Pagos,        // Tabla becomes "VT_MP_PAGOS"
    TC,           // TB and Tabla become "TA_COMPROBANTES"
    Fecha,        // date mode
    NoDisponible, // the answer becomes False
};

struct Regla
{
    Toma toma;
    std::initializer_list<const char *> claves;
    const char *codigo;
    const char *descripcion;
    Codigo comoCodigo = Codigo::Fijo;
    Efecto efecto = Efecto::Ninguno;
    const char *prefijo = nullptr; // of Codigo::TrasPrefijo
};

const Regla kReglas[] = {
    {Toma::Claves, {"vt_clientes"}, "Codigo", "Razon_Social"},
    {Toma::Claves, {"vt_proveedores"}, "Codigo", "Razon_Social"},
    {Toma::Claves, {"VT_CLIENTES_TEL"}, "CODIGO", "TELEFONO", Codigo::Fijo, Efecto::Telefonos},
    {Toma::Claves, {"V_TA_Cpte", "TA_COMPROBANTES"}, "Codigo", "Descripcion", Codigo::Fijo, Efecto::Comprobantes},
    {Toma::Claves, {"V_TA_PERCEPCION"}, "IDPERCEPCION", "DESCRIPCION"},
    {Toma::Claves, {"V_TA_RETENCIONES"}, "IDRETENCION", "DESCRIPCION"},
    {Toma::Claves, {"V_TA_UNIDADNEGOCIO"}, "CODIGO", "DESCRIPCION"},
    {Toma::Claves, {"V_ta_PoliticaPrecios"}, "codigo", "Descripcion"},
    {Toma::Claves, {"V_TA_CATEGORIAARTICULO"}, "idcategoria", "DESCRIPCION"},
    {Toma::Claves,
     {"V_TA_ORIGEN", "V_TA_DESTINO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "V_TA_MotivoStock", "V_TA_Rubros",
      "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_Tareas", "V_TA_Tecnicos", "V_TA_Deposito", "V_TA_MotivoCpra",
      "V_TA_MotivoVta", "V_TA_Bancos", "V_TA_Cajas"},
     nullptr,
     "DESCRIPCION",
     Codigo::DesdeSexto},
    {Toma::Claves,
     {"P_TA_EstadoCivil", "P_TA_Parentesco", "P_TA_ESTADOPOSTULANTE", "P_TA_TITULOs", "P_TA_IDIOMAS", "P_TA_Areas",
      "P_TA_EstadoBusqueda", "P_TA_Grupos", "P_TA_MotivoEgreso", "P_TA_ObraSocial", "P_TA_ZONARESIDENCIA",
      "P_MA_Empresas", "P_TA_FormasDePago", "P_TA_CentroMedico", "P_TA_Categorizacion", "P_TA_CONOCIMIENTOS",
      "P_TA_NIVELESTUDIO"},
     nullptr,
     "Descripcion",
     Codigo::DesdeSexto},
    {Toma::Claves, {"P_SINDICATOS"}, "IdSindicato", "Descripcion"},
    {Toma::Claves, {"P_TA_Funciones"}, nullptr, "DESCRIPCION", Codigo::DesdeSextoConS},
    {Toma::Claves,
     {"TA_Rubros", "TA_TipoArticulo", "TA_MotivoStock", "TA_Deposito", "TA_Categoria"},
     nullptr,
     "DESCRIPCION",
     Codigo::TrasPrefijo,
     Efecto::Ninguno,
     "TA_"},
    {Toma::Claves, {"P_MA_Clientes"}, "IDCLIENTE", "RAZON_SOCIAL"},
    {Toma::Claves, {"TA_Cpte"}, "CODIGO", "DESCRIPCION"},
    {Toma::Claves, {"V_MA_MANTENIMIENTOS"}, "CODIGO", "DESCRIPCION"},
    {Toma::Claves, {"V_TA_VENDEDORES"}, "idvendedor", "NOMBRE"},
    {Toma::Claves, {"V_MA_ARTICULOS"}, nullptr, "DESCRIPCION", Codigo::TrasPrefijo, Efecto::Articulos, "V_MA_"},
    {Toma::Claves, {"V_MV_COTIZAR"}, "IDARTICULO", "COT_OBSERVACIONES"},
    {Toma::Claves, {"MA_ARTICULOS"}, nullptr, "DESCRIPCION", Codigo::TrasPrefijo, Efecto::Ninguno, "MA_"},
    {Toma::Claves, {"MA_MODELOS"}, "NOMBRE", "NOMBRE"},
    {Toma::Claves, {"MA_CHOFERES"}, "CODIGO", "APELLIDO"},
    {Toma::Claves, {"MA_DESTINATARIOS"}, "CODIGO", "NOMBRE"},
    // A list of columns cannot be searched as one: the plate is searched and shown.
    {Toma::Claves, {"MA_VEHICULOS"}, "PATENTE", "PATENTE"},
    {Toma::Claves, {"MV_EJERCICIOS"}, "PERIODO", "DESCRIPCION"},
    {Toma::Claves, {"TA_USUARIOS"}, "NOMBRE", "NOMBRE"},
    {Toma::TA, {}, "CODIGO", "DESCRIPCION", Codigo::Fijo, Efecto::FIS},
    {Toma::Seis, {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE", "MA_CLI"}, "Codigo", "Razon_Social"},
    {Toma::Prefijo, {"MA_"}, "Codigo", "Descripcion"},
    {Toma::Seis, {"[MA_CA"}, "Codigo", "nombre"},
    // Other "[MA" and "MV_" keys have no columns of their own: never the previous lookup's.
    {Toma::Prefijo, {"[MA"}, nullptr, nullptr, Codigo::Fijo, Efecto::NoDisponible},
    {Toma::Seis, {"MV_PRO"}, "ID", "ASUNTO"},
    {Toma::Prefijo, {"MV_"}, nullptr, nullptr, Codigo::Fijo, Efecto::NoDisponible},
    {Toma::Claves, {"SERIE", "MPAGO"}, "CodigoOpcional", "Descripcion", Codigo::Fijo, Efecto::Pagos},
    {Toma::Claves, {"TC"}, "CODIGO", "DESCRIPCION", Codigo::Fijo, Efecto::TC},
    {Toma::Claves, {"V_TA_MOTIVOS"}, "CODIGO", "DESCRIPCION"},
    {Toma::Claves, {"FECHA"}, nullptr, nullptr, Codigo::Fijo, Efecto::Fecha},
    {Toma::Cualquiera, {}, nullptr, nullptr, Codigo::Fijo, Efecto::NoDisponible},
};

// Generated code columns that are fixed instead, and descriptions that differ inside a family.
struct Excepcion
{
    const char *clave;
    const char *texto;
};
constexpr Excepcion kCodigosFijos[] = {
    {"V_TA_CPRA_VTA", "IDCOND_CPRA_VTA"},
    {"V_TA_TipoArticulo", "IDTIPO"},
    {"V_TA_Cajas", "IDCajas"},
    {"TA_TipoArticulo", "IDTIPO"},
};
constexpr Excepcion kDescripciones[] = {{"V_TA_Tecnicos", "NOMBRE"}, {"P_MA_Empresas", "NombreEmpresa"}};

const char *excepcion(const Excepcion *desde, const Excepcion *hasta, const std::string &clave)
{
    for (; desde != hasta; ++desde)
        if (igual(desde->clave, clave))
            return desde->texto;
    return nullptr;
}

bool toma(const Regla &regla, const std::string &clave)
{
    switch (regla.toma) {
    case Toma::Cualquiera:
        return true;
    case Toma::TA:
        return igual(rt::Mid(clave, 1, 3), "TA_") || igual(rt::Mid(clave, 5, 3), "TA_");
    default:
        break;
    }
    for (const char *k : regla.claves) {
        const bool si = regla.toma == Toma::Claves ? igual(clave, k)
                        : regla.toma == Toma::Seis ? rt::UCase(rt::Left(clave, 6)) == k
                                                   : igual(rt::Left(clave, rt::Len(k)), k);
        if (si)
            return true;
    }
    return false;
}

// The code column of a rule, from the key as the caller wrote it.
std::string codigoDe(const Regla &regla, const std::string &clave)
{
    if (const char *fijo = excepcion(std::begin(kCodigosFijos), std::end(kCodigosFijos), clave))
        return fijo;
    switch (regla.comoCodigo) {
    case Codigo::Fijo:
        return regla.codigo;
    case Codigo::DesdeSexto:
        // "P_TA_Areas" keeps its final S.
        return "ID" + (igual(clave, "P_TA_Areas") ? rt::Mid(clave, 6) : sinSFinal(rt::Mid(clave, 6)));
    case Codigo::DesdeSextoConS:
        return "ID" + rt::Mid(clave, 6);
    case Codigo::TrasPrefijo: {
        const long p = rt::InStr(1, clave, regla.prefijo, rt::CompareMode::Text);
        return "ID" + sinSFinal(rt::Mid(clave, p + rt::Len(regla.prefijo)));
    }
    }
    return {};
}

// Who may add rows to each key, and the width of a new code.
struct Derecho
{
    std::initializer_list<const char *> claves;
    const char *tarea;
    std::int16_t largo;
};
const Derecho kDerechos[] = {
    {{"TA_ESTADOS",       "TA_CCOSTO",        "TA_CLASIFICACIONES", "TA_TIPOVEHICULO", "TA_MARCAVEHICULO",
      "TA_PAISES",        "TA_TIPICOS",       "TA_TIPODOCUMENTO",   "V_TA_Bancos",     "V_Ta_Cajas",
      "V_TA_Categoria",   "V_TA_Cpra_Vta",    "V_TA_DEPOSITO",      "V_TA_DESTINO",    "V_TA_MotivoCpra",
      "V_TA_MotivoStock", "V_TA_MotivoVta",   "V_TA_Origen",        "V_TA_Rubros",     "V_TA_STATUS",
      "V_TA_Tecnicos",    "V_TA_TIPOACEITES", "V_TA_TipoArticulo",  "V_TA_Unidad",     "V_TA_UnidadNegocio"},
     "D010301",
     4},
    {{"V_MA_MANTENIMIENTOS"}, "D010180", 25},
    {{"V_TA_VENDEDORES"}, "D010160", 4},
};

// A text value between apostrophes inside statement text, escaped.
std::string literal(const std::string &valor)
{
    return data::SQLValue(rt::Variant(valor), "'");
}

// Customers' phones and the phones of the account's vouchers, each with its
// name: a phone without letters and with at least six digits.
std::string listaTelefonos(const std::string &cuenta)
{
    const std::string c =
        "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND "
        "(LEN(TELEFONO) - LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
        "TELEFONO,'0',''),'1',''),'2',''),'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6";
    return "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS TELEFONO "
           "FROM VT_CLIENTES WHERE " +
           c +
           " UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
           "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = " +
           literal(rt::Trim(cuenta)) + " AND " + c + ") AS X";
}

} // namespace

std::string BusquedaCodigo::UsuarioDeLaCaja()
{
    return rt::Trim(Funciones().ValorCampo(rt::Variant(Usuario)).toString());
}

adodb::Recordset BusquedaCodigo::ConsultaDeUsuario(const std::string &sql, const std::vector<std::string> &valores)
{
    adodb::Command cmd;
    cmd.setActiveConnection(Conexion());
    cmd.setCommandType(adodb::CommandType::Text);
    cmd.setCommandText(sql);
    for (const std::string &v : valores)
        cmd.parameters().append(parametroTexto(v));
    return cmd.execute();
}

bool BusquedaCodigo::AltaDisponible()
{
    LargoCodigo = 4;
    const Derecho *derecho = nullptr;
    for (const Derecho &d : kDerechos)
        for (const char *clave : d.claves)
            if (igual(tabla_, clave))
                derecho = &d;
    if (!derecho)
        return false;
    LargoCodigo = derecho->largo;
    const std::string usuario = UsuarioDeLaCaja();
    if (usuario.empty())
        return true;
    adodb::Recordset rs =
        ConsultaDeUsuario("SELECT tarea FROM ta_tareas where tarea = ? and usuario = ?", {derecho->tarea, usuario});
    return !rs.eof();
}

void BusquedaCodigo::RestriccionVendedor()
{
    const std::string usuario = UsuarioDeLaCaja();
    if (usuario.empty())
        return;
    if (!ConexionAbierta())
        AbrirConexion();
    adodb::Recordset rs = ConsultaDeUsuario("SELECT * FROM ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = ?", {usuario});
    if (rs.eof() || rs.fields().indexOf("IdVendedor") < 0)
        return;
    const std::string vendedor = FieldVal(rs["IdVendedor"]).toString();
    if (!vendedor.empty())
        FiltroAdicional += " and IDVENDEDOR = " + literal(vendedor);
}

bool BusquedaCodigo::BusquedaDisponible(std::string &TB)
{
    rt::StepRunner run(ignorar);
    ControlesBusqueda &c = *controles_;
    run([&] { c.TxtBusqueda().setTag(TB); });
    if (DeshabilitarBCTodos)
        return false;
    run([&] { c.setVisible(Control::Calendar, false); });
    tabla_ = rt::Trim(TB);
    bool disponible = true;

    const std::string clave = rt::Trim(TB);
    for (const Regla &regla : kReglas) {
        if (!toma(regla, clave))
            continue;
        if (regla.codigo || regla.comoCodigo != Codigo::Fijo)
            CampoCodigo = codigoDe(regla, clave);
        if (regla.descripcion) {
            const char *propia = excepcion(std::begin(kDescripciones), std::end(kDescripciones), clave);
            CampoDescripcion = propia ? propia : regla.descripcion;
        }
        switch (regla.efecto) {
        case Efecto::Ninguno:
            break;
        case Efecto::Telefonos:
            run([&] { TB = tabla_ = listaTelefonos(Cuenta); });
            break;
        case Efecto::Comprobantes:
            TB = "VT_TA_Cpte";
            break;
        case Efecto::Articulos:
            if (DeshabilitarBCArticulos)
                return false;
            break;
        case Efecto::FIS:
            if (igual(rt::Left(tabla_, 4), "FIS_"))
                TB = tabla_ = rt::Mid(tabla_, 5);
            if (igual(tabla_, "TA_COMPROBANTES_1"))
                TB = tabla_ = "TA_COMPROBANTES";
            break;
        case Efecto::Pagos:
            tabla_ = "VT_MP_PAGOS";
            break;
        case Efecto::TC:
            TB = tabla_ = "TA_COMPROBANTES";
            break;
        case Efecto::Fecha:
            run([&] { c.setVisible(Control::Calendar, true); });
            run([&] { CargarCalendario(); });
            break;
        case Efecto::NoDisponible:
            disponible = false;
            break;
        }
        break;
    }

    FiltroAdicional.clear();
    if (igual(tabla_, "MA_CUENTAS_CAJAYBANCO")) {
        tabla_ = "MA_CUENTAS";
        FiltroAdicional = "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1";
        disponible = true;
    } else if (igual(tabla_, "MA_CUENTAS")) {
        FiltroAdicional = " and Dada_De_Baja = 0 ";
        disponible = true;
    } else if (igual(tabla_, "MA_CUENTAS/SOLOIMPUTABLES")) {
        tabla_ = "MA_CUENTAS";
        FiltroAdicional = " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR "
                          "MEDIODEPAGO = 'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND "
                          "Dada_De_Baja = 0 ";
        disponible = true;
    } else if (igual(tabla_, "VT_PROVEEDORES") || igual(tabla_, "VT_CLIENTES")) {
        FiltroAdicional = "and Dada_De_Baja = 0";
        run([&] { RestriccionVendedor(); });
    } else if (igual(tabla_, "V_MA_ARTICULOS") || igual(tabla_, "VT_MA_ARTICULOS")) {
        // VT_MA_ARTICULOS is served here only: it searches as V_MA_ARTICULOS does.
        CampoCodigo = "IDARTICULO";
        CampoDescripcion = "DESCRIPCION";
        FiltroAdicional = "and SUSPENDIDO = 0";
        disponible = true;
    } else if (igual(tabla_, "MA_CONTACTOS")) {
        CampoCodigo = "IdContacto";
        CampoDescripcion = "Nombre_y_Apellido";
        disponible = true;
    } else if (igual(tabla_, "V_TA_FAMILIAS")) {
        CampoCodigo = "IDFAMILIA";
        CampoDescripcion = "DESCRIPCION";
        tabla_ = TB;
        disponible = true;
    }

    if (!ConexionAbierta())
        run([&] { AbrirConexion(); });
    bool alta = false;
    run([&] { alta = AltaDisponible(); });
    // A rights query that failed offers no add.
    run([&] { c.setVisible(Control::imgMas, alta); });
    run([&] { c.TxtBusqueda().setMaxLength(50); });
    // The box starts from the field it serves now, even an empty one: a text
    // left from the field served before (a date from the calendar) would
    // otherwise be searched, chosen or offered for a direct add here.
    if (!tabla_.empty())
        run([&] { c.TxtBusqueda().setText(rt::Trim(Buscar)); });
    return disponible;
}

} // namespace lookup
