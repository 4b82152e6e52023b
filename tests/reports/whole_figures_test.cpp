// Every report file, in each mode that offers it, rendered from a demo
// ledger of 100,000 lines (made once per test process): on no page is a
// number, a date or a heading wider than its cell. The files are split in
// four tests so that they can run side by side.
//
// The same runs show the operator that they are working: with the program's
// notice window installed, a picture of it is taken ten times a second, and
// no second of the program's own work passes without one showing the notice,
// from the work-table builder's steps to the report's own statement, sort and
// pages. A second is the program's: between two pictures, the time the
// clock on the wall shows or the processor time the test process was given,
// whichever is less. A machine too busy to run the program for a while leaves
// the wall's seconds without pictures; that is no notice the program failed
// to serve, while a statement that computes for seconds without serving it is.
//
// 100,000 lines is about the smallest ledger on which both checks still see
// what they guard. With the columns left at the definitions' widths, four of
// the RP_CtaCteSaldos02 balance listings in sales mode fail only once their
// grand totals reach thousands of millions, which takes some 75,000 lines
// (at 60,000 they pass); every other kind that fails on a larger ledger fails
// here too. And a notice that is not served while a statement runs shows
// only when one statement alone lasts seconds: RP_CobPagRetenciones does on
// this ledger (about four seconds), while at 50,000 lines no statement
// lasts long enough to leave a second without the notice.
#include "every_kind.h"

#include "db/demo_fixture.h"
#include "forms/dll_display.h"
#include "forms/lbf_ctrl_display.h"
#include "forms/servicios_formulario.h"
#include "platform/adodb/statement_pulse.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/output_services.h"
#include "platform/report/page_fit.h"
#include "platform/ui/form_styler.h"
#include "platform/ui/notice_display.h"
#include "qt_application.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <optional>

namespace reportstest {
namespace {

const bool grande = (demotest::setDemoOptions(100000), true);

// The longest a run may go without its notice on the screen, in the
// program's own time.
constexpr qint64 MaxSinAviso = 1000;

// A moment of a run: milliseconds from its start on the wall's clock and in
// processor time given to this process.
struct Momento
{
    qint64 muro = 0;
    qint64 cpu = 0;
};

qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Both clocks, started together.
class Reloj
{
public:
    void start()
    {
        muro_.start();
        cpu_ = cpuMs();
    }
    Momento ahora() const { return {muro_.elapsed(), cpuMs() - cpu_}; }

private:
    QElapsedTimer muro_;
    qint64 cpu_ = 0;
};

// The program's own time from one moment to a later one: what the wall shows,
// unless the process was given less of the processor meanwhile (a busy
// machine); more of it (several threads at once) never lengthens it.
qint64 tiempoPropio(const Momento &desde, const Momento &hasta)
{
    return std::min(hasta.muro - desde.muro, hasta.cpu - desde.cpu);
}

// The preview the fixture reads the document from, noting when it opened: what
// the request does after that runs while the operator reads the report.
class VistaCronometrada : public report::test::RecordingPreview
{
public:
    VistaCronometrada(const Reloj &reloj, std::optional<Momento> &al) : reloj_(reloj), al_(al) {}
    void show(const report::RenderedDocument &document, const report::PreviewOptions &options) override
    {
        al_ = reloj_.ahora();
        RecordingPreview::show(document, options);
    }

private:
    const Reloj &reloj_;
    std::optional<Momento> &al_;
};

class CifrasEnteras : public LedgerReportsTest
{
protected:
    void SetUp() override
    {
        testsupport::qtApplication();
        LedgerReportsTest::SetUp();
        forms::InstalarServiciosFormulario();
    }
    void TearDown() override
    {
        adodb::setStatementPulse({});
        ui::setNoticeDisplay(nullptr);
        ui::setFormStyler(nullptr);
        LedgerReportsTest::TearDown();
    }

    // The moments, from the start of the request, at which a picture of the
    // screen showed the notice, and the moment the request showed the report.
    const report::RenderedDocument &ejecutaMirando(std::vector<Momento> &vistas, Momento &fin)
    {
        Reloj reloj;
        QTimer temporizador;
        temporizador.setInterval(100);
        QObject::connect(&temporizador, &QTimer::timeout, [&] {
            auto *display = dynamic_cast<Dll_Display *>(&ui::noticeDisplay());
            Lbf_CtrlDisplay *ventana = display ? display->ventana() : nullptr;
            if (!ventana || !ventana->isVisible())
                return;
            const QPixmap imagen = ventana->grab();
            if (!imagen.isNull() && !ventana->LblCtrol[0]->text().isEmpty())
                vistas.push_back(reloj.ahora());
        });
        std::optional<Momento> vista;
        auto anterior = report::setPreviewService(std::make_unique<VistaCronometrada>(reloj, vista));
        reloj.start();
        temporizador.start();
        const report::RenderedDocument &doc = ejecuta(true);
        temporizador.stop();
        report::setPreviewService(std::move(anterior));
        fin = vista ? *vista : reloj.ahora();
        return doc;
    }

    void revisa(const std::vector<Caso> &casos)
    {
        ASSERT_TRUE(grande);
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)"));
            prepara(c);
            dialogs->clearShown();
            dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
            if (!c.conProforma)
                dialogs->alwaysAnswerFor("Atención", vb::No);
            std::vector<Momento> vistas;
            Momento fin;
            const report::RenderedDocument &doc = ejecutaMirando(vistas, fin);
            Momento antes, desde, hasta;
            qint64 hueco = 0;
            vistas.push_back(fin);
            for (const Momento &v : vistas) {
                if (tiempoPropio(antes, v) > hueco) {
                    hueco = tiempoPropio(antes, v);
                    desde = antes;
                    hasta = v;
                }
                antes = v;
            }
            EXPECT_LE(hueco, MaxSinAviso)
                << "a run of " << fin.muro << " ms (" << fin.cpu << " ms of processor time) showed no notice from "
                << desde.muro << " ms to " << hasta.muro << " ms, " << hueco << " ms of the program's own time ("
                << hasta.cpu - desde.cpu << " ms of processor time)";
            ASSERT_FALSE(doc.pages.empty());
            int cortados = 0;
            for (std::size_t p = 0; p < doc.pages.size(); ++p)
                for (const report::UnfitField &f : report::unfitFields(doc, p))
                    if (f.whole && ++cortados <= 5)
                        ADD_FAILURE() << "page " << p + 1 << " line " << f.line + 1 << " column " << f.column + 1
                                      << ": \"" << f.text << "\" needs " << f.neededMm << " mm of " << f.availableMm;
            EXPECT_EQ(cortados, 0);
        }
    }

    static std::vector<Caso> delModo(const std::vector<Caso> &casos, bool compras)
    {
        std::vector<Caso> out;
        for (const Caso &c : casos)
            if (c.compras == compras)
                out.push_back(c);
        return out;
    }
    static std::vector<Caso> deCuentas(bool compras) { return delModo(casosDeCuentas(), compras); }
    static std::vector<Caso> deVentas(bool compras) { return delModo(casosDeVentas(), compras); }
};

TEST_F(CifrasEnteras, AccountKindsInSalesMode)
{
    revisa(deCuentas(false));
}

TEST_F(CifrasEnteras, AccountKindsInPurchasesMode)
{
    revisa(deCuentas(true));
}

TEST_F(CifrasEnteras, SalesAndCollectionsKinds)
{
    revisa(deVentas(false));
}

TEST_F(CifrasEnteras, PurchasesAndPaymentsKinds)
{
    revisa(deVentas(true));
}

} // namespace
} // namespace reportstest
