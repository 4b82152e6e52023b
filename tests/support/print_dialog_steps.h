// What the operator does in Qt's print dialog and around it, as the windows
// come up: the preview and the print dialog are modal and run event loops of
// their own, so each step waits for its window, acts on it with real clicks
// and keys, and the next step waits for its own.
#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace testsupport {

class OperatorSteps
{
public:
    using Step = std::function<bool()>; // true once done
    explicit OperatorSteps(std::vector<Step> steps);
    bool done() const { return done_ == steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t done_ = 0;
    QTimer clock_;
};

// The visible top-level window of that class, or null.
QWidget *visibleWindow(const char *className);

// In the print dialog: the printer (or "Imprimir a archivo (PDF)" with a
// file), the pages (a range from .. to, a list, or all), the copies and
// their order, then "Imprimir" or "Cancelar".
struct PrintChoice
{
    int from = 0, to = 0; // 0: not a range
    QString list{};       // "": not a list
    bool currentPage = false;
    int copies = 1;
    bool collate = true;
    bool reverse = false; // "Inverso": the last page first
    QString pageSet{};    // "Páginas impares" or "Páginas pares"; "": as the dialog has it (all)
    QString printer{};    // "": the one the dialog proposes
    QString file{};       // with the printer "Imprimir a archivo (PDF)"
    bool cancel = false;
};

// What the dialog showed when it opened.
struct DialogSeen
{
    int from = -1, to = -1, maximum = -1;
    QString title, copiesLabel, rangeLabel;
    QString listTyped; // the list of pages as the box took it
};

OperatorSteps::Step chooseInPrintDialog(PrintChoice choice, DialogSeen &seen);

// "Cancelar" on the print dialog if it is still open (a choice it refused
// keeps it open); done at once when it has closed.
OperatorSteps::Step cancelPrintDialogIfOpen();

} // namespace testsupport
