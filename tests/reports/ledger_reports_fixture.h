// A report request of the account and ledger kinds run end to end: the real
// request, work-table fill, driver and engine, with the definitions the build
// ships, on a fresh copy of the small demo database. The report goes to a
// saved-report file (destination 2, type 7), or to a recording preview where
// the request forces the screen, and comes back as a rendered document.
#pragma once

#include "solicitud_fixture.h"

#include "platform/report/rendered_document.h"
#include "report_test_support.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reportstest {

// The options that lead to one report file.
struct Caso
{
    std::string archivo; // the file the request must run
    int tipo = 0;
    bool compras = false;
    bool conProforma = false;                                    // the proforma question answered Yes
    std::function<void(report_form::FotoFormulario &)> opciones; // may be empty
};

class LedgerReportsTest : public solicitudtest::SolicitudTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the snapshot for `c`: the kind, the mode, the latest fiscal year
    // and the case's options.
    void prepara(const Caso &c);
    // Runs the request through the real driver; the document it rendered.
    // `pantalla`: to the screen (the recording preview) instead of through
    // the saved-report file, for long reports whose file is only overhead.
    const report::RenderedDocument &ejecuta(bool pantalla = false);
    // Runs the request to the file `archivo` as export type `tipo`
    // (destination 2, as the operator's "Archivo"); false when it left none.
    bool exporta(long tipo, const std::string &archivo);
    // The same request, for a case that may end without a report (the
    // boxes it showed are in `dialogs`).
    void solicita(bool pantalla = false);
    // Called after each build of the work table, before the report reads
    // (and the request then clears) its rows; may be empty.
    std::function<void()> trasConstruir;
    // The same for a request that may end without a report: nullopt then.
    std::optional<report::RenderedDocument> intenta(bool pantalla = false);

    // Lines of the main table (layout 0) of one kind.
    static std::vector<const report::Line *> lineas(const report::RenderedDocument &doc, report::LineKind kind,
                                                    int layout = 0);
    // The column of the main layout with that heading; fails the test when absent.
    static std::size_t columna(const report::RenderedDocument &doc, const std::string &heading, int layout = 0);
    // A value in whole cents.
    static std::int64_t centavos(const rt::Variant &v);
    // The grand total of a column (the report footer's value), in cents.
    static std::int64_t totalGeneral(const report::RenderedDocument &doc, std::size_t col);

    // The program folder, with the shipped definitions in it.
    std::string carpeta() const;
    int latestYear();

private:
    // The request run to `destino` (0 the screen, 2 the file `archivo` of export type `tipo`).
    void pide(int destino, long tipo, const std::string &archivo);

    report::test::ScopedOutputDoubles salidas_;
    report::RenderedDocument documento_;
    std::string archivo_;
};

} // namespace reportstest
