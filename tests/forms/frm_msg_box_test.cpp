// The timed message box, through the dialog service.
#include "entorno_formularios.h"

#include "forms/frm_msg_box.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/scripted_dialogs.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Swaps in the real Qt dialog service so timed boxes actually appear, and puts the previous
// service back in TearDown.
class FrmMsgBoxTest : public EntornoFormularios
{
protected:
    void SetUp() override
    {
        EntornoFormularios::SetUp();
        // setDialogs returns the service it replaces, which is kept so TearDown can restore it.
        anterior_ = ui::setDialogs(std::make_unique<ui::QtDialogs>());
    }
    void TearDown() override
    {
        ui::setDialogs(std::move(anterior_));
        EntornoFormularios::TearDown();
    }

    // Runs `accion` on the box `ms` after it is shown modally (the box
    // serves timers in its load, before it is shown, so this polls). A box
    // that never shows, or a test that leaves it open, cannot block: after
    // five seconds every box is closed and the expectations fail.
    static void alMostrarse(int ms, std::function<void(FrmMsgBox &)> accion)
    {
        // Shared because both timer lambdas outlive this call and must see the same flag.
        auto hecho = std::make_shared<bool>(false);
        // The poll timer and the clock have no parent. The poll lambda frees them once it stops,
        // either on finding the box or on giving up.
        auto *sondeo = new QTimer;
        auto *reloj = new QElapsedTimer;
        reloj->start();
        sondeo->setInterval(5);
        QObject::connect(sondeo, &QTimer::timeout, [sondeo, reloj, ms, accion, hecho] {
            auto *box = dynamic_cast<FrmMsgBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                sondeo->stop();
                // The QPointer turns to null if the box is destroyed during the `ms` delay, and
                // the action is then skipped.
                QTimer::singleShot(ms, [accion, hecho, vivo = QPointer<FrmMsgBox>(box)] {
                    *hecho = true;
                    if (vivo)
                        accion(*vivo);
                });
            } else if (reloj->elapsed() > 5000) {
                sondeo->stop();
            } else {
                return;
            }
            delete reloj;
            sondeo->deleteLater();
        });
        sondeo->start();
        // A backstop at 8 s: if the action never ran, every visible box is rejected so the modal
        // call returns.
        QTimer::singleShot(8000, [hecho] {
            if (*hecho)
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = dynamic_cast<FrmMsgBox *>(w); box && box->isVisible())
                    box->reject();
        });
    }

    // Returns the indices of the five images that are not hidden; exactly one is expected.
    static std::vector<int> imagenesVisibles(const FrmMsgBox &box)
    {
        std::vector<int> v;
        for (int i = 0; i < 5; ++i)
            if (!box.Image1[static_cast<std::size_t>(i)]->isHidden())
                v.push_back(i);
        return v;
    }

private:
    std::unique_ptr<ui::DialogService> anterior_;
};

TEST_F(FrmMsgBoxTest, TheStyleChoosesExactlyOneImage)
{
    const struct
    {
        std::int16_t estilo;
        int imagen;
    } casos[] = {{16, 0}, {64, 1}, {32, 2}, {48, 3}, {0, 4}, {17, 4}, {20, 4}, {4096, 4}};
    for (const auto &c : casos) {
        std::vector<int> vistas;
        QString titulo;
        QString texto;
        alMostrarse(0, [&](FrmMsgBox &box) {
            vistas = imagenesVisibles(box);
            titulo = box.windowTitle();
            texto = box.lblMensaje->text();
            box.CmdAceptar->click();
        });
        MsgBoxTemporal::MostrarMensajeTemporal("No se encontró el archivo", c.estilo, "Enviar documentos", 0);
        EXPECT_EQ(vistas, std::vector<int>{c.imagen}) << "style " << c.estilo;
        EXPECT_EQ(titulo, "Enviar documentos");
        EXPECT_EQ(texto, "No se encontró el archivo");
    }
}

