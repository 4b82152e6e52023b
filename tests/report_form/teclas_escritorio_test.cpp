// The date fields' keys on a real desktop (Xvfb, openbox, Qt's X11 platform),
// where Qt binds the desktop's own keys: Ctrl+D to Delete, Ctrl+K and Ctrl+U
// to the line deletes. Every editing key there, and Ctrl and Alt with every
// letter, in "Fecha Desde", "Fecha Hasta" and the lookup box over a date
// field, against the model of a date field's texts (teclas_fecha.h).
// (Ctrl+D turned "31/03/2026" into "1/03/2026", "3103/2026" or "31/03/202".)
#include "en_el_escritorio.h"
#include "filtros_fixture.h"
#include "teclas_fecha.h"
#include "waiting.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>

namespace filtrostest {
namespace {

class TeclasEnElEscritorio : public formstest::EnElEscritorio<FiltrosTest>
{
protected:
    void alTerminar() override
    {
        if (ventana_)
            ventana_->hide();
    }
    Rp_Trelvox &abrir()
    {
        usuario("SI"); // the date fields open
        Rp_Trelvox &v = cargar("V");
        v.show();
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
        return v;
    }
};

TEST_F(TeclasEnElEscritorio, EveryEditingKeyOfThisDesktopLeavesADateTheRulesMake)
{
    ASSERT_TRUE(QKeySequence::keyBindings(QKeySequence::Delete).contains(QKeySequence(Qt::ControlModifier | Qt::Key_D)))
        << "Qt's X11 bindings expected on this desktop";
    Rp_Trelvox &v = abrir();
    TeclasEnLosCamposDeFecha(v);
    TeclasEnLaCajaDeFecha(v);
}

TEST_F(TeclasEnElEscritorio, TheLookupBoxsDeleteBlanksADigitAndEnterHandsOnOnlyAWholeDate)
{
    SuprimirYEnterEnLaCajaDeFecha(abrir());
}

} // namespace
} // namespace filtrostest
