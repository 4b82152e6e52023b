// An order printed again per sector ("NPS_IMPRESION_" settings: categories
// "|" business units in VALORAUX, the sector's "printer|port" in VALOR), each
// print limited to the order's lines of the sector's articles.
#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/formula/text_literal.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "voucher_print/impresion_comprobante.h"
#include "voucher_print/tipos_comprobante.h"

#include <algorithm>

namespace ModGlobal {

namespace {

// One NPS_IMPRESION_ setting row, kept as read; ImprimirSectores trims and splits both values
// itself.
struct Sector
{
    std::string valor;    // "printer|port"
    std::string valorAux; // "categories|units"
};

// " columna='code' or columna='code'" over the non-blank codes, normalised as stored.
std::string condicionCodigos(const std::string &columna, const std::string &lista)
{
    const Dll_Funciones funciones;
    std::string out;
    // Blank codes are skipped, so "01,,02" gives two terms, and an empty or all-blank list gives
    // an empty string, which ImprimirSectores takes as no condition on that column.
    for (const std::string &codigo : rt::Split(lista, ",")) {
        if (rt::Trim(codigo).empty())
            continue;
        if (!out.empty())
            out += " or ";
        out += " " + columna + "=" + DB_Dll::shared().SQLValue(funciones.NormalizaCodigo(codigo, 4));
    }
    return out;
}

std::vector<Sector> sectores()
{
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones funciones;
    std::vector<Sector> out;
    adodb::Recordset rs;
    // The loop first checks that the recordset is open, so a recordset left closed yields no
    // sectors and nothing is printed.
    db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'", rs);
    while (rs.state() == adodb::ObjectState::Open && !rs.eof()) {
        out.push_back({funciones.ValorCampo(rt::Variant(rs["VALOR"].value())).toString(),
                       funciones.ValorCampo(rt::Variant(rs["VALORAUX"].value())).toString()});
        rs.moveNext();
    }
    db.CierraRecordset(rs);
    return out;
}

// The article codes of the order's lines that the condition selects.
std::vector<std::string> articulos(const std::string &tc, const std::string &id, const std::string &condicion)
{
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones funciones;
    std::vector<std::string> out;
    adodb::Recordset rs;
    // The LEFT JOINs keep voucher rows that have no article, and their blank codes are dropped
    // below. condicion follows "and" without parentheses, so it must be a whole, non-empty
    // condition, as ImprimirSectores builds it.
    db.AbrirRecordset("SELECT a.TC,a.IDCOMPROBANTE,a.unegocio,b.IDARTICULO,b.descripcion, c.idrubro  from V_MV_Cpte a "
                      "LEFT JOIN V_MV_CpteInsumos b on a.TC=b.TC and a.IDCOMPROBANTE = b.IDCOMPROBANTE and "
                      "a.IDCOMPLEMENTO = b.IDCOMPLEMENTO  LEFT JOIN V_MA_ARTICULOS c ON b.IDARTICULO=c.IDARTICULO "
                      "WHERE a.TC=" +
                          db.SQLValue(tc) + " and a.IDCOMPROBANTE=" + db.SQLValue(id) + "  and " + condicion,
                      rs);
    while (rs.state() == adodb::ObjectState::Open && !rs.eof()) {
        const std::string codigo = rt::Trim(funciones.ValorCampo(rt::Variant(rs["IdArticulo"].value())).toString());
        // Each code is kept once, in the order it is first met.
        if (!codigo.empty() && std::find(out.begin(), out.end(), codigo) == out.end())
            out.push_back(codigo);
        rs.moveNext();
    }
    db.CierraRecordset(rs);
    return out;
}

} // namespace

void ImpresionComprobante::ImprimirSectores(const std::string &archivo)
{
    std::vector<Sector> lista;
    // Every database step goes through run_. The method returns as soon as run_ tests false, so no
    // later sector is printed after that.
    run_([&] { lista = sectores(); });
    for (const Sector &sector : lista) {
        if (!run_)
            return;
        const std::string aux = rt::Trim(sector.valorAux);
        const std::size_t barra = aux.find('|');
        // A VALORAUX without a "|" is skipped. "01,02|1" gives the categories "01,02" and the unit
        // "1".
        if (aux.empty() || barra == std::string::npos)
            continue;
        std::string condicion = condicionCodigos("idrubro", aux.substr(0, barra));
        if (!rt::Trim(condicion).empty())
            condicion = " (" + condicion + ") ";
        const std::string unidades = condicionCodigos("unegocio", aux.substr(barra + 1));
        // Units are ANDed with the categories or stand alone. "01|" selects by category only,
        // "|1,2" by unit only, and "|" selects nothing, so the sector is skipped.
        if (!rt::Trim(unidades).empty())
            condicion = rt::Trim(condicion).empty() ? " (" + unidades + ") " : condicion + " and (" + unidades + ") ";
        if (rt::Trim(condicion).empty())
            continue;

        std::vector<std::string> codigos;
        run_([&] { codigos = articulos(c_.Comprobante.TC(), c_.Comprobante.Texto(), condicion); });
        // A sector none of whose articles are on the order prints nothing.
        if (codigos.empty())
            continue;
        // The voucher's other rows (header, totals, sections) stay; of its
        // article rows only the sector's.
        std::string filtro = " AND ({AUX_MV_CPTE.TIPO} <> 'IN'";
        for (const std::string &codigo : codigos)
            filtro += " OR {AUX_MV_CPTE.COLUMNA1} = " + report::formula::textLiteral(codigo);
        filtro += ")";

        const std::string impresora = rt::Trim(sector.valor);
        bool valida = true;
        run_([&] {
            // valida is cleared first, so the throw for a VALOR without "|" leaves it false. If
            // run_ still tests true after that, the printer check below is skipped.
            valida = false;
            if (!impresora.empty() && impresora.find('|') == std::string::npos)
                throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
            valida = true;
        });
        if (!run_)
            return;
        // The printer is checked only when the destination is the printer and VALOR is well
        // formed. A failed check ends the whole method, not just this sector.
        if (valida &&
            KorvelPrint2::DestinoImpresion::instance().Destino == KorvelPrint2::DestinoImpresion::CodigoImpresora() &&
            !verificaImpresora(impresora))
            return;
        // The filter goes onto a copy, so every sector starts from the voucher's own selection.
        const std::string seleccion = c_.Seleccion + filtro;
        Formulas5 encabezado;
        // Only formula slot 3 is set, naming the header with Etiqueta.
        encabezado[3] = rt::Variant("Encabezado = '" + Etiqueta + "'");
        run_([&] { imprime(archivo, encabezado, "", "", "", &seleccion); });
    }
}

} // namespace ModGlobal
