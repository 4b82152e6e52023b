// Every window the program opens over another stands above it (Qt's
// transient parent, which a window manager stacks by and which lets input
// reach the window over a modal one) and gives the focus back to the field
// the operator was in when it closes. Here on Qt's offscreen platform, with no
// window manager to help; the real-desktop label meets the same windows under
// openbox.
#include "platform/ui/qt/window_owners.h"
#include "waiting.h"

#include "qt_application.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class DuenosDeVentanas : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::qtApplication();
        ui::installWindowOwners();
    }
    void SetUp() override
    {
        principal_.setWindowTitle("principal");
        auto *capa = new QVBoxLayout(&principal_);
        marco_ = new QGroupBox("Tipo de Reporte", &principal_);
        auto *tipos = new QVBoxLayout(marco_);
        tipo_ = new QRadioButton("Saldos", marco_);
        tipos->addWidget(tipo_);
        campo_ = new QLineEdit(&principal_);
        barra_ = new QPushButton("Pantalla", &principal_);
        // A command bar: it takes the focus when clicked, never by Tab.
        barra_->setFocusPolicy(Qt::ClickFocus);
        capa->addWidget(marco_);
        capa->addWidget(campo_);
        capa->addWidget(barra_);
        principal_.show();
        principal_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&principal_, testsupport::PatienceMs));
    }

    // A notice as the program shows one: a frameless dialog that stays.
    static std::unique_ptr<QWidget> aviso()
    {
        auto w = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
        w->setWindowTitle("aviso");
        w->resize(200, 80);
        return w;
    }

    // Runs `dentro` while `modal` is open, then closes it.
    static void mientrasAbierta(QDialog &modal, const std::function<void()> &dentro)
    {
        QTimer::singleShot(0, &modal, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&modal, testsupport::PatienceMs));
            dentro();
            modal.reject();
        });
        modal.exec();
    }

    static const QWindow *duenoDe(const QWidget &w) { return w.windowHandle()->transientParent(); }

    QWidget principal_;
    QGroupBox *marco_ = nullptr;
    QRadioButton *tipo_ = nullptr;
    QLineEdit *campo_ = nullptr;
    QPushButton *barra_ = nullptr;
};

TEST_F(DuenosDeVentanas, AWindowStandsAboveTheModalWindowOrTheWindowsOpenOverIt)
{
    // A notice over the modal send window, parentless as the program makes it.
    {
        QDialog envio;
        envio.setWindowTitle("envio");
        std::unique_ptr<QWidget> cartel;
        mientrasAbierta(envio, [&] {
            cartel = aviso();
            cartel->show();
            EXPECT_EQ(duenoDe(*cartel), envio.windowHandle());
            // A box then stands above the notice, which stands above the window.
            QMessageBox caja(QMessageBox::Critical, "Aviso al operador", "Envío cancelado");
            QTimer::singleShot(0, &caja, [&] {
                EXPECT_EQ(duenoDe(caja), cartel->windowHandle());
                caja.reject();
            });
            caja.exec();
            cartel->hide();
        });
        EXPECT_EQ(duenoDe(envio), principal_.windowHandle());
    }
    // A build's notice over the main window, and its error box above it.
    {
        std::unique_ptr<QWidget> cartel = aviso();
        cartel->show();
        EXPECT_EQ(duenoDe(*cartel), principal_.windowHandle());
        QMessageBox caja(QMessageBox::Critical, "Aviso al operador", "Se ha detectado un error");
        QTimer::singleShot(0, &caja, [&] {
            EXPECT_EQ(duenoDe(caja), cartel->windowHandle());
            caja.reject();
        });
        caja.exec();
        // Shown again (as a change of its flags does), it is not its own owner.
        cartel->activateWindow();
        cartel->hide();
        cartel->show();
        EXPECT_EQ(duenoDe(*cartel), principal_.windowHandle());
        cartel->hide();
    }
    // A dialog made with another parent still stands above the modal window.
    {
        QDialog lista;
        lista.setWindowTitle("lista");
        mientrasAbierta(lista, [&] {
            QDialog calendario(&principal_);
            QTimer::singleShot(0, &calendario, [&] {
                EXPECT_EQ(duenoDe(calendario), lista.windowHandle());
                calendario.reject();
            });
            calendario.exec();
        });
    }
}

