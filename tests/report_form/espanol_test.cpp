// Qt's own windows speak the program's language: the print dialog's buttons
// and Qt's standard box buttons read in Spanish, and printing to a file
// proposes the user's documents folder.
#include "output_fixture.h"
#include "qt_application.h"

#include "platform/report/qt/preview_window.h"
#include "platform/ui/qt/traducciones_qt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Espanol : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::qtApplication();
        ASSERT_TRUE(casa_.isValid());
        anterior_ = qEnvironmentVariable("HOME");
        ::setenv("HOME", casa_.path().toUtf8().constData(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        // Installs the Spanish translations only after HOME and XDG_DOCUMENTS_DIR are set, so each
        // test sees Qt's paths under a fresh, empty home folder.
        ASSERT_TRUE(ui::installSpanishTranslations());
    }
    // Puts back the HOME saved in SetUp, so later tests do not run inside the temporary folder.
    void TearDown() override { ::setenv("HOME", anterior_.toUtf8().constData(), 1); }

    QTemporaryDir casa_;
    QString anterior_;
};

// Collects the texts of the push buttons visible within the window, with '&' shortcut markers
// removed, so "&Imprimir" compares as "Imprimir".
QStringList textosDeBotones(const QWidget &ventana)
{
    QStringList textos;
    for (const QPushButton *b : ventana.findChildren<QPushButton *>())
        if (b->isVisibleTo(&ventana))
            textos << b->text().remove(QLatin1Char('&'));
    return textos;
}

} // namespace

TEST_F(Espanol, ThePrintDialogReadsInSpanishAndPrintsToTheDocumentsFolder)
{
    report::PreviewWindow vista(report::test::smallDocument());
    vista.show();
    QStringList botones;
    QString archivo;
    bool visto = false;
    // A zero-delay timer fires inside the modal loop that the click below starts, so the dialog is
    // read while open; closing it lets click() return.
    QTimer::singleShot(0, [&] {
        QWidget *dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        botones = textosDeBotones(*dialogo);
        if (auto *caja = dialogo->findChild<QLineEdit *>(QStringLiteral("filename")))
            archivo = caja->text();
        visto = true;
        dialogo->close();
    });
    vista.findChild<QToolButton *>(QStringLiteral("imprimir"))->click();

    // False here means the timer never ran and nothing below was read.
    ASSERT_TRUE(visto);
    EXPECT_TRUE(botones.contains(QStringLiteral("Imprimir"))) << botones.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(botones.contains(QStringLiteral("Cancelar"))) << botones.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(botones.contains(QStringLiteral("Print"))) << botones.join(QLatin1Char('|')).toStdString();
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With HOME a temporary folder and XDG_DOCUMENTS_DIR unset, the documents location must still
    // differ from home itself.
    EXPECT_NE(documentos, QDir::homePath());
    // The file proposed for printing is the window's title plus ".pdf", inside the documents
    // folder.
    EXPECT_EQ(archivo, QDir(documentos).filePath(vista.windowTitle() + QStringLiteral(".pdf")));
    EXPECT_TRUE(QDir(documentos).exists());
}

TEST_F(Espanol, StandardBoxButtonsReadInSpanish)
{
    // Seven standard buttons; each must read in Spanish, matched one to one against the list
    // below.
    QDialogButtonBox caja(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                          QDialogButtonBox::No | QDialogButtonBox::Retry | QDialogButtonBox::Ignore |
                          QDialogButtonBox::Abort);
    const QStringList textos = textosDeBotones(caja);
    for (const char *espanol : {"Aceptar", "Cancelar", "Sí", "No", "Reintentar", "Ignorar", "Interrumpir"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(espanol))) << espanol << ": " << textos.join('|').toStdString();
}
