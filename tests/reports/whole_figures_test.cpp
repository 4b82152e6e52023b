// Every report file, in each mode that offers it, rendered from the large
// demo ledger (200,000 lines, made once per test process): on no page is a
// number, a date or a heading wider than its cell. The files are split in
// four tests so that they can run side by side.
#include "every_kind.h"

#include "db/demo_fixture.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/page_fit.h"

namespace reportstest {
namespace {

const bool grande = (demotest::setDemoOptions(200000), true);

class CifrasEnteras : public LedgerReportsTest
{
protected:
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
            const report::RenderedDocument &doc = ejecuta(true);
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
