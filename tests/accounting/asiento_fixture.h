// The ledger tests' fresh demo database, with what the accounting-entry rules
// need on top: settings, fiscal years and ledger lines written straight into
// the test's copy, and an object made after the settings are in place.
#pragma once

#include "../ledger_data/ledger_fixture.h"
#include "accounting/lbc_asiento.h"

#include <memory>
#include <string>

namespace asientotest {

// One ledger line; the columns a test does not name take plain values.
struct Linea
{
    int periodo = 3;
    int mes = 3;
    int numero = 1;
    std::string fecha = "2026-03-10";
    std::string tc = "FC";
    std::string sucursal = "0001";
    std::string nroCpte = "00000123";
    std::string letra = "A";
    std::string cuenta = "110101001";
    std::string dh = "D";
    double importe = 100;
    std::string tipoReg = "V";
    int esResumen = 0;
    std::string cabCuenta;
    std::string detalle = "detalle";
};

class AsientoTest : public ledgertest::LedgerTest
{
protected:
    // Sets (or adds) a setting of group "DATOS"; borraSetting leaves the key missing.
    void setting(const std::string &clave, const std::string &valor);
    void borraSetting(const std::string &clave);
    // Replaces every fiscal year; each row is "(PERIODO, desde, hasta, Cerrado, Cancelacion, Cierre)" SQL.
    void ejercicios(const std::string &valores);
    void linea(const Linea &l);
    Lbc_Asiento &objeto(); // made on first use
    void nuevoObjeto() { objeto_.reset(); }

private:
    std::unique_ptr<Lbc_Asiento> objeto_;
};

} // namespace asientotest
