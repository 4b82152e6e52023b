// The print server's password on a real desktop (an X server of the test's
// own), under two window managers: openbox, and xfwm4, which places a window
// transient for another over that one and keeps a window that opens from
// taking the focus. The operator prints, the server asks for a user and
// password, and the operator types them, after a pause, into whatever window
// has the focus: the user over the one offered, Tab, the password, Return
// (xdotool, through the X server). The password window must be in front
// with the keys whatever opened first, it or the "Impresión" notice, and the
// notice must never stand over it: the job then prints as the user typed, as
// `lp -U` prints it. The window's "Cancelar" and the notice's each end the
// wait; the preview's "Imprimir..." on a server that protects its list, its
// printers and their descriptions asks once, in the program's window alone.
#include "forms/dll_display.h"
#include "platform/errors/error.h"
#include "platform/report/print_job.h"
#include "platform/report/print_password.h"
#include "platform/report/print_system.h"
#include "platform/report/qt/password_window.h"
#include "platform/report/qt/preview_window.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/qt/window_owners.h"
#include "report_test_support.h"

#include "environment.h"
#include "on_the_desktop.h"
#include "print_dialog_steps.h"
#include "print_server.h"
#include "scratch_folder.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace report {
namespace {

using testsupport::DesktopScript;
using testsupport::RealDesktop;
using namespace std::chrono_literals;

QWidget *shownWindow(const char *objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

using testsupport::printPasswordWindow;
using testsupport::printPasswordWindowReady;
using testsupport::typeUserAndPassword;

QWidget *notice()
{
    return shownWindow("Lbf_CtrlDisplay");
}

QPushButton *buttonOf(QWidget *window, const QString &text)
{
    if (window)
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible())
                return b;
    return nullptr;
}

// Every window that shows while the password window is up, and every window
// other than the program's own that asks for a password (Qt's "Authentication
// Needed"), noted as they show.
class Watcher : public QObject
{
public:
    Watcher() { qApp->installEventFilter(this); }
    ~Watcher() override { qApp->removeEventFilter(this); }

    int passwordWindows = 0;
    bool noticeBeforePassword = false;
    bool noticeOverPassword = false;
    std::vector<std::string> others;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(object);
        if (event->type() != QEvent::Show || !w || !w->isWindow())
            return false;
        if (w->objectName() == QStringLiteral("frmClaveImpresion")) {
            ++passwordWindows;
            if (notice())
                noticeOverPassword = true;
        } else if (w->objectName() == QStringLiteral("Lbf_CtrlDisplay")) {
            if (printPasswordWindow())
                noticeOverPassword = true;
            else if (passwordWindows == 0)
                noticeBeforePassword = true;
        } else if (w->objectName() != QStringLiteral("frmClaveImpresion")) {
            // Checked once the window has its fields.
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(w)] {
                if (!window)
                    return;
                for (const QLineEdit *box : window->findChildren<QLineEdit *>())
                    if (box->echoMode() == QLineEdit::Password) {
                        others.push_back(window->windowTitle().toStdString());
                        static_cast<QDialog *>(window.data())->reject();
                        return;
                    }
            });
        }
        return false;
    }
};

// The two window managers (tests/support/real_desktop.h).
constexpr const char *Openbox = "openbox";
constexpr const char *Xfwm4 = "xfwm4";

struct Typing
{
    const char *manager;
    bool noticeFirst;                // the notice shows before the server asks
    std::chrono::milliseconds pause; // from the window showing to the operator's first key
};

std::string nameOf(const Typing &c)
{
    return std::string(c.manager) + (c.noticeFirst ? "_NoticeFirst" : "_WindowFirst") + "_After" +
           std::to_string(c.pause.count()) + "ms";
}

void PrintTo(const Typing &c, std::ostream *os)
{
    *os << nameOf(c);
}

