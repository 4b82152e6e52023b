/*
 * Drives the real Qt dialog service through a live QMessageBox and checks each runtime style
 * against the box Qt actually builds. A Clicker is armed before each msgBox call with a zero-delay
 * timer. That timer fires inside the box's own modal loop, where it reads the box's title, icon,
 * buttons and default button, then clicks the button whose label matches. The loop then compares
 * the recorded values and the runtime code returned for that click with each case.
 */
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "qt_application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Called for its side effect: the shared QApplication must exist before any widget is made.
QApplication &app()
{
    return testsupport::qtApplication();
}

// Clicks the button with `text` on the box once it is shown, and records what
// the box looked like.
struct Clicker
{
    QString text;
    QString seenTitle;
    QStringList seenButtons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    void arm()
    {
        // The zero-delay timer is queued before msgBox starts, so it only runs once the box's
        // modal loop processes events, when the box is the active modal widget; with no modal
        // QMessageBox it returns without recording or clicking.
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seenTitle = box->windowTitle();
            icon = box->icon();
            for (auto *b : box->buttons())
                seenButtons << b->text();
            if (box->defaultButton())
                defaultButton = box->defaultButton()->text();
            // buttons() yields QAbstractButton pointers; the matching one is cast to QPushButton
            // to click it.
            for (auto *b : box->buttons())
                if (b->text() == text)
                    static_cast<QPushButton *>(b)->click();
        });
    }
};

TEST(QtDialogs, MessageBoxShowsTheAskedButtonsAndAnswersWithRuntimeCodes)
{
    app();
    ui::QtDialogs dialogs;
    // style is a sum of vb flags and def the expected default label: without DefaultButton3 the
    // default is the first button, "Anular"; with it, the third, "Omitir".
    struct Case
    {
        int style;
        const char *click;
        int expected;
        QStringList buttons;
        QString def;
    } cases[] = {
        {vb::AbortRetryIgnore + vb::Critical, "Reintentar", vb::Retry, {"Anular", "Reintentar", "Omitir"}, "Anular"},
        {vb::AbortRetryIgnore + vb::Critical + vb::DefaultButton3,
         "Omitir",
         vb::Ignore,
         {"Anular", "Reintentar", "Omitir"},
         "Omitir"},
        {vb::YesNo + vb::Question + vb::DefaultButton2, "No", vb::No, {"Sí", "No"}, "No"},
        {vb::OKOnly + vb::Information, "Aceptar", vb::OK, {"Aceptar"}, "Aceptar"},
    };
    for (const auto &c : cases) {
        Clicker clicker{QString::fromUtf8(c.click), {}, {}, {}};
        clicker.arm();
        int answer = dialogs.msgBox("Texto", c.style, "Aviso al Usuario");
        EXPECT_EQ(answer, c.expected) << c.click;
        EXPECT_EQ(clicker.seenTitle, "Aviso al Usuario");
        // Both lists are sorted so only the set of labels is compared, not the order in which Qt
        // lays the buttons out.
        QStringList sortedSeen = clicker.seenButtons, sortedWanted = c.buttons;
        sortedSeen.sort();
        sortedWanted.sort();
        EXPECT_EQ(sortedSeen, sortedWanted) << c.click;
        EXPECT_EQ(clicker.defaultButton, c.def) << c.click;
    }
}

} // namespace
