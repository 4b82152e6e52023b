// A fresh copy of the small demo database for every test, the shared DB_Dll
// opened on it as the program opens it, scripted dialogs, a recording notice
// and a plain second connection for the independent checks. A request holds
// the builder's eighteen arguments with the report form's usual values.
#pragma once

#include "db/demo_fixture.h"
#include "platform/runtime/variant.h"
#include "platform/ui/notice_display.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ledgertest {

constexpr const char *Puesto = "PC-CAJA1|OPERADOR";
constexpr const char *OtroPuesto = "PC-CAJA2|OTRO";

struct Pedido
{
    std::string FechaDesde = "01/01/1980";
    std::string FechaHasta = "31/12/2026";
    std::string CuentaDesde;
    std::string CuentaHasta;
    std::string CondicionCuenta;
    std::int16_t Tipo = 16;
    bool ConRemitos = false;
    bool ConDetalleArticulos = false;
    bool ConDetalleCobranzas = false;
    std::string Origen = "VENTAS";
    bool MostrarAvance = true;
    std::string VendedorDesde;
    std::string VendedorHasta;
    std::int16_t IncluirProforma = 1;
    bool HuboError = false;
    bool PorVencimiento = false;
    rt::Variant CalculaAtrasos = rt::Variant(true);
    std::string UnidadNegocio;

    void genera();
};

class LedgerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The independent connection on the test's copy.
    demotest::Db &sql() { return *check_; }
    // A single text column as a sorted set.
    std::set<std::string> textos(const std::string &query);
    std::int64_t cuenta(const std::string &query);
    // Rows of both work tables for another workstation, present before the build.
    void siembraOtroPuesto();
    // A fingerprint of every row of both work tables that is not ours.
    std::vector<std::string> filasAjenas();
    // Makes every insert into `tabla` of our workstation fail (a test trigger).
    void fallaInsercion(const std::string &tabla);
    std::vector<std::string> &enviadas(); // every statement DB_Dll sends from now on

    std::string folder_;
    ui::ScopedScriptedDialogs dialogs_;
    ui::ScopedRecordingNoticeDisplay notice_;
    std::unique_ptr<demotest::Db> check_;
    std::vector<std::string> sent_;
    Pedido pedido_;
};

} // namespace ledgertest
