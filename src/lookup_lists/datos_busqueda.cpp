// The rules of the general lookup are one ordered table: the first row whose
// matcher takes the table name decides the three columns (and, for two
// names, the table itself).
#include "lookup_lists/datos_busqueda.h"

#include "lookup_lists/dll_consulta.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace ModGlobal {

namespace {

bool igual(std::string_view a, std::string_view b)
{
    return rt::StrComp(a, b, rt::CompareMode::Text) == 0;
}

bool empiezaCon(const std::string &tabla, std::string_view prefijo)
{
    return igual(rt::Left(tabla, static_cast<long>(prefijo.size())), prefijo);
}

// The code column formed from the table name: "ID" and the name after its
// prefix, less one final "S" or "s" when `sinS`.
std::string formado(const std::string &tabla, long largoPrefijo, bool sinS)
{
    std::string resto = rt::Mid(tabla, largoPrefijo + 1);
    if (sinS && !resto.empty() && (resto.back() == 'S' || resto.back() == 's'))
        resto.pop_back();
    return "ID" + resto;
}

enum class Coincide { Nombres, Prefijo, PrefijoSeis };

struct Regla
{
    Coincide como;
    std::initializer_list<const char *> nombres; // the names, or the prefixes
    const char *descripcion;                     // nullptr: unchanged
    const char *codigo;                          // nullptr: formed from the name
    const char *extra;
    long largoPrefijo = 0; // of the formed code's prefix
    bool sinS = true;
    const char *tablaNueva = nullptr;
};

// Formed code names that are fixed instead.
struct Excepcion
{
    const char *tabla;
    const char *codigo;
};
constexpr Excepcion kCodigosFijos[] = {
    {"V_TA_Cajas", "IDCajas"}, {"V_TA_TipoArticulo", "IDTIPO"}, {"V_TA_CPRA_VTA", "IDCOND_CPRA_VTA"},
    {"P_TA_Areas", "IDAreas"}, {"TA_TipoArticulo", "IDTIPO"},
};
// Description columns that differ inside a family.
constexpr Excepcion kDescripciones[] = {{"V_TA_Tecnicos", "NOMBRE"}, {"P_MA_Empresas", "NombreEmpresa"}};

const Regla kReglas[] = {
    {Coincide::Nombres, {"vt_proveedores", "vt_clientes"}, "Razon_Social", "Codigo", ""},
    {Coincide::Nombres, {"TA_COMPROBANTES", "V_TA_Cpte"}, "Descripcion", "Codigo", "", 0, true, "VT_TA_Cpte"},
    {Coincide::Nombres, {"V_TA_PERCEPCION"}, "DESCRIPCION", "IDPERCEPCION", ""},
    {Coincide::Nombres, {"V_TA_RETENCIONES"}, "DESCRIPCION", "IDRETENCION", ""},
    {Coincide::Nombres, {"V_TA_UNIDADNEGOCIO"}, "DESCRIPCION", "CODIGO", ""},
    {Coincide::Nombres, {"V_ta_PoliticaPrecios"}, "Descripcion", "codigo", ""},
    {Coincide::Nombres, {"V_TA_CATEGORIAARTICULO"}, "DESCRIPCION", "idcategoria", ""},
    {Coincide::Nombres,
     {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito", "V_TA_Tecnicos", "V_TA_Tareas",
      "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA",
      "V_TA_DESTINO", "V_TA_ORIGEN"},
     "DESCRIPCION",
     nullptr,
     "",
     5},
    {Coincide::Nombres,
     {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico", "P_TA_FormasDePago",
      "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso", "P_TA_Grupos",
      "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco",
      "P_TA_EstadoCivil"},
     "Descripcion",
     nullptr,
     "",
     5},
    {Coincide::Nombres, {"P_SINDICATOS"}, "Descripcion", "IdSindicato", ""},
    {Coincide::Nombres, {"P_TA_Funciones"}, "DESCRIPCION", nullptr, "", 5, false},
    {Coincide::Nombres,
     {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"},
     "DESCRIPCION",
     nullptr,
     "",
     3},
    {Coincide::Nombres, {"P_MA_Clientes"}, "RAZON_SOCIAL", "IDCLIENTE", ""},
    {Coincide::Nombres, {"TA_Cpte"}, "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {Coincide::Nombres, {"V_TA_VENDEDORES"}, "NOMBRE", "idvendedor", "NOMBRE"},
    {Coincide::Nombres, {"V_MA_ARTICULOS"}, "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
    {Coincide::Nombres, {"V_MV_COTIZAR"}, "COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES"},
    {Coincide::Nombres, {"MA_ARTICULOS"}, "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
    {Coincide::Nombres, {"MA_MODELOS"}, "NOMBRE", "NOMBRE", "NOMBRE"},
    {Coincide::Nombres, {"MA_CHOFERES"}, "APELLIDO, NOMBRES", "CODIGO", "NOMBRES"},
    {Coincide::Nombres, {"MA_DESTINATARIOS"}, "NOMBRE", "CODIGO", "NOMBRE"},
    {Coincide::Nombres, {"MA_VEHICULOS"}, "PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO"},
    {Coincide::Nombres, {"MV_EJERCICIOS"}, "DESCRIPCION", "PERIODO", "DESCRIPCION"},
    {Coincide::Nombres, {"TA_USUARIOS"}, "NOMBRE", "NOMBRE", ""},
    {Coincide::Prefijo, {"TA_"}, "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {Coincide::PrefijoSeis,
     {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE"},
     "Razon_Social",
     "Codigo",
     "Razon_Social"},
    {Coincide::Prefijo, {"MA_CLI"}, "Razon_Social", "Codigo", "Codigo_sucursal"},
    {Coincide::Prefijo, {"MA_"}, "Descripcion", "Codigo", "Descripcion"},
    {Coincide::Prefijo, {"[MA_CA"}, "nombre", "Codigo", "nombre"},
    {Coincide::Prefijo, {"MV_PRO"}, "ASUNTO", "ID", "ASUNTO"},
};

bool toma(const Regla &regla, const std::string &tabla)
{
    for (const char *nombre : regla.nombres) {
        const bool si = regla.como == Coincide::Nombres   ? igual(tabla, nombre)
                        : regla.como == Coincide::Prefijo ? empiezaCon(tabla, nombre)
                                                          : igual(rt::Left(tabla, 6), nombre);
        if (si)
            return true;
    }
    return false;
}

const char *buscar(const Excepcion *desde, const Excepcion *hasta, const std::string &tabla)
{
    for (; desde != hasta; ++desde)
        if (igual(desde->tabla, tabla))
            return desde->codigo;
    return nullptr;
}

// The running program's name is one of the three other programs of the
// suite that share the module; their names are not known here, so none is.
constexpr std::array<const char *, 0> kOtrosProgramas{};

bool caminoDefiniciones()
{
    for (const char *programa : kOtrosProgramas)
        if (igual(platform::executableName(), programa))
            return false;
    std::string archivo = Dll_Consulta::shared().ArchivoConsultas;
    archivo = archivo.empty()
                  ? platform::findFileNoCase(Dll_Funciones().BarraFinal(platform::programFolder()), "consultas.kvx")
                  : platform::toLocalPath(archivo);
    std::error_code ec;
    return std::filesystem::is_regular_file(archivo, ec);
}

std::string texto(const rt::Variant &valor)
{
    return valor.isNull() || valor.isEmpty() ? std::string() : valor.toString();
}

} // namespace

void DatosBusqueda(std::string &Tabla, std::string &ColumnaDescripcion, std::string &ColumnaCodigo,
                   std::string &ColumnaExtra, bool ListaSimple, std::string &Filtro)
{
    for (const Regla &regla : kReglas) {
        if (!toma(regla, Tabla))
            continue;
        const std::string tabla = Tabla;
        const char *descripcion = buscar(std::begin(kDescripciones), std::end(kDescripciones), tabla);
        ColumnaDescripcion = descripcion ? descripcion : regla.descripcion;
        if (regla.codigo) {
            ColumnaCodigo = regla.codigo;
        } else {
            const char *fijo = buscar(std::begin(kCodigosFijos), std::end(kCodigosFijos), tabla);
            ColumnaCodigo = fijo ? fijo : formado(tabla, regla.largoPrefijo, regla.sinS);
        }
        ColumnaExtra = regla.extra;
        if (regla.tablaNueva)
            Tabla = regla.tablaNueva;
        break;
    }
    if (igual(Tabla, "ta_codigospostales")) {
        ColumnaDescripcion = "LOCALIDAD";
        ColumnaCodigo = "cp";
        ColumnaExtra = "LOCALIDAD";
    }

    Dll_Consulta &consulta = Dll_Consulta::shared();
    if (caminoDefiniciones()) {
        if (igual(Tabla, "VT_CLIENTES") || igual(Tabla, "VT_PROVEEDORES"))
            ColumnaCodigo = "CODIGO";
        const std::string sql = "select " + ColumnaDescripcion + "," + ColumnaCodigo + " from " + Tabla + " " + Filtro;
        consulta.CampoDevuelto = ColumnaCodigo;
        if (!ColumnaExtra.empty())
            consulta.Columnas.push_back(ColumnaExtra);
        consulta.Consultar(Tabla, &consulta.Columnas, "", "", Filtro, sql, false, "");
        const std::string elegido = texto(consulta.ValorElegido);
        if (elegido.empty()) {
            ColumnaCodigo.clear();
            ColumnaExtra.clear();
            return;
        }
        ColumnaCodigo = elegido;
        if (!consulta.Resultados.empty())
            ColumnaExtra = texto(consulta.Resultados.front());
        return;
    }
    if (!ListaSimple)
        return;
    if (rt::Trim(ColumnaDescripcion).empty())
        ColumnaDescripcion = " * ";
    const std::string sql = "select " + ColumnaDescripcion + "," + ColumnaCodigo + " from " + Tabla + " " + Filtro;
    consulta.CampoDevuelto = ColumnaCodigo;
    consulta.Consultar(sql, nullptr, "", "", "", "", false, "");
    ColumnaCodigo = texto(consulta.ValorElegido);
}

} // namespace ModGlobal
