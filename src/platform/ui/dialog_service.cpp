/*
 * Keeps the program's one DialogService in a function-local static that starts out as NoDialogs,
 * whose every call reports to stderr and throws UnexpectedDialog. dialogs() returns the current
 * service. setDialogs replaces it and returns the previous one, putting NoDialogs back when given
 * null, so dialogs() never dereferences null. The base class supplies defaults: timedMessage and
 * openFiles both reduce to the simpler calls.
 */
#include "platform/ui/dialog_service.h"

#include <cstdio>

namespace ui {
namespace {

// Stands in until the program or a test installs a service: a routine that
// shows a box this early is a programming mistake, reported with the box.
class NoDialogs : public DialogService
{
public:
    [[noreturn]] static void refuse(const std::string &what)
    {
        std::fprintf(stderr, "No dialog service installed: %s\n", what.c_str());
        // The description is written to stderr and also carried in the thrown UnexpectedDialog.
        throw UnexpectedDialog{what};
    }
    int msgBox(const std::string &prompt, int, const std::string &title) override
    {
        refuse("MsgBox \"" + title + "\": " + prompt);
    }
    std::string inputBox(const std::string &prompt, const std::string &title, const std::string &) override
    {
        refuse("InputBox \"" + title + "\": " + prompt);
    }
    std::string openFile(const FileChoice &c) override { refuse("OpenFile \"" + c.title + "\""); }
    std::string saveFile(const FileChoice &c) override { refuse("SaveFile \"" + c.title + "\""); }
    int showModal(ModalForm &form) override { refuse("Form " + form.formName()); }
};

std::unique_ptr<DialogService> &current()
{
    static std::unique_ptr<DialogService> service = std::make_unique<NoDialogs>();
    return service;
}

} // namespace

void DialogService::timedMessage(ModalForm &window, const std::string &, int, const std::string &, int)
{
    // By default the text, style, title and wait are ignored and the already filled window is
    // simply shown modally.
    showModal(window);
}

DialogService &dialogs()
{
    return *current();
}

std::unique_ptr<DialogService> setDialogs(std::unique_ptr<DialogService> service)
{
    auto previous = std::move(current());
    // A null service brings back NoDialogs rather than leaving the slot empty.
    current() = service ? std::move(service) : std::make_unique<NoDialogs>();
    return previous;
}

std::vector<std::string> DialogService::openFiles(const FileChoice &choice)
{
    std::string path = openFile(choice);
    // A cancelled one-file choice ("") becomes an empty list, not a list holding one empty path.
    if (path.empty())
        return {};
    return {path};
}

} // namespace ui
