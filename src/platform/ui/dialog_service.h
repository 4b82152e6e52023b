// DialogService: every modal interaction of the program (message box, input
// box, file choice, modal forms) goes through this one service, so that the
// same routines run with real windows (QtDialogs) or with queued answers in
// tests (ScriptedDialogs), and no test ever blocks on a window.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

// A window shown modally (login, reconnection, choices...). The form's logic
// sets its result before it closes; showModal returns it.
class ModalForm
{
public:
    virtual ~ModalForm() = default;
    virtual std::string formName() const = 0;
    virtual int execModal() = 0;
    // Shows the window without waiting for it (the runtime's Show without vbModal).
    virtual void showModeless() { execModal(); }
};

struct FileChoice
{
    std::string title;
    std::string filter; // the runtime's form: "Texto (*.txt)|*.txt|Todos (*.*)|*.*"
    std::string initialDir;
    std::string defaultName;
    int filterIndex = 1; // the filter shown first, from 1
};

class DialogService
{
public:
    virtual ~DialogService() = default;
    // The runtime's MsgBox: `style` adds buttons, icon and default button (vb:: codes);
    // returns the answer code (vb::OK ... vb::No).
    virtual int msgBox(const std::string &prompt, int style = 0, const std::string &title = {}) = 0;
    // The runtime's InputBox: "" when cancelled.
    virtual std::string inputBox(const std::string &prompt, const std::string &title = {},
                                 const std::string &defaultText = {}) = 0;
    // A chosen path, "" when cancelled.
    virtual std::string openFile(const FileChoice &choice) = 0;
    virtual std::string saveFile(const FileChoice &choice) = 0;
    // Several files chosen at once: their full paths in the order given;
    // none when cancelled. By default the one-file choice.
    virtual std::vector<std::string> openFiles(const FileChoice &choice);
    virtual int showModal(ModalForm &form) = 0;
    // A form shown not modal: the call returns at once.
    virtual void showModeless(ModalForm &form) { form.showModeless(); }
    // The timed message box: `window` is the message window, already filled
    // with `text`, `style` (a MsgBox style; only its icon matters), `title`
    // and `waitSeconds` (0 or less: it stays until its button closes it).
    // Returns when the wait hides the window or the button closes it. By
    // default the window is shown as any other modal form.
    virtual void timedMessage(ModalForm &window, const std::string &text, int style, const std::string &title,
                              int waitSeconds);
};

// The service of the program. Until one is installed, every call fails loudly
// (UnexpectedDialog) instead of blocking.
DialogService &dialogs();
// Installs `service`; returns the previous one.
std::unique_ptr<DialogService> setDialogs(std::unique_ptr<DialogService> service);

// Raised when a box is shown that nobody expected (a test without a queued
// answer). Not a std::exception: a routine's error trap must not swallow it.
struct UnexpectedDialog
{
    std::string description;
};

} // namespace ui
