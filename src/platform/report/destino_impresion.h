// KorvelPrint2.DestinoImpresion: the program-wide print-destination object.
// It holds the destination of the next report, turns the request's range
// filters into a selection formula and hands a print call to the report
// driver, which sits above this layer and installs itself (setImpresor).
#pragma once

#include "platform/runtime/variant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KorvelPrint2 {

// One range filter of a report request.
struct CondicionFiltro
{
    std::string Desde;
    std::string Hasta;
    std::string Campo;          // "{table.field}"
    std::int16_t TipoDato = 0;  // 129 text, 4 number, 7 date
    std::int16_t Indicador = 0; // True (-1): a text upper bound takes every code that begins with it
    std::int32_t Reservado = 0;
};

// What became of one print call: the report reached its destination; the
// printer refused it (the print system's refusal, or no printer at all); or
// it did not get there for another reason (a failure the driver's box told,
// the operator choosing not to print).
enum class Entrega { Hecha, RechazadaPorImpresora, NoHecha };

class DestinoImpresion
{
public:
    static DestinoImpresion &instance();

    std::int16_t Destino = 0;
    std::int16_t ValorFormato = 0;
    std::array<bool, 4> Habilitaciones{};
    // Kept for the callers that set it; nothing in the print call depends on it.
    bool OpcionImpresion = false;
    // The program folder with a final separator; the start-up gives it.
    std::string CarpetaPrograma;

    // The printer of a printer run: "" is the default printer. The two set
    // operations of the print library store the same one value.
    std::string NombreImpresora() const { return nombreImpresora_; }
    void LetNombreImpresora(const std::string &nombre) { nombreImpresora_ = nombre; }
    void SetNombreImpresora(const std::string &nombre) { nombreImpresora_ = nombre; }
    // Kept for the callers that set it: a Linux print queue has no port.
    std::string PuertoImpresora;

    static constexpr std::int16_t CodigoPantalla() { return 0; }
    static constexpr std::int16_t CodigoImpresora() { return 1; }
    static constexpr std::int16_t CodigoCorreo() { return 2; }
    static constexpr std::int16_t CodigoEMail() { return CodigoCorreo(); }

    // Builds `Formula` from the records, in record order, joined with " AND ".
    // A record without a field or with both bounds blank adds nothing. On a
    // bound that is no number (type 4) or no date (type 7), `Mensaje` names
    // the field and `Formula` is left empty. A text record with `Indicador`
    // is a range whose upper bound also takes every code that begins with it,
    // its bounds compared as the texts they are ("_", "%" and "[" included);
    // a text record without it whose bound holds "%" (a starred zone) is a
    // pattern.
    void ArmaCondicion(std::vector<CondicionFiltro> &Condiciones, std::string &Formula, rt::Variant &Mensaje) const;

    // A property of the report control ("PrintFileName", "PrintFileType")
    // for the printouts to the mail destination: kept until set again and
    // handed to the driver with every print call to CodigoCorreo().
    using Propiedades = std::vector<std::pair<std::string, rt::Variant>>;
    void AsignaPropiedad(const std::string &Propiedad, const rt::Variant &Valor);
    // The value given last to `Propiedad` (letter case ignored); Empty when none.
    rt::Variant Propiedad(const std::string &Propiedad) const;

    // A formula slot's text; std::nullopt: the argument left out (the slot keeps its text).
    using Formula = std::optional<rt::Variant>;

    // One print call as the report driver receives it.
    struct Impresion
    {
        std::string &NombreReporte;
        std::vector<std::string> &CamposOrden;
        std::string &Seleccion;
        std::string &Conexion;
        const std::array<Formula, 5> &Formulas;
        std::string &Subreporte1; // "name" or "name|selection"
        std::string &Subreporte2;
        std::string &Subreporte3;
        std::int16_t Destino;
        std::string Impresora; // "" for the default printer
        // What AsignaPropiedad kept, for a print call to the mail destination; empty otherwise.
        Propiedades PropiedadesCorreo;
        // The list of AsignaFormulas, applied before the formula texts above
        // (which win over it where both name one formula), from slot PrimeraFormula.
        const std::vector<std::string> &FormulasAsignadas;
        std::int16_t PrimeraFormula;
    };
    using Impresor = std::function<Entrega(Impresion &)>;
    // The report driver installs itself here; returns the one installed before.
    static Impresor setImpresor(Impresor impresor);

    // Prints or shows the named report on `Destino`, and says what became of
    // it. Error 20526 when no report driver is installed.
    Entrega ImprimirReporte(std::string &NombreReporte, std::vector<std::string> &CamposOrden, std::string &Seleccion,
                            std::string &Conexion, const Formula &Formula0, const Formula &Formula1,
                            const Formula &Formula2, const Formula &Formula3, const Formula &Formula4,
                            std::string &Subreporte1, std::string &Subreporte2, std::string &Subreporte3) const;

    // Keeps `Formulas` (and `Desde`) for every later print until assigned again.
    void AsignaFormulas(const std::vector<std::string> &Formulas, std::int16_t Desde);
    const std::vector<std::string> &FormulasAsignadas() const { return formulas_; }

private:
    std::string nombreImpresora_;
    Propiedades propiedades_;
    std::vector<std::string> formulas_;
    std::int16_t desde_ = 0;
};

} // namespace KorvelPrint2
