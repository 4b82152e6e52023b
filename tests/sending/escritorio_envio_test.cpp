// The send window on a real desktop (an X server of its own with openbox, a
// screen of 1920x1080 at a scale of 1.5), as the operator meets it: the
// notice of a mail that waits for a slow server stands above the modal send
// window in the window manager's stacking order, its "Cancelar" takes a real
// Space, Enter or click, the box that follows stands above the window too,
// and the next sending goes to its own recipient through the local SMTP
// test server. And the window fits that screen with every caption whole.
#include "envio_fixture.h"
#include "waiting.h"

#include "platform/mail/smtp_fixture.h"

#include "controls/bars/barra_widget.h"
#include "controls/bars/medidor_qt.h"
#include "forms/caja_texto.h"
#include "forms/dll_display.h"
#include "forms/lbf_ctrl_display.h"
#include "platform/ui/notice_display.h"
#include "sending/frm_enviar.h"

#include "event_count.h"
#include "forms/en_el_escritorio.h"
#include "layout_check.h"
#include "real_desktop.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using envios::FrmEnviar;
using envios::VentanaEnviar;
using testsupport::DesktopScript;
using testsupport::RealDesktop;

Lbf_CtrlDisplay *aviso()
{
    return dynamic_cast<Dll_Display &>(ui::noticeDisplay()).ventana();
}

// Plays `guion` while the send window is shown modal, as the operator meets it.
void jugar(DesktopScript &guion, FrmEnviar &f)
{
    guion.start();
    f.Show();
    guion.waitToEnd();
}

// The script ran whole, and each of the `formas` cancels was followed by the
// box that says the message, already with the server, may have gone.
void verCajas(const DesktopScript &guion, const std::vector<std::string> &cajas, std::size_t formas)
{
    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    ASSERT_EQ(cajas.size(), formas);
    for (const std::string &caja : cajas)
        EXPECT_NE(caja.find("puede haber sido enviado"), std::string::npos) << caja;
}

class EnvioEnElEscritorio : public formstest::EnElEscritorio<sendingtest::VentanaEnvioTest>
{
protected:
    // Started before any test points TEMP and TMP at a folder of its own, as
    // the other mail tests start it: the server lives for the whole program.
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    // The send window with a mail to `para` through the local SMTP test
    // server, which keeps a message to "slow<N>@..." at once and answers it
    // N seconds later.
    FrmEnviar &envioA(const char *para)
    {
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("De").setText("yo@x.test");
        f.campo("Para").setText(para);
        f.campo("Asunto").setText("Resumen de cuenta");
        return f;
    }