TEST_F(FrmMsgBoxTest, AWaitOfOneSecondHidesTheBox)
{
    QElapsedTimer reloj;
    bool visible = false;
    // The action only reads visibility, so the box must close itself after one second. Hence the
    // elapsed time between 0.9 s and 3 s.
    alMostrarse(200, [&](FrmMsgBox &box) { visible = box.isVisible(); });
    reloj.start();
    MsgBoxTemporal::MostrarMensajeTemporal("Enviado", 64, "Correo", 1);
    const qint64 ms = reloj.elapsed();
    EXPECT_TRUE(visible);
    EXPECT_GE(ms, 900);
    EXPECT_LT(ms, 3000);
}

TEST_F(FrmMsgBoxTest, WithoutAWaitTheBoxStaysUntilAceptar)
{
    // Zero and a negative wait both leave the box open until Aceptar. At 400 ms it is still
    // visible, so the call lasts at least 350 ms.
    for (std::int16_t espera : {0, -3}) {
        bool visibleAun = false;
        QElapsedTimer reloj;
        alMostrarse(400, [&](FrmMsgBox &box) {
            visibleAun = box.isVisible();
            box.CmdAceptar->click();
        });
        reloj.start();
        MsgBoxTemporal::MostrarMensajeTemporal("Atención", 48, "Aviso", espera);
        EXPECT_TRUE(visibleAun) << espera;
        EXPECT_GE(reloj.elapsed(), 350);
    }
}

TEST_F(FrmMsgBoxTest, AceptarEndsARunningWaitAtOnce)
{
    QElapsedTimer reloj;
    alMostrarse(0, [](FrmMsgBox &box) { box.CmdAceptar->click(); });
    reloj.start();
    // A 60 s wait cut short by the click returns in under 2 s.
    MsgBoxTemporal::MostrarMensajeTemporal("Largo", 16, "Aviso", 60);
    EXPECT_LT(reloj.elapsed(), 2000);
}

TEST_F(FrmMsgBoxTest, TheScriptedServiceRecordsTheMessageWithoutAWindow)
{
    // Replaces the Qt service for this scope, so the box is recorded and no window opens.
    ui::ScopedScriptedDialogs guion;
    MsgBoxTemporal::MostrarMensajeTemporal("Falta el archivo adjunto", 16, "Enviar", 5);
    ASSERT_EQ(guion->shown().size(), 1u);
    const ui::ShownBox &box = guion->last();
    EXPECT_EQ(box.kind, "TimedMessage");
    EXPECT_EQ(box.prompt, "Falta el archivo adjunto");
    EXPECT_EQ(box.title, "Enviar");
    EXPECT_EQ(box.style, 16);
    EXPECT_EQ(box.waitSeconds, 5);

    // A queued action sees the filled window.
    std::vector<int> vistas;
    std::int16_t espera = 0;
    // The queued answer receives the loaded box before anything is shown, and returns 1 as its
    // result.
    guion->answerForm("FrmMsgBox", [&](ui::ModalForm &f) {
        auto &box = dynamic_cast<FrmMsgBox &>(f);
        vistas = imagenesVisibles(box);
        espera = box.Espera;
        return 1;
    });
    MsgBoxTemporal::MostrarMensajeTemporal("Listo", 32, "Enviar", 2);
    EXPECT_EQ(vistas, std::vector<int>{2});
    EXPECT_EQ(espera, 2);
    // Shows the queued answer was consumed by the second message.
    EXPECT_TRUE(guion->allAnswersUsed());
}

TEST_F(FrmMsgBoxTest, ALongMessageDoesNotGrowTheWindow)
{
    // Built directly rather than through the dialog service, so the caption and size can be read
    // before and after.
    FrmMsgBox box;
    const QSize antes = box.size();
    EXPECT_EQ(box.windowTitle(), "Aviso al operador");
    box.mensaje = std::string(2000, 'x');
    box.Titulo = "Nuevo";
    box.ActualizarLeyenda();
    // A 2000-character message wraps inside the fixed window instead of resizing it.
    EXPECT_EQ(box.size(), antes);
    EXPECT_EQ(box.windowTitle(), "Nuevo");
    EXPECT_TRUE(box.lblMensaje->wordWrap());
}

} // namespace