// The desktop, the program's windows as `main` sets them up, and a central
// print server that checks passwords.
class PasswordOnTheDesktop : public testsupport::WithPasswordPrintServer<testsupport::OnTheDesktop<::testing::Test>>
{
protected:
    void SetUp() override
    {
        if (const std::string missing = RealDesktop::missingForManager(manager()); !missing.empty())
            GTEST_SKIP() << "The window manager " << manager() << " needs " << missing
                         << ", which this machine lacks (scripts/setup installs them)";
        WithPasswordPrintServer::SetUp();
        if (!ready() || HasFatalFailure())
            return;
        ASSERT_EQ(RealDesktop::useManager(manager()), "");
        ASSERT_TRUE(server.addQueue("Clave") && server.setPolicy("Clave", "password") && server.setDefault("Clave"));
        forgetPrintPasswords();
        previousWait = setPrintServerWait({1s, 60s});
        previousDialogs = ui::setDialogs(std::make_unique<ui::QtDialogs>());
        previousNotice = ui::setNoticeDisplay(std::make_unique<Dll_Display>());
        ui::installWindowOwners();
        installPrintPasswordWindow();
        central = testsupport::variable("CUPS_SERVER");
        ::setenv("CUPS_SERVER", server.tcpAddress().c_str(), 1);
        folder.emplace("print-password-desktop-");
        pdf = testsupport::blankPdf(folder->file("blanca.pdf"));
    }
    void TearDown() override
    {
        if (ready()) {
            setPrintServerWait(previousWait);
            testsupport::restore("CUPS_SERVER", central);
            ui::setNoticeDisplay(std::move(previousNotice));
            ui::setDialogs(std::move(previousDialogs));
            forgetPrintPasswords();
        }
        WithPrintServer::TearDown();
    }
    virtual std::string manager() const = 0;

    // The operator's window, with a button that prints the blank page on
    // "Clave": the error the print ended with, or its job.
    struct Operator
    {
        QWidget window;
        QPushButton *print = nullptr;
        std::optional<int> job;
        std::string error;
        bool done = false;
    };
    // The operator's first steps: the window active, a click on "Imprimir".
    static void clickPrint(DesktopScript &script, Operator &op)
    {
        script.thenActive("the operator's window", op.window);
        script.then(
            "the operator's window, active", [&op] { return RealDesktop::active(&op.window); },
            [&op] { RealDesktop::click(*op.print); });
    }
    std::unique_ptr<Operator> operatorWindow()
    {
        auto op = std::make_unique<Operator>();
        op->window.setObjectName(QStringLiteral("Principal"));
        op->window.setWindowTitle(QStringLiteral("Principal"));
        op->window.resize(500, 300);
        auto *layout = new QVBoxLayout(&op->window);
        op->print = new QPushButton(QStringLiteral("Imprimir"), &op->window);
        layout->addWidget(op->print);
        QObject::connect(op->print, &QPushButton::clicked, &op->window, [this, o = op.get()] {
            try {
                o->job = submitPdf("Clave", pdf, "Prueba", JobOptions{});
            } catch (const rt::Error &e) {
                o->error = std::to_string(e.number()) + " " + e.description();
            }
            o->done = true;
        });
        op->window.show();
        return op;
    }

    PrintServerWait previousWait;
    std::unique_ptr<ui::DialogService> previousDialogs;
    std::unique_ptr<ui::NoticeDisplay> previousNotice;
    std::optional<std::string> central;
    std::optional<testsupport::ScratchFolder> folder;
    std::string pdf;
};

class PasswordTyped : public PasswordOnTheDesktop, public ::testing::WithParamInterface<Typing>
{
protected:
    std::string manager() const override { return GetParam().manager; }
};

