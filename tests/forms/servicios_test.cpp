// How the lower subsystems reach the form services: the interfaces in
// platform/ui before and after the services are installed.
#include "entorno_formularios.h"

#include "forms/controles.h"
#include "forms/dll_display.h"
#include "forms/servicios_formulario.h"
#include "platform/ui/form_styler.h"
#include "platform/ui/notice_display.h"

namespace {

using ServiciosTest = EntornoFormularios;

TEST_F(ServiciosTest, BeforeInstallingFormsKeepTheirLookAndTheNoticeStaysQuiet)
{
    ui::setFormStyler(nullptr);
    ui::setNoticeDisplay(nullptr);
    QWidget form;
    ui::formStyler().AplicarEstiloFormulario(form, true, -1);
    EXPECT_FALSE(form.property("BackColor").isValid());
    bool cancelado = true;
    ui::noticeDisplay().CartelInicio("x", true);
    ui::noticeDisplay().CartelMostrar(cancelado, "y");
    EXPECT_FALSE(cancelado);
    ui::noticeDisplay().CartelCerrar();
}

TEST_F(ServiciosTest, InstallingConnectsTheStylingTheNoticeAndTheIcon)
{
    forms::InstalarServiciosFormulario();
    QWidget form;
    ui::formStyler().AplicarEstiloFormulario(form, true, 0);
    EXPECT_EQ(forms::LeerColor(form, "BackColor"), ModGlobal::RGB(239, 245, 250));
    EXPECT_NE(dynamic_cast<Dll_Display *>(&ui::noticeDisplay()), nullptr);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    ui::setFormStyler(nullptr);
    ui::setNoticeDisplay(nullptr);
}

TEST_F(ServiciosTest, RecordingStylerCountsEachForm)
{
    ui::ScopedRecordingFormStyler grabado;
    QWidget a, b;
    ui::formStyler().AplicarEstiloFormulario(a, true, -1);
    ui::formStyler().AplicarEstiloFormulario(a, true, -1);
    ui::formStyler().AsignarIconoFormulario(b);
    EXPECT_EQ(grabado->timesStyled(a), 2);
    EXPECT_EQ(grabado->timesStyled(b), 0);
    ASSERT_EQ(grabado->calls().size(), 3u);
    EXPECT_EQ(grabado->calls()[2].what, "AsignarIconoFormulario");
    EXPECT_FALSE(a.property("BackColor").isValid());
}

} // namespace
