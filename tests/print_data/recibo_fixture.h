// A fresh demo database with one receipt of our own ("CB" 0099-00000077X)
// on which each test puts the applications and entry lines it needs.
#pragma once

#include "../ledger_data/ledger_fixture.h"
#include "platform/runtime/currency.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace recibotest {

constexpr const char *Sucursal = "0099";
constexpr const char *Numero = "00000077";
constexpr const char *Letra = "X";
constexpr const char *Id = "009900000077X";

// A null cell as `filas` shows it.
inline constexpr const char *Nulo = "<null>";
// An amount written with "." as the decimal mark.
rt::Currency Pesos(const char *texto);

// One printed row: column name to text, "<null>" for a null.
using Fila = std::map<std::string, std::string>;

class ReciboTest : public ledgertest::LedgerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void setting(const std::string &clave, const std::string &valor);
    // An application our receipt (of type `tcPrint`) makes, printing on it (or on `idPrint`).
    void aplicacion(const std::string &tc, const std::string &suc, const std::string &num, const std::string &letra,
                    const std::string &cuenta, const std::string &importe, const std::string &tcPrint = "CB",
                    const std::string &idPrint = Id);
    // An entry line of our receipt, or of any voucher when `tc`... are given.
    void linea(const std::string &cuenta, const std::string &importe, const std::string &tc = "CB",
               const std::string &suc = Sucursal, const std::string &num = Numero, const std::string &letra = Letra,
               const std::string &fecha = "2024-05-02", const std::string &fechaSubdiario = {},
               const std::string &cabImporte = "0");
    // A voucher header: origen 'V' sales, 'C' purchases.
    void comprobante(const std::string &tc, const std::string &id, const std::string &origen, const std::string &cuenta,
                     const std::string &fecha, const std::string &importe);

    // A chart account with its means of payment.
    void cuenta(const std::string &codigo, const std::string &opcional, const std::string &medio,
                const std::string &tipoVista, const std::string &descripcion);
    // An entry line of our receipt with further columns: `columnas` and `valores` are SQL lists, each starting
    // with a comma, or empty.
    void lineaMP(const std::string &cuenta, const std::string &dh, const std::string &importe,
                 const std::string &columnas = {}, const std::string &valores = {}, const std::string &tc = "CB");

    // The customer "CLI", one account of every means of payment ("MP-EF" cash,
    // "MP-CH", "MP-RI", "MP-RO1", ...) and "MP-DESC" as the discount account
    // of both families.
    void cuentasDePago();

    // Runs the builder for our receipt with the given type code and account.
    bool genera(std::string tc = "CB", std::string cuenta = {}, std::int32_t copias = 1, std::int32_t items = -1);
    std::vector<Fila> filas(const std::string &puesto = ledgertest::Puesto);

    std::vector<std::string> formulas_{"cero", "uno"};

private:
    std::string decimales_;
};

std::string q(const std::string &s);
// A parameterised case's description as a test name.
std::string nombreDeCaso(const std::string &caso);

} // namespace recibotest