// The operator clicks "Imprimir", waits, and types the user, Tab, the
// password and Return into the window with the focus: the password window,
// which opened in front with the keys, whatever opened first; the notice
// never stood over it, and the job printed as the user typed.
TEST_P(PasswordTyped, TheOperatorsTypingGoesIntoThePasswordWindowAndTheJobPrintsAsThatUser)
{
    const Typing &c = GetParam();
    // The notice at once: it shows before the server asks for the password.
    if (c.noticeFirst)
        setPrintServerWait({0ms, 60s});
    Watcher watcher;
    std::unique_ptr<Operator> op = operatorWindow();
    std::chrono::steady_clock::time_point shownAt;
    DesktopScript script;
    clickPrint(script, *op);
    script.then("the password window, active, the focus in Usuario", printPasswordWindowReady,
                [&] { shownAt = std::chrono::steady_clock::now(); });
    script.then(
        "the operator's pause", [&] { return std::chrono::steady_clock::now() - shownAt >= c.pause; },
        [] { typeUserAndPassword("cajero", "secreto"); });
    script.then(
        "the print ended", [&] { return op->done; }, [] {});
    script.start();
    script.waitToEnd();

    EXPECT_TRUE(script.failures().empty()) << script.failures().front();
    if (c.noticeFirst) {
        EXPECT_TRUE(watcher.noticeBeforePassword) << "the server asked before the notice showed";
    }
    EXPECT_FALSE(watcher.noticeOverPassword) << "the notice showed while the password window was up";
    EXPECT_EQ(watcher.passwordWindows, 1);
    EXPECT_EQ(op->error, "");
    ASSERT_TRUE(op->job.has_value());
    EXPECT_EQ(server.jobs("Clave"), 1);
    // `lp -U cajero` with the same password prints as cajero.
    EXPECT_EQ(server.jobAttribute(*op->job, "job-originating-user-name"), "cajero");
    EXPECT_EQ(notice(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(TwoWindowManagers, PasswordTyped,
                         ::testing::Values(Typing{Openbox, false, 0ms}, Typing{Openbox, false, 1500ms},
                                           Typing{Openbox, false, 3s}, Typing{Openbox, true, 0ms},
                                           Typing{Openbox, true, 1500ms}, Typing{Openbox, true, 3s},
                                           Typing{Xfwm4, false, 0ms}, Typing{Xfwm4, false, 1500ms},
                                           Typing{Xfwm4, false, 3s}, Typing{Xfwm4, true, 0ms},
                                           Typing{Xfwm4, true, 1500ms}, Typing{Xfwm4, true, 3s}),
                         [](const ::testing::TestParamInfo<Typing> &info) { return nameOf(info.param); });

class PasswordWaits : public PasswordOnTheDesktop, public ::testing::WithParamInterface<const char *>
{
protected:
    std::string manager() const override { return GetParam(); }
};

// The password window's own "Cancelar", clicked: the wait ends at once, told
// as the password not given, and nothing prints.
TEST_P(PasswordWaits, TheWindowsCancelarEndsTheWait)
{
    Watcher watcher;
    std::unique_ptr<Operator> op = operatorWindow();
    DesktopScript script;
    clickPrint(script, *op);
    script.then("the password window, active", printPasswordWindowReady,
                [] { RealDesktop::click(*buttonOf(printPasswordWindow(), QStringLiteral("Cancelar"))); });
    script.then(
        "the print ended", [&] { return op->done; }, [] {});
    script.start();
    script.waitToEnd();

    EXPECT_TRUE(script.failures().empty()) << script.failures().front();
    EXPECT_EQ(op->error, "20530 No se pudo imprimir el reporte en Clave: no se dio la contraseña que pide el servidor "
                         "de impresión; no se imprimió");
    EXPECT_EQ(server.jobs("Clave"), 0);
    EXPECT_EQ(printPasswordWindow(), nullptr);
    EXPECT_EQ(notice(), nullptr);
}

// The password given, the server stops answering as the job goes out: the
// notice comes back once the program has waited for the server again, and
// its "Cancelar", clicked, ends the wait.
TEST_P(PasswordWaits, TheNoticeComesBackAfterTheWindowAndItsCancelarEndsTheWait)
{
    Watcher watcher;
    std::unique_ptr<Operator> op = operatorWindow();
    DesktopScript script;
    clickPrint(script, *op);
    script.then("the password window, active", printPasswordWindowReady, [&] {
        typeUserAndPassword("cajero", "secreto");
        // Before the program reads the Return: the job goes to a server that answers nothing.
        ASSERT_TRUE(server.freeze());
    });
    script.then(
        "the notice, with its Cancelar",
        [&] { return !printPasswordWindow() && buttonOf(notice(), QStringLiteral("&Cancelar")); },
        [&] { RealDesktop::click(*buttonOf(notice(), QStringLiteral("&Cancelar"))); });
    script.then(
        "the print ended", [&] { return op->done; }, [] {});
    script.start();
    script.waitToEnd();
    ASSERT_TRUE(server.thaw());

    EXPECT_TRUE(script.failures().empty()) << script.failures().front();
    EXPECT_FALSE(watcher.noticeOverPassword);
    EXPECT_EQ(op->error.rfind("20532 El servidor de impresión no respondía y se dejó de esperarlo: ", 0), 0u)
        << op->error;
    EXPECT_EQ(notice(), nullptr);
}

// A server that gives its list of printers, its printers and their
// descriptions only for a password, and the preview's "Imprimir...": the
// program's window asks once; Qt's print dialog lists the printers and
// fetches the printer's description (where the server names itself
// "localhost", not the address the program reached it at) with the same
// password; the operator's Return prints, as the user typed; no other window
// asks.
class PreviewPasswordOnTheDesktop : public PasswordWaits
{
protected:
    void SetUp() override
    {
        server.protectList();
        server.configure("<Location /printers>\n  AuthType Basic\n  Require valid-user\n</Location>\n");
        PasswordWaits::SetUp();
    }
};

TEST_P(PreviewPasswordOnTheDesktop, ThePreviewsImprimirAsksOnceInTheProgramsWindow)
{
    test::Workspace ws;
    test::ScopedOutputDoubles doubles;
    ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
    const RenderedDocument doc = test::runOnDemo(ws, "RP_PRUEBA.rpt", "{MV_ASIENTOS.FECHA} <= Date(2024,01,31)");
    PreviewWindow preview(doc);
    preview.show();
    auto *imprimir = preview.findChild<QToolButton *>(QStringLiteral("imprimir"));
    ASSERT_NE(imprimir, nullptr);
    Watcher watcher;
    DesktopScript script;
    script.thenActive("the preview", preview);
    script.then(
        "the preview, active", [&] { return RealDesktop::active(&preview); }, [&] { RealDesktop::click(*imprimir); });
    script.then("the password window, active", printPasswordWindowReady,
                [] { typeUserAndPassword("cajero", "secreto"); });
    script.then(
        "the print dialog, active",
        [] {
            QWidget *dialog = testsupport::visibleWindow("QPrintDialog");
            return dialog && RealDesktop::active(dialog);
        },
        [] { RealDesktop::key("Return"); });
    script.then(
        "the print dialog closed, the job taken",
        [&] { return !testsupport::visibleWindow("QPrintDialog") && server.jobs("Clave") > 0; }, [] {});
    script.start();
    script.waitToEnd();

    EXPECT_TRUE(script.failures().empty()) << script.failures().front();
    EXPECT_EQ(watcher.passwordWindows, 1);
    EXPECT_TRUE(watcher.others.empty()) << "another window asked: " << watcher.others.front();
    EXPECT_EQ(server.jobs("Clave"), 1);
    ASSERT_TRUE(server.waitPrinted("Clave")) << server.error();
}

INSTANTIATE_TEST_SUITE_P(TwoWindowManagers, PasswordWaits, ::testing::Values(Openbox, Xfwm4));
INSTANTIATE_TEST_SUITE_P(TwoWindowManagers, PreviewPasswordOnTheDesktop, ::testing::Values(Openbox, Xfwm4));

} // namespace
} // namespace report
