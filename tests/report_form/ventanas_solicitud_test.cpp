// The request's small windows: the summary choices (codes joined in index
// order, ticks kept per user) and the wait notice (frameless, on top, shown
// without activation, its message before the first tick, "_" minimises).
#include "acciones_fixture.h"

#include "data/login_values.h"
#include "forms/fss_status.h"
#include "report_form/frm_espera_rpts.h"
#include "report_form/frm_resumido_por_vta_cpra.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using accionestest::AccionesTest;

class Resumenes : public AccionesTest
{
protected:
    // One use of the window as the request makes it: the boxes `marcar` are
    // ticked (the others as the window came up) and "Aceptar" is pressed.
    std::string usar(const std::vector<int> &marcar, std::vector<int> *alAbrir = nullptr, bool aceptar = true)
    {
        dialogs->answerForm("FrmResumidoPorVtaCpra", [&](ui::ModalForm &f) {
            auto &ventana = dynamic_cast<FrmResumidoPorVtaCpra &>(f);
            if (alAbrir)
                for (int i = 0; i < FrmResumidoPorVtaCpra::CantidadResumenes; ++i)
                    if (ventana.chkResumen[std::size_t(i)]->isChecked())
                        alAbrir->push_back(i);
            for (QCheckBox *c : ventana.chkResumen)
                c->setChecked(false);
            for (int i : marcar)
                ventana.chkResumen[std::size_t(i)]->setChecked(true);
            if (aceptar)
                ventana.CmdAceptar_Click();
            return 0;
        });
        return report_form::ResumenesPorVentana().Resumenes();
    }
};

TEST_F(Resumenes, CodesInIndexOrder)
{
    struct Caso
    {
        std::vector<int> marcar;
        const char *esperado;
    };
    const Caso casos[] = {
        {{12, 0}, "VdorCpteMes"}, // index order, not screen order
        {{0, 8}, "VdorDiario"},
        {{}, ""},
        {{13}, "PrMot"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         "VdorCondVtaMtoVtaUNegocioPciaPVentaCtgPCatDiarioMensualVMTClienteCpteMesPrMot"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(usar(c.marcar), c.esperado);
    }
    // Closed without "Aceptar": nothing chosen.
    EXPECT_EQ(usar({0, 1}, nullptr, false), "");
}

TEST_F(Resumenes, TheTicksComeBackForTheSameUser)
{
    usar({12, 0});
    std::vector<int> abiertas;
    usar({3}, &abiertas);
    EXPECT_EQ(abiertas, (std::vector<int>{0, 12}));

    // Another user has ticks of his own.
    data::loginValues().gUsuarioLogeado = "CONSULTA";
    abiertas.clear();
    usar({}, &abiertas);
    EXPECT_TRUE(abiertas.empty());

    data::loginValues().gUsuarioLogeado = "ADMIN";
    abiertas.clear();
    usar({}, &abiertas);
    EXPECT_EQ(abiertas, (std::vector<int>{3}));
}

TEST_F(Resumenes, TheBoxesAsDesigned)
{
    FrmResumidoPorVtaCpra v;
    EXPECT_EQ(v.windowTitle().toStdString(), "Resumen por ...");
    EXPECT_EQ(v.chkResumen[12]->text().toStdString(), "Resumen por Comprobante / Mes");
    EXPECT_EQ(v.chkResumen[1]->text().toStdString(), "Resumen por Condición de Venta");
    // On screen from the top: 12, 0, 10, 1 ...
    EXPECT_LT(v.chkResumen[12]->y(), v.chkResumen[0]->y());
    EXPECT_LT(v.chkResumen[0]->y(), v.chkResumen[10]->y());
    EXPECT_LT(v.chkResumen[9]->y(), v.chkResumen[11]->y());
}

TEST_F(AccionesTest, WaitWindowOnTopWithoutFocusAndItsMessageAtOnce)
{
    ASSERT_FALSE(FrmEsperaRpts::existe());
    FrmEsperaRpts &w = FrmEsperaRpts::instance();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(w.windowTitle().toStdString(), "Cargando Reporte");
    EXPECT_EQ(w.FSS_Status1->lblMsn->text().toStdString(), "Cargando Reporte, espere por favor");
    EXPECT_EQ(w.FSS_Status1->Opcion, 1);
    EXPECT_EQ(w.lblMinimizar->text().toStdString(), "_");
    EXPECT_EQ(w.lblMinimizar->toolTip().toStdString(), "Minimizar");

    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(w.lblMinimizar, &suelta);
    EXPECT_TRUE(w.windowState() & Qt::WindowMinimized);

    // The request's hide is a first reference too: it loads, hides and releases.
    report_form::EsperaPorVentana().Ocultar();
    EXPECT_FALSE(FrmEsperaRpts::existe());
    report_form::EsperaPorVentana().Ocultar();
    EXPECT_FALSE(FrmEsperaRpts::existe());
}

} // namespace
