// The print object of one voucher print: the caller's values, what the
// steps work out between them (formula list, copy files, report file,
// configuration, company data) and the steps that choose the selection and
// report by voucher type, build the report formulas and print the copies,
// the single print and the order sectors. ImprimirComprobante drives it.
#pragma once

#include "platform/errors/step_runner.h"
#include "platform/runtime/variant.h"
#include "services/clave_comprobante.h"
#include "voucher_print/nombre_reporte.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ModGlobal {

// The caller's values of one voucher print. `CamposOrden`, `Seleccion`,
// `CodigoDestino` and `EsContable` go back to the caller.
struct ComprobanteImpresion
{
    // The voucher's type and id (13 characters: point of sale, number, letter).
    ClaveComprobante Comprobante;
    std::string IdComplemento = "0"; // written unquoted into selections
    std::string ClaveFormulario;     // normally the type; certificates and stock forms change the treatment
    std::vector<std::string> CamposOrden{""};
    std::string Seleccion;
    std::vector<std::string> FormulasAdicionales{""};
    std::int16_t CodigoDestino = -1;   // -1: the configured default destination
    bool SinFiltroComprobante = false; // the caller's selection already covers the voucher
    std::string FechaComprobante;
    std::string FormularioElegido; // "Todos" or blank: the copies of the standard choice
    bool EsContable = false;
    bool UnaCopia = false;
};

class ImpresionComprobante
{
public:
    // Statements that fail inside the steps go to `run` (Retry, Ignore or
    // leave); a step does nothing once the routine was left.
    ImpresionComprobante(ComprobanteImpresion &comprobante, rt::StepRunner &run);

    // The formula list: always ends with one empty element.
    std::vector<std::string> Formulas{""};
    ArchivosCopias Copias; // copy report files 1 to 4 (index 0 is copy 1)
    std::string Reporte;   // the report file text; starts as ClaveFormulario
    int CantCopias = 0;
    std::string Impresora;      // "printer|port" of the configuration
    std::string DestinoDefault; // the configured default destination text
    bool EsStock = false;
    bool EsElectronico = false;
    std::string RazonSocial, Cuit, InicioActividades, IngresosBrutos, CondicionIva;
    std::string Direccion;                    // the address line of the settings
    std::array<std::string, 4> TextosEmpresa; // company texts of the "T3" and "LQ" reports
    std::string Etiqueta;                     // copy label; keeps its value from one copy to the next
    bool Cancelado = false;                   // the user chose not to print in the printer check
    bool NoImpreso = false;                   // a print to the printer did not reach it: not marked printed

    void ReiniciaFormulas();
    void AgregaFormula(const std::string &texto);

    // The voucher's system: accounting (kept when the caller said so) and stock.
    void LeeSistema();
    // Whether the voucher is electronic.
    void LeeElectronico();
    // The business unit, its company data and the address line.
    void DatosEmpresa();
    // The header formulas, the caller's formulas and the company texts.
    void FormulasEncabezado();
    // Selection formula, first sort field and report files by voucher type.
    void SeleccionPorTipo();
    // The payment footer of invoices paid on the spot ("FC", "FP").
    void PieDePagina();
    // Every copy with its file and label; the order sectors after an order's copy.
    void ImprimirCopias();
    // One print of the caller's report file.
    void ImprimirUnaVez();
    // An order's copy again per sector, with the sector's articles only.
    void ImprimirSectores(const std::string &archivo);

private:
    using Formula = std::optional<rt::Variant>;
    using Formulas5 = std::array<Formula, 5>;

    bool existeFormulario(const std::string &archivo) const;
    // One print. On the printer, a job the print system refused asks, as a
    // printer that is not there does, to retry, show the voucher on the
    // screen or not print (Cancelado); a print that did not reach the
    // printer sets NoImpreso.
    void imprime(std::string archivo, const Formulas5 &formulas, std::string sub1 = {}, std::string sub2 = {},
                 std::string sub3 = {}, const std::string *seleccion = nullptr);
    bool verificaImpresora(const std::string &impresora);
    Formulas5 textosElectronicos(const std::string &ultimo) const;
    Formulas5 textosT3() const;

    ComprobanteImpresion &c_;
    rt::StepRunner &run_;
};

} // namespace ModGlobal
