/*
 * Puts the dialog service on Qt windows. msgBox splits the runtime's style value into icon, button
 * set and default button through the vb helpers. It builds a QMessageBox with Spanish texts and
 * maps the clicked button back to the runtime's answer code. The three file choices all go through
 * runFileWindow, differing only in its kind.
 */
#include "platform/ui/qt/qt_dialogs.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/ui/qt/file_window.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace ui {
namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int answer;
    const char *text;
};

// Any button-set value not listed falls back to a single "Aceptar" box.
std::vector<ButtonSpec> buttonsFor(int buttons)
{
    switch (buttons) {
    case vb::OKCancel:
        return {{QMessageBox::Ok, vb::OK, "Aceptar"}, {QMessageBox::Cancel, vb::Cancel, "Cancelar"}};
    case vb::AbortRetryIgnore:
        return {{QMessageBox::Abort, vb::Abort, "Anular"},
                {QMessageBox::Retry, vb::Retry, "Reintentar"},
                {QMessageBox::Ignore, vb::Ignore, "Omitir"}};
    case vb::YesNoCancel:
        return {{QMessageBox::Yes, vb::Yes, "Sí"},
                {QMessageBox::No, vb::No, "No"},
                {QMessageBox::Cancel, vb::Cancel, "Cancelar"}};
    case vb::YesNo:
        return {{QMessageBox::Yes, vb::Yes, "Sí"}, {QMessageBox::No, vb::No, "No"}};
    case vb::RetryCancel:
        return {{QMessageBox::Retry, vb::Retry, "Reintentar"}, {QMessageBox::Cancel, vb::Cancel, "Cancelar"}};
    default:
        return {{QMessageBox::Ok, vb::OK, "Aceptar"}};
    }
}

// Any icon value not listed gives a box without an icon.
QMessageBox::Icon iconFor(int icon)
{
    switch (icon) {
    case vb::Critical:
        return QMessageBox::Critical;
    case vb::Question:
        return QMessageBox::Question;
    case vb::Exclamation:
        return QMessageBox::Warning;
    case vb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The answer of a box closed without a button, as the runtime gives it:
// Cancel where there is one, else the first button (the only one of an OK box).
int escapeAnswer(const std::vector<ButtonSpec> &specs)
{
    for (const auto &s : specs)
        if (s.answer == vb::Cancel)
            return vb::Cancel;
    // buttonsFor always returns at least one button, so front() is valid.
    return specs.front().answer;
}

} // namespace

std::string qtFileFilter(const std::string &runtimeFilter)
{
    if (runtimeFilter.empty())
        return {};
    QStringList parts = q(runtimeFilter).split('|');
    QStringList out;
    // Parts are taken in pairs, label then patterns, and a trailing label without patterns is
    // dropped. For example, "Texto|*.txt;*.log" gives "Texto (*.txt *.log)". A label that already
    // holds "(" is kept as it is.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << (label.contains('(') ? label : label + " (" + patterns + ")");
    }
    return out.join(";;").toStdString();
}

int QtDialogs::msgBox(const std::string &prompt, int style, const std::string &title)
{
    QMessageBox box(iconFor(vb::iconOf(style)), title.empty() ? QApplication::applicationName() : q(title), q(prompt));
    auto specs = buttonsFor(vb::buttonsOf(style));
    std::vector<QPushButton *> pushes;
    for (const auto &s : specs)
        pushes.push_back(box.addButton(s.button));
    for (std::size_t i = 0; i < specs.size(); ++i)
        pushes[i]->setText(QString::fromUtf8(specs[i].text));
    // The default-button value divided by 256 is the button's index: 0 picks the first, 256 the
    // second, 512 the third. An index past the last button leaves Qt's own default.
    std::size_t def = static_cast<std::size_t>(vb::defaultButtonOf(style) / 256);
    if (def < pushes.size())
        box.setDefaultButton(pushes[def]);
    box.exec();
    for (std::size_t i = 0; i < pushes.size(); ++i)
        if (box.clickedButton() == pushes[i])
            return specs[i].answer;
    // When none of the listed buttons was the one clicked, the answer is the one the runtime gives
    // a box closed without a button.
    return escapeAnswer(specs);
}

std::string QtDialogs::inputBox(const std::string &prompt, const std::string &title, const std::string &defaultText)
{
    bool ok = false;
    // A cancelled box gives an empty string, just like an accepted empty entry.
    QString text = QInputDialog::getText(nullptr, q(title), q(prompt), QLineEdit::Normal, q(defaultText), &ok);
    return ok ? text.toStdString() : std::string();
}

std::string QtDialogs::openFile(const FileChoice &c)
{
    const QStringList chosen = runFileWindow(c, FileWindowKind::OpenOne);
    // A cancelled window gives an empty path.
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

std::vector<std::string> QtDialogs::openFiles(const FileChoice &c)
{
    std::vector<std::string> paths;
    for (const QString &p : runFileWindow(c, FileWindowKind::OpenMany))
        paths.push_back(p.toStdString());
    return paths;
}

std::string QtDialogs::saveFile(const FileChoice &c)
{
    const QStringList chosen = runFileWindow(c, FileWindowKind::Save);
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

int QtDialogs::showModal(ModalForm &form)
{
    return form.execModal();
}

} // namespace ui