    void alTerminar() override
    {
        FrmEnviar::instancia().Unload();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

TEST_F(EnvioEnElEscritorio, TheSlowSendingsNoticeStandsAboveTheSendWindowAndItsCancelTakesARealKey)
{
    mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    FrmEnviar &f = envioA("slow10@x.test");
    QWidget &v = f.ventana();
    const std::size_t antes = servidor.saved().size();

    struct Forma
    {
        const char *que;
        std::function<void(Lbf_CtrlDisplay &)> cancelar;
    };
    const Forma formas[] = {
        {"Space", [](Lbf_CtrlDisplay &) { RealDesktop::key("space"); }},
        {"Enter", [](Lbf_CtrlDisplay &) { RealDesktop::key("Return"); }},
        {"a click", [](Lbf_CtrlDisplay &a) { RealDesktop::click(*a.CmdDisplayCancelar); }},
    };
    std::vector<std::string> cajas;
    DesktopScript guion;
    guion.thenActive("the send window", v);
    std::size_t vuelta = 0;
    for (const Forma &forma : formas) {
        ++vuelta;
        const std::string en = std::string(" (cancelled by ") + forma.que + ")";
        guion.then(
            "the send window, active" + en,
            [&] { return RealDesktop::active(&v) && QApplication::activeModalWidget() == &v; },
            [] { RealDesktop::key("F2"); });
        guion.then(
            "the notice of the sending, active, its message with the server" + en,
            [&, vuelta] {
                Lbf_CtrlDisplay *a = aviso();
                return RealDesktop::active(a) && a->CmdDisplayCancelar->hasFocus() &&
                       servidor.saved().size() >= antes + vuelta;
            },
            [&, forma, en] {
                Lbf_CtrlDisplay &a = *aviso();
                EXPECT_EQ(a.windowTitle().toStdString(), "Envío de correo") << en;
                EXPECT_EQ(RealDesktop::transientFor(RealDesktop::id(a)), RealDesktop::id(v)) << en;
                EXPECT_GT(RealDesktop::level(RealDesktop::id(a)), RealDesktop::level(RealDesktop::id(v))) << en;
                forma.cancelar(a);
            });
        guion.then(
            "the box after the cancel, active" + en,
            [&] {
                auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return caja && RealDesktop::active(caja) && !aviso();
            },
            [&, en] {
                auto &caja = *qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                cajas.push_back(caja.text().toStdString());
                EXPECT_GT(RealDesktop::level(RealDesktop::id(caja)), RealDesktop::level(RealDesktop::id(v))) << en;
                RealDesktop::key("Return");
            });
    }
    // The next sending, to its own recipient.
    guion.then(
        "the send window, active again",
        [&] { return RealDesktop::active(&v) && QApplication::activeModalWidget() == &v; },
        [&] {
            f.campo("Para").setText("otro@x.test");
            RealDesktop::key("F2");
        });
    // "Mensaje Enviado correctamente" above the window; Enter on it goes on
    // without waiting for its two seconds.
    guion.then(
        "the box that says the message went, active",
        [&] {
            QWidget *caja = QApplication::activeModalWidget();
            return caja && caja != &v && RealDesktop::active(caja);
        },
        [&] {
            QWidget &caja = *QApplication::activeModalWidget();
            EXPECT_EQ(caja.objectName().toStdString(), "FrmMsgBox");
            EXPECT_GT(RealDesktop::level(RealDesktop::id(caja)), RealDesktop::level(RealDesktop::id(v)));
            RealDesktop::key("Return");
        });
    guion.then(
        "the send window closed after the sending", [&] { return !f.cargada() || !v.isVisible(); }, [] {});
    jugar(guion, f);
    verCajas(guion, cajas, std::size(formas));
    const std::vector<QJsonObject> guardados = servidor.saved();
    ASSERT_EQ(guardados.size(), antes + std::size(formas) + 1);
    for (std::size_t i = antes; i < guardados.size(); ++i) {
        const QJsonArray para = guardados[i]["rcpt_tos"].toArray();
        ASSERT_EQ(para.size(), 1) << "message " << i;
        EXPECT_EQ(para[0].toString().toStdString(), i + 1 < guardados.size() ? "slow10@x.test" : "otro@x.test");
    }
}

// Alt+F4 on the notice while the mail waits on a slow server is its
// "Cancelar": the sending ends as after a cancel (the box saying the message
// may have gone, above the send window, the notice gone, the window usable
// again) and its log row says it was cancelled. Before, the notice closed
// and the sending went on with no way to cancel it.
TEST_F(EnvioEnElEscritorio, AltF4OnTheSendingsNoticeCancelsTheSendingAsItsCancelDoes)
{
    mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    principal().exec("DELETE FROM v_ma_emailmov");
    FrmEnviar &f = envioA("slow60@x.test");
    QWidget &v = f.ventana();
    const std::size_t antes = servidor.saved().size();

    std::vector<std::string> cajas;
    DesktopScript guion;
    guion.thenActive("the send window", v);
    guion.then(
        "the send window, active", [&] { return RealDesktop::active(&v) && QApplication::activeModalWidget() == &v; },
        [] { RealDesktop::key("F2"); });
    guion.then(
        "the notice of the sending, active, its message with the server",
        [&] {
            Lbf_CtrlDisplay *a = aviso();
            return RealDesktop::active(a) && servidor.saved().size() > antes;
        },
        [] { RealDesktop::key("alt+F4"); });
    guion.then(
        "the box after the cancel, active, the notice gone",
        [&] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            return caja && RealDesktop::active(caja) && !aviso();
        },
        [&] {
            auto &caja = *qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            cajas.push_back(caja.text().toStdString());
            EXPECT_GT(RealDesktop::level(RealDesktop::id(caja)), RealDesktop::level(RealDesktop::id(v)));
            RealDesktop::key("Return");
        });
    guion.then(
        "the send window, active and usable again",
        [&] { return RealDesktop::active(&v) && QApplication::activeModalWidget() == &v && !f.Esperando(); },
        [&] {
            EXPECT_TRUE(f.ventana().cmdSend->isEnabled());
            RealDesktop::key("Escape");
        });
    guion.then(
        "the send window closed by Esc", [&] { return !f.cargada() || !v.isVisible(); }, [] {});
    jugar(guion, f);
    verCajas(guion, cajas, 1);
    EXPECT_NE(cajas.at(0).find("Envío cancelado cuando el mensaje completo ya había salido"), std::string::npos)
        << cajas.at(0);
    EXPECT_EQ(servidor.saved().size(), antes + 1);
    const auto filas = principal().rows("SELECT status FROM v_ma_emailmov");
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_NE(filas[0][0].value_or("").find("Envío cancelado cuando el mensaje completo ya había salido"),
              std::string::npos)
        << filas[0][0].value_or("(null)");
}

// A notice without "Cancelar" (the start-up's, a build's) stays on the
// screen under Alt+F4 while its work goes on, and never reports a cancel;
// with "Cancelar", Alt+F4 is the cancel its work reads at its next look, and
// the notice too stays until the work closes it.
TEST_F(EnvioEnElEscritorio, AltF4LeavesANoticeUpWhileItsWorkGoesOn)
{
    struct Caso
    {
        const char *que;
        bool conCancelar;
    };
    for (const Caso c : {Caso{"without Cancelar", false}, Caso{"with Cancelar", true}}) {
        SCOPED_TRACE(c.que);
        ui::NoticeDisplay &cartel = ui::noticeDisplay();
        cartel.CartelInicio("Conectando Base de Datos", c.conCancelar);
        bool cancelado = false;
        int miradas = 0;
        QTimer trabajo; // the work, looking at its notice at each step
        QObject::connect(&trabajo, &QTimer::timeout, [&] {
            if (!aviso())
                return;
            cartel.CartelMostrar(cancelado, rt::Variant(std::string("Iniciando Aplicacion")),
                                 rt::Variant(std::string("trelvox")), rt::Variant(std::string("Espere por favor")));
            ++miradas;
        });
        trabajo.start(100);
        Lbf_CtrlDisplay *a = aviso();
        ASSERT_NE(a, nullptr);
        testsupport::EventCount cierres(*a, QEvent::Close);
        int miradasAlCerrar = 0;
        DesktopScript guion;
        guion.thenActive("the notice", *a);
        guion.then(
            "the notice, active", [&] { return RealDesktop::active(a); }, [] { RealDesktop::key("alt+F4"); });
        guion.then(
            "the window manager's close at the notice", [&] { return cierres.count() > 0; },
            [&] { miradasAlCerrar = miradas; });
        // The work looks at its notice a few times more.
        guion.then(
            "the work's next looks", [&] { return miradas >= miradasAlCerrar + 5; },
            [&] {
                EXPECT_EQ(aviso(), a);
                EXPECT_TRUE(a->isVisible());
                EXPECT_GE(RealDesktop::level(RealDesktop::id(*a)), 0) << "the notice left the screen";
                EXPECT_EQ(cancelado, c.conCancelar);
            });
        guion.start();
        guion.waitToEnd();
        trabajo.stop();
        cartel.CartelCerrar();
        EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
        EXPECT_EQ(aviso(), nullptr);
    }
}

// The send window opened over the main window, as the toolbar's "Mensaje"
// opens it: a click in it or a switch of windows by Alt+Tab while its mail
// waits brings it forward, and the window manager raises the main window with
// its children, the send window on top. The notice comes back above the send
// window with the keys, and Space cancels the sending there.
TEST_F(EnvioEnElEscritorio, TheNoticeComesBackAboveTheSendWindowAfterAClickOrAnAltTabAndSpaceCancels)
{
    mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    QWidget principal;
    principal.setWindowTitle("Reportes de Ventas");
    principal.resize(900, 600);
    principal.show();
    RealDesktop::activate(principal);
    ASSERT_TRUE(testsupport::waitFor([&] { return RealDesktop::active(&principal); }));

    FrmEnviar &f = envioA("slow60@x.test");
    QWidget &v = f.ventana();
    const std::size_t antes = servidor.saved().size();
    testsupport::EventCount activaciones(v, QEvent::WindowActivate);

    struct Forma
    {
        const char *que;
        std::function<void()> traer;
    };
    const Forma formas[] = {
        {"a click in the send window", [&v] { RealDesktop::click(v, QPoint(v.width() / 2, v.height() / 3)); }},
        {"Alt+Tab", [] { RealDesktop::key("alt+Tab"); }},
    };
    std::vector<std::string> cajas;
    int antesDeTraer = 0;
    DesktopScript guion;
    std::size_t vuelta = 0;
    for (const Forma &forma : formas) {
        ++vuelta;
        const std::string en = std::string(" (") + forma.que + ")";
        guion.then(
            "the send window, active" + en,
            [&] { return RealDesktop::active(&v) && QApplication::activeModalWidget() == &v; },
            [&, en] {
                EXPECT_EQ(RealDesktop::transientFor(RealDesktop::id(v)), RealDesktop::id(principal)) << en;
                RealDesktop::key("F2");
            });
        guion.then(
            "the notice of the sending, active, its message with the server" + en,
            [&, vuelta] {
                Lbf_CtrlDisplay *a = aviso();
                return RealDesktop::active(a) && a->CmdDisplayCancelar->hasFocus() &&
                       servidor.saved().size() >= antes + vuelta;
            },
            [&, forma] {
                antesDeTraer = activaciones.count();
                forma.traer();
            });
        // The window came forward, and the notice is above it again with the keys.
        guion.then(
            "the send window brought forward, then the notice above it again, active" + en,
            [&] {
                Lbf_CtrlDisplay *a = aviso();
                return activaciones.count() > antesDeTraer && RealDesktop::active(a) &&
                       a->CmdDisplayCancelar->hasFocus() &&
                       RealDesktop::level(RealDesktop::id(*a)) > RealDesktop::level(RealDesktop::id(v));
            },
            [] { RealDesktop::key("space"); });
        guion.then(
            "the box after the cancel, active" + en,
            [&] {
                auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return caja && RealDesktop::active(caja) && !aviso();
            },
            [&] {
                cajas.push_back(qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->text().toStdString());
                RealDesktop::key("Return");
            });
    }
    guion.then(
        "the send window, active at the end",
        [&] { return RealDesktop::active(&v) && QApplication::activeModalWidget() == &v; },
        [] { RealDesktop::key("Escape"); });
    guion.then(
        "the send window closed by Esc", [&] { return !f.cargada() || !v.isVisible(); }, [] {});
    jugar(guion, f);
    verCajas(guion, cajas, std::size(formas));
    EXPECT_EQ(servidor.saved().size(), antes + std::size(formas));
}

// At a scale of 1.5 the window's own pixels grow by half: the window manager
// must still find room for it, its frame included, on a 1080-line screen.
TEST_F(EnvioEnElEscritorio, TheSendWindowFitsTheScreenAtOneAndAHalfWithEveryCaptionWhole)
{
    FrmEnviar &f = FrmEnviar::instancia();
    QWidget &v = f.ventana();
    QRect marco, ventana;
    qreal escala = 0;
    QStringList cortados;
    DesktopScript guion;
    guion.thenActive("the send window", v);
    guion.then(
        "the send window, active", [] { return true; },
        [&] {
            escala = v.devicePixelRatioF();
            marco = RealDesktop::frame(RealDesktop::id(v));
            ventana = RealDesktop::geometry(RealDesktop::id(v));
            cortados = testsupport::layoutProblems(v);
            // The command bar draws its own captions.
            bars::UtilKorvel &barra = f.UtilKorvel1();
            const double t = barra.twipsPorPixel();
            for (int i = 0; i < barra.CantidadItems(); ++i) {
                const bars::Elemento &e = barra.elemento(bars::Arreglo::LblText, i);
                if (!e.visible || e.caption.empty())
                    continue;
                const QFontMetricsF medida(bars::fuenteQt(e.fuente));
                if (medida.horizontalAdvance(QString::fromStdString(e.caption)) > e.width / t)
                    cortados << QString::fromStdString("the bar's caption " + e.caption);
            }
            RealDesktop::key("Escape");
        });
    guion.then(
        "the send window closed by Esc", [&] { return !f.cargada() || !v.isVisible(); }, [] {});
    guion.start();
    f.Show();
    guion.waitToEnd();

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    EXPECT_DOUBLE_EQ(escala, 1.5);
    // The window as the X server holds it is the window's own pixels times 1.5.
    EXPECT_NEAR(ventana.height(), v.height() * 1.5, 1);
    EXPECT_NEAR(ventana.width(), v.width() * 1.5, 1);
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(marco))
        << "frame " << marco.x() << "," << marco.y() << " " << marco.width() << "x" << marco.height();
    EXPECT_TRUE(marco.contains(ventana));
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join("\n").toStdString();
}

