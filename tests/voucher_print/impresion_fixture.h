// The voucher print tests' fixture: the voucher database fixture with the
// real report driver and engine installed (preview and printer doubles), a
// recorder wrapped around the driver that keeps every print call's
// arguments, installed printers "Laser" (the default) and "Cocina", and report
// definitions that read the voucher's rows of the print work table.
#pragma once

#include "platform/report/destino_impresion.h"
#include "platform/report/rendered_document.h"
#include "report_test_support.h"
#include "voucher_db_fixture.h"
#include "voucher_print/impresion_comprobante.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace voucherprint {

// One print call as the driver received it.
struct Llamada
{
    std::string reporte;
    std::vector<std::string> orden;
    std::string seleccion, conexion;
    std::vector<std::optional<std::string>> formulas; // texts 1 to 5
    std::vector<std::string> asignadas;               // the list of AsignaFormulas
    std::string subreporte1, subreporte2, subreporte3;
    std::int16_t destino = -1;
    std::string impresora;
};

class ImpresionTest : public VoucherDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A definition over AUX_MV_CPTE joined to V_MV_CPTE that shows, per row,
    // TIPO, COLUMNA1 and the formulas Encabezado, NombreEmpresa and PieDePagina.
    std::string definicion(const std::string &nombre, const std::string &titulo = "Comprobante");
    // A report row `clave` naming the files given (copies 2 to 4 optional).
    void reporteClave(const std::string &clave, const std::vector<std::string> &archivos);
    // Work rows of a voucher for the workstation "PC1|ana": a header row and
    // one 'IN' row per article.
    void filasTrabajo(const std::string &tc, const std::string &id, const std::vector<std::string> &articulos,
                      const std::string &usuario = "PC1|ana");
    // The documents the engine rendered to the screen or the printer, in order.
    std::vector<report::RenderedDocument> renderizados() const;
    // The values of one column of a document's detail lines.
    static std::vector<std::string> columna(const report::RenderedDocument &doc, std::size_t indice);

    // A fresh error runner, as each ImprimirComprobante call has its own.
    void nuevoRun();

    ModGlobal::ComprobanteImpresion comprobante_;
    std::unique_ptr<rt::StepRunner> run_;
    std::vector<Llamada> llamadas_;
    bool motor_ = true; // false: record without running the engine

private:
    report::test::ScopedOutputDoubles salidas_;
    KorvelPrint2::DestinoImpresion::Impresor anterior_;
};

// One invoice "FC" of letter A with its work rows and the form "FacturaA.rpt",
// no print configuration and `ValorFormato` 0.
class ImprimirTest : public ImpresionTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A row of the print configuration (`usuario` "NULL": the row for everyone).
    void configuracion(const std::string &usuario, const std::string &impresora, const std::string &copias,
                       const std::string &destino, const std::string &tc = "FC", const std::string &letra = "A",
                       const std::string &lineas = "0");
    // The invoice, to the destination given (-1: the configured one).
    ModGlobal::ComprobanteImpresion factura(std::int16_t destino = -1) const;

    std::string id_;
};

} // namespace voucherprint
