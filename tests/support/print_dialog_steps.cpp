/*
 * Plays the operator of Qt's print dialog from a timer. OperatorSteps ticks every 10 ms and calls
 * the first unfinished step until it returns true, then moves on to the next, so the steps run in
 * order even while a modal dialog runs its own event loop. The step from chooseInPrintDialog waits
 * for a visible QPrintDialog and records what it first showed into the caller's DialogSeen. It
 * then sets the printer, file, pages, page set, copies and order with real clicks and keys, and
 * presses the closing button. Controls that cannot be found are reported by name as non-fatal test
 * failures.
 */
#include "print_dialog_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

// Finds a child by object name; when there is none, it records a failure naming it and returns
// null.
template <typename Control> Control *in(QWidget &window, const char *name)
{
    auto *c = window.findChild<Control *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Takes the first push button whose text contains `part`, ampersands included, so "Im&primir" is
// matched as written; on no match, the failure lists every button's text in brackets.
QPushButton *button(QWidget &window, const QString &part)
{
    std::string there;
    for (QPushButton *b : window.findChildren<QPushButton *>()) {
        if (b->text().contains(part))
            return b;
        there += "[" + b->text().toStdString() + "]";
    }
    ADD_FAILURE() << part.toStdString() << " among " << there;
    return nullptr;
}

// A radio button or a check box takes a click on its mark or its text only
// (the layout may stretch it wider).
void tick(QAbstractButton *button)
{
    // Clicks 6 px from the left edge at half height, where the indicator sits.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Focuses the box and selects its contents, so the typed text replaces the old value instead of
// being added to it.
void type(QWidget *box, const QString &text)
{
    box->setFocus();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        spin->selectAll();
    else if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// The timer starts at once, but steps are tried only while an event loop runs. A step that returns
// false is tried again on the next tick, and once every step is done the ticks do nothing.
OperatorSteps::OperatorSteps(std::vector<Step> steps) : steps_(std::move(steps))
{
    QObject::connect(&clock_, &QTimer::timeout, [this] {
        if (done_ < steps_.size() && steps_[done_]())
            ++done_;
    });
    clock_.start(10);
}

// Returns the first visible match in the order Qt lists the top-level widgets.
QWidget *visibleWindow(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w;
    return nullptr;
}

OperatorSteps::Step chooseInPrintDialog(PrintChoice c, DialogSeen &seen)
{
    // `seen` is captured by reference, so the DialogSeen must outlive the steps that hold this
    // one; the step keeps returning false until the dialog is visible.
    return [c, &seen] {
        QWidget *d = visibleWindow("QPrintDialog");
        if (!d)
            return false;
        seen.title = d->windowTitle();
        // The printer is chosen by its exact text; an absent one gives index -1, which empties the
        // box and fails the check.
        if (!c.printer.isEmpty()) {
            QComboBox *printers = in<QComboBox>(*d, "printers");
            printers->setCurrentIndex(printers->findText(c.printer));
            EXPECT_EQ(printers->currentText(), c.printer);
        }
        if (!c.file.isEmpty())
            type(in<QLineEdit>(*d, "filename"), c.file);
        QTest::mouseClick(button(*d, QStringLiteral("Opciones")), Qt::LeftButton);
        in<QTabWidget>(*d, "tabs")->setCurrentWidget(in<QWidget>(*d, "copiesTab"));
        QSpinBox *from = in<QSpinBox>(*d, "from"), *to = in<QSpinBox>(*d, "to");
        // These are read before anything changes, so they are the values the dialog opened with.
        seen.from = from->value();
        seen.to = to->value();
        seen.maximum = to->maximum();
        seen.rangeLabel = in<QRadioButton>(*d, "printRange")->text();
        seen.copiesLabel = in<QLabel>(*in<QWidget>(*d, "copiesTab"), "label")->text();
        // A range wins over a list, and a list over the current page; with none of them, the
        // dialog's own choice stays. The "to" value is typed before the "from" value.
        if (c.from > 0) {
            tick(in<QRadioButton>(*d, "printRange"));
            type(to, QString::number(c.to));
            type(from, QString::number(c.from));
        } else if (!c.list.isEmpty()) {
            tick(in<QRadioButton>(*d, "pagesRadioButton"));
            QLineEdit *list = in<QLineEdit>(*d, "pagesLineEdit");
            type(list, c.list);
            seen.listTyped = list->text();
        } else if (c.currentPage) {
            tick(in<QRadioButton>(*d, "printCurrentPage"));
        }
        if (!c.pageSet.isEmpty()) {
            // Chosen as the operator can: the box offers it for a queue and a file alike.
            QComboBox *set = in<QComboBox>(*d, "pageSetCombo");
            EXPECT_TRUE(set->isEnabled());
            set->setFocus();
            // Presses Down at most once per entry and stops at the wanted text; an entry the box
            // lacks fails the check that follows.
            for (int i = 0; i < set->count() && set->currentText() != c.pageSet; ++i)
                QTest::keyClick(set, Qt::Key_Down);
            EXPECT_EQ(set->currentText(), c.pageSet);
        }
        type(in<QSpinBox>(*d, "copies"), QString::number(c.copies));
        QCheckBox *collate = in<QCheckBox>(*d, "collate");
        // Clicks only when the state differs, since each click toggles it.
        if (collate->isChecked() != c.collate)
            tick(collate);
        QCheckBox *reverse = in<QCheckBox>(*d, "reverse");
        if (reverse->isChecked() != c.reverse)
            tick(reverse);
        QTest::mouseClick(button(*d, c.cancel ? QStringLiteral("Cancelar") : QStringLiteral("Im&primir")),
                          Qt::LeftButton);
        return true;
    };
}

OperatorSteps::Step cancelPrintDialogIfOpen()
{
    // Always done after a single try, whether or not there was a dialog to cancel.
    return [] {
        // The refused choice's box came and went inside the dialog's own
        // loop; the dialog is either still there or gone with its job.
        if (QWidget *d = visibleWindow("QPrintDialog"))
            QTest::mouseClick(button(*d, QStringLiteral("Cancelar")), Qt::LeftButton);
        return true;
    };
}

} // namespace testsupport