TEST_F(DuenosDeVentanas, AClosingWindowGivesTheFocusBackToTheOperatorsField)
{
    struct Caso
    {
        const char *que;
        // What happens while the window is open, and what after it closed.
        std::function<void()> durante, despues;
        bool vuelve; // the field has the focus again
    };
    const Caso casos[] = {
        {"the window opened by a click on the bar", [] {}, [] {}, true},
        // The main window disables the kinds while a report runs and enables
        // them only after the preview closed.
        {"the field's frame disabled meanwhile and enabled after the close", [&] { marco_->setEnabled(false); },
         [&] { marco_->setEnabled(true); }, true},
        // The operator went on elsewhere before the frame came back.
        {"another field clicked before the frame is enabled again", [&] { marco_->setEnabled(false); },
         [&] {
             QTest::qWait(20);
             QTest::mouseClick(campo_, Qt::LeftButton);
             marco_->setEnabled(true);
         },
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        QTest::mouseClick(tipo_, Qt::LeftButton);
        ASSERT_TRUE(tipo_->hasFocus());
        QTest::mouseClick(barra_, Qt::LeftButton);
        ASSERT_TRUE(barra_->hasFocus());
        QDialog vista;
        vista.setWindowTitle("vista previa");
        vista.setFocusPolicy(Qt::StrongFocus);
        mientrasAbierta(vista, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&vista, testsupport::PatienceMs));
            c.durante();
        });
        c.despues();
        QTest::qWait(50);
        EXPECT_EQ(tipo_->hasFocus(), c.vuelve);
        // With no window manager here, only the focus given back brings the window back.
        if (c.vuelve) {
            EXPECT_TRUE(principal_.isActiveWindow());
        }
        marco_->setEnabled(true);
    }
}

