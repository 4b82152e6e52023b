// The toolbar actions and the work-table fill over a fresh copy of the small
// demo database: the request fixture's connection, scripted dialogs and
// recorded driver calls, plus a recording notice window, the program's end
// turned into a throw, the workstation "PC01|JUAN" as the log-in computes it,
// the demo's administrator as the logged user, and a second demo database
// beside the first for "BasesMar.txt".
#pragma once

#include "solicitud_fixture.h"

#include "platform/report/output_services.h"
#include "platform/ui/notice_display.h"
#include "report_form/rp_trelvox.h"

#include <memory>
#include <optional>
#include <string>

namespace accionestest {

constexpr const char *ClaveOtraBase = "s3creta-Clave";

class AccionesTest : public solicitudtest::SolicitudTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string carpeta() const;
    // DEMO2 beside DEMO and "BasesMar.txt" naming it (`servidor` empty: the embedded server of the folder).
    void otraBase(const std::string &servidor = {});
    void escribirBasesMar(const std::string &contenido) const;
    long filas(const std::string &sql) const;
    long filasOtraBase(const std::string &sql) const;
    // Every text shown in a box or in the notice window so far, one after the other.
    std::string textosMostrados();

    // The main window without its load, in sales mode, kind `k` selected.
    Rp_Trelvox &ventana(int k);

    ui::ScopedRecordingNoticeDisplay notice_;
    std::unique_ptr<Rp_Trelvox> ventana_;

private:
    std::optional<std::string> equipo_, usuario_, temp_, tmp_;
};

// The preview window of the report engine, counting what it is given.
class VistasContadas : public report::PreviewService
{
public:
    explicit VistasContadas(int &veces) : veces_(veces) {}
    void show(const report::RenderedDocument &, const report::PreviewOptions &) override { ++veces_; }

private:
    int &veces_;
};

// The request with the real driver and engine: the shipped definitions in the
// program folder, the engine on the shared connection, the previews counted
// and the scripted field check.
class AccionesConDriver : public AccionesTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    int vistas = 0;

private:
    std::unique_ptr<report::PreviewService> anterior_;
};

} // namespace accionestest
