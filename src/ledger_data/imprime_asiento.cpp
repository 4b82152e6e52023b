// Printing one accounting entry of MV_ASIENTOS: the standard layout, the
// 80 mm layout, or the layout with cost centres and its salaries subreport.
#include "ledger_data/ast.h"

#include "data/login_values.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/formula/text_literal.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "services/config_store.h"

#include <vector>

namespace ast {

namespace {

// Every value enters the formula as a text literal, so a value can never end
// its literal early.
std::string Comillas(const std::string &valor)
{
    return report::formula::textLiteral(valor);
}

std::string Comillas(const rt::Variant &valor)
{
    return Comillas(valor.toString());
}

// The month and the entry number stand unquoted: both columns are numbers.
// Only a number may stand there, so that no text can add a condition of its
// own; anything else goes in as a quoted text, which compares with one value.
std::string ValorNumerico(const std::string &valor)
{
    const std::string cifras = rt::Trim(valor);
    const bool esNumero = !cifras.empty() && cifras.find_first_not_of("0123456789") == std::string::npos;
    return esNumero ? valor : Comillas(valor);
}

std::string FormulaSeleccion(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                             const std::string &Letra, const std::string &MesOperativo,
                             const std::string &NumeroAsiento, const rt::Variant &Periodo)
{
    const std::string comprobante = "{MV_ASIENTOS.TC} = " + Comillas(rt::Trim(TC)) +
                                    " AND {MV_ASIENTOS.SUCURSAL} = " + Comillas(rt::Trim(Sucursal)) +
                                    " AND {MV_ASIENTOS.NUMERO} = " + Comillas(rt::Trim(Numero)) +
                                    " AND {MV_ASIENTOS.LETRA} = " + Comillas(rt::Trim(Letra));
    // Year 0: every entry of the voucher in one report.
    if (Periodo == rt::Variant(0))
        return comprobante;
    return "{MV_ASIENTOS.PERIODO} = " + Comillas(Periodo) + " AND " + comprobante +
           " AND {MV_ASIENTOS.MES_OPERATIVO} = " + ValorNumerico(MesOperativo) +
           " AND {MV_ASIENTOS.NUMERO ASIENTO} = " + ValorNumerico(rt::Trim(NumeroAsiento));
}

} // namespace

void ImprimeAsiento(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                    const std::string &Letra, const std::string &MesOperativo, const std::string &NumeroAsiento,
                    const rt::Variant &Periodo, bool CentroCosto, bool Pantalla, bool Angosto)
{
    std::string seleccion = FormulaSeleccion(TC, Sucursal, Numero, Letra, MesOperativo, NumeroAsiento, Periodo);

    KorvelPrint2::DestinoImpresion &destino = KorvelPrint2::DestinoImpresion::instance();
    destino.Destino =
        Pantalla ? KorvelPrint2::DestinoImpresion::CodigoPantalla() : KorvelPrint2::DestinoImpresion::CodigoImpresora();
    destino.OpcionImpresion = true;

    std::string aux;
    const std::string empresa = ModGlobal::Cfg("NOMBRE", aux, "DATOS");

    std::string reporte = CentroCosto ? "AsientoCCosto" : (Angosto ? "Asientos_80mm" : "Asientos");
    std::string subreporte = CentroCosto ? "AsientoSueldosCC" : "";
    std::vector<std::string> orden(1);
    std::string conexion = data::loginValues().gConnStringODBC;
    std::string vacio1, vacio2;
    // The company name stands between apostrophes as it is: the formula text
    // takes everything between the first and the last apostrophe.
    destino.ImprimirReporte(reporte, orden, seleccion, conexion, rt::Variant("EMPRESA = '" + empresa + "'"),
                            rt::Variant("ENQUEMONEDA = '1'"), std::nullopt, std::nullopt, std::nullopt, subreporte,
                            vacio1, vacio2);
    destino.ValorFormato = 10;
}

} // namespace ast