// Random windows opened and closed over each other, checked against a stack
// of the windows as the operator sees them: a window opening stands above the
// newest window still open (the modal one being answered, or what stands over
// it), and a window closing gives the focus to the field last in use in the
// newest window left that has one, once no notice stands over that window,
// unless the code that closed it chose a field there itself. Windows are opened modal without a nested
// loop (show() with a modality), so that one loop plays every step.
TEST_F(DuenosDeVentanas, RandomWindowsOverEachOtherFollowAStackOfWindows)
{
    struct Abierta
    {
        std::unique_ptr<QWidget> ventana;
        std::vector<QLineEdit *> campos;
        QWidget *elegido = nullptr; // the field last clicked or chosen in it, or the first as it opened
    };
    std::mt19937 azar(20261214);
    // The program's own choices draw apart, so the windows and clicks stay as they were.
    std::mt19937 programa(20261215);
    std::vector<Abierta> pila;
    std::string pasos;
    const auto encima = [&]() -> QWidget & { return pila.empty() ? principal_ : *pila.back().ventana; };
    QWidget *elegidoPrincipal = nullptr;
    for (int paso = 0; paso < 300; ++paso) {
        const int que = static_cast<int>(azar() % 4);
        if (que == 0 && pila.size() < 6) {
            // A modal window with two fields, or a notice without any.
            const bool modal = azar() % 2 == 0;
            Abierta a;
            QWidget &dueno = encima();
            if (modal) {
                auto d = std::make_unique<QDialog>();
                d->setWindowModality(Qt::ApplicationModal);
                auto *capa = new QVBoxLayout(d.get());
                for (int i = 0; i < 2; ++i) {
                    a.campos.push_back(new QLineEdit(d.get()));
                    capa->addWidget(a.campos.back());
                }
                a.ventana = std::move(d);
            } else {
                a.ventana = aviso();
            }
            a.ventana->setWindowTitle(QString::fromStdString((modal ? "modal " : "aviso ") + std::to_string(paso)));
            pasos += " open " + a.ventana->windowTitle().toStdString() + ";";
            a.ventana->show();
            a.ventana->activateWindow();
            QCoreApplication::processEvents();
            ASSERT_EQ(duenoDe(*a.ventana), dueno.windowHandle()) << "steps:" << pasos;
            // Qt puts the focus in the first field of a window that comes up.
            if (!a.campos.empty()) {
                ASSERT_EQ(QApplication::focusWidget(), a.campos.front()) << "steps:" << pasos;
                a.elegido = a.campos.front();
            }
            pila.push_back(std::move(a));
        } else if (que == 1) {
            // A click in a field of the window on top.
            std::vector<QLineEdit *> campos = pila.empty() ? std::vector<QLineEdit *>{campo_} : pila.back().campos;
            if (campos.empty())
                continue;
            QLineEdit *c = campos[azar() % campos.size()];
            pasos += " click a field;";
            encima().activateWindow();
            QCoreApplication::processEvents();
            QTest::mouseClick(c, Qt::LeftButton);
            ASSERT_TRUE(c->hasFocus()) << "steps:" << pasos;
            (pila.empty() ? elegidoPrincipal : pila.back().elegido) = c;
        } else if (!pila.empty()) {
            pasos += " close " + pila.back().ventana->windowTitle().toStdString() + ";";
            pila.back().ventana->hide();
            pila.pop_back();
            // Now and then the code that closed the window gives a field under
            // it the focus itself, at once (a check refusing the value that
            // field was left with): that field keeps it.
            if (programa() % 3 == 0 && (pila.empty() || !pila.back().campos.empty())) {
                const std::vector<QWidget *> campos =
                    pila.empty() ? std::vector<QWidget *>{campo_, tipo_}
                                 : std::vector<QWidget *>(pila.back().campos.begin(), pila.back().campos.end());
                QWidget *c = campos[programa() % campos.size()];
                pasos += " the program chooses a field;";
                c->setFocus(Qt::OtherFocusReason);
                (pila.empty() ? elegidoPrincipal : pila.back().elegido) = c;
            }
            QTest::qWait(0);
            QCoreApplication::processEvents();
            // A notice left on top keeps the focus from the fields under it
            // until it closes too; otherwise the field of the window on top,
            // or of the newest window under it that has one.
            if (!pila.empty() && pila.back().campos.empty()) {
                QWidget *foco = QApplication::focusWidget();
                ASSERT_TRUE(!foco || foco->window() == pila.back().ventana.get()) << "steps:" << pasos;
                continue;
            }
            QWidget *esperado = elegidoPrincipal;
            for (auto it = pila.rbegin(); it != pila.rend(); ++it)
                if (it->elegido) {
                    esperado = it->elegido;
                    break;
                }
            if (esperado) {
                ASSERT_EQ(QApplication::focusWidget(), esperado) << "steps:" << pasos;
            }
        }
    }
    while (!pila.empty()) {
        pila.back().ventana->hide();
        pila.pop_back();
    }
}

// Runs without a screen (scripts/fresh-check) tell which window the program
// stopped at by these lines: every window shown, in order, by class and
// title, and nothing unless asked for.
std::vector<std::string> *lineasVentanas = nullptr;

void recogeLinea(QtMsgType, const QMessageLogContext &context, const QString &texto)
{
    if (lineasVentanas && context.category && std::string(context.category) == "trelvox.windows")
        lineasVentanas->push_back(texto.toStdString());
}

TEST_F(DuenosDeVentanas, EveryWindowShownIsNamedOnlyWhenAskedFor)
{
    std::vector<std::string> lineas;
    lineasVentanas = &lineas;
    const QtMessageHandler anterior = qInstallMessageHandler(recogeLinea);
    const auto muestra = [&] {
        QDialog acceso;
        acceso.setWindowTitle("Control de Acceso");
        mientrasAbierta(acceso, [&] {
            QMessageBox caja(QMessageBox::Critical, "Aviso al operador", "Usuario incorrecto");
            QTimer::singleShot(0, &caja, [&] { caja.reject(); });
            caja.exec();
        });
        std::unique_ptr<QWidget> cartel = aviso();
        cartel->show();
        cartel->hide();
    };

    muestra();
    EXPECT_TRUE(lineas.empty());

    QLoggingCategory::setFilterRules("trelvox.windows.debug=true");
    muestra();
    QLoggingCategory::setFilterRules("");
    qInstallMessageHandler(anterior);
    lineasVentanas = nullptr;
    EXPECT_EQ(lineas, (std::vector<std::string>{"shown: QDialog Control de Acceso",
                                                "shown: QMessageBox Aviso al operador", "shown: QWidget aviso"}));
}

} // namespace