// The report's mail at a scale of 1.5: 24 lines typed into its message by
// real keys stay in sight. The message box ends above the attachment row,
// the caret of the last line lies inside the box's view, and every frame of
// the window lies inside the window.
TEST_F(EnvioEnElEscritorio, TwentyFourLinesTypedIntoTheReportsMessageStayInSightAboveTheAttachmentRow)
{
    FrmEnviar &f = FrmEnviar::instancia();
    envios::Envio envio;
    envio.mensaje.de = "yo@x.test";
    envio.mensaje.para = "cliente@x.test";
    envio.mensaje.asunto = "Resumen de cuenta";
    VentanaEnviar &v = f.ventana();
    QPlainTextEdit *mensaje = v.Frame3->findChild<QPlainTextEdit *>("txtfields");
    ASSERT_NE(mensaje, nullptr);
    constexpr int kLineas = 24;
    QRect caret, vista, adjunto;
    QSize windowSize;
    QStringList fuera;
    DesktopScript guion;
    guion.thenActive("the send window", v);
    guion.then(
        "the send window, active", [] { return true; },
        [&] {
            RealDesktop::click(*mensaje);
            RealDesktop::key("ctrl+a");
            RealDesktop::key("Delete");
            for (int i = 1; i <= kLineas; ++i) {
                RealDesktop::key("l");
                for (const char c : std::to_string(i))
                    RealDesktop::key(std::string(1, c));
                if (i < kLineas)
                    RealDesktop::key("Return");
            }
        });
    guion.then(
        "the 24 lines in the message",
        [&] { return mensaje->blockCount() == kLineas && mensaje->toPlainText().endsWith("l24"); },
        [&] {
            const QWidget *vp = mensaje->viewport();
            caret = QRect(vp->mapTo(&v, mensaje->cursorRect().topLeft()), mensaje->cursorRect().size());
            vista = QRect(vp->mapTo(&v, QPoint(0, 0)), vp->size());
            adjunto = QRect(v.txtAttach->mapTo(&v, QPoint(0, 0)), v.txtAttach->size());
            windowSize = v.size();
            for (QGroupBox *marco : v.findChildren<QGroupBox *>())
                if (marco->isVisible() && !v.rect().contains(QRect(marco->mapTo(&v, QPoint(0, 0)), marco->size())))
                    fuera << marco->objectName();
            RealDesktop::key("Escape");
        });
    guion.then(
        "the send window closed by Esc", [&] { return !f.cargada() || !v.isVisible(); }, [] {});
    guion.start();
    f.EnviarReporte(envio, "Envío de Resumen de cuenta");
    guion.waitToEnd();

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    EXPECT_LT(vista.bottom(), adjunto.top())
        << "the message's view ends at " << vista.bottom() << ", the attachment row begins at " << adjunto.top();
    EXPECT_TRUE(vista.contains(caret)) << "caret at " << caret.y() << ".." << caret.bottom() << ", view " << vista.y()
                                       << ".." << vista.bottom();
    EXPECT_TRUE(fuera.isEmpty()) << "frames past the window: " << fuera.join(", ").toStdString();
    EXPECT_TRUE(QRect(QPoint(0, 0), windowSize).contains(vista))
        << "the message's view ends at " << vista.bottom() << ", the window at " << windowSize.height() - 1;
}

} // namespace
