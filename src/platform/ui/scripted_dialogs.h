// ScriptedDialogs: the dialog service of the tests. Answers are queued in
// order, or per title (a box whose title contains the given text takes the
// answer queued for it first); every shown box is recorded. A box with no
// answer queued raises UnexpectedDialog naming it, at once.
#pragma once

#include "platform/ui/dialog_service.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui {

struct ShownBox
{
    std::string
        kind; // "MsgBox", "InputBox", "OpenFile", "OpenFiles", "SaveFile", "Form", "ModelessForm", "TimedMessage"
    std::string prompt;
    std::string title;
    int style = 0;
    int answer = 0;
    std::string textAnswer;
    int waitSeconds = 0; // timed messages only

    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0xF0; }
    int defaultButton() const { return style & 0xF00; }
};

class ScriptedDialogs : public DialogService
{
public:
    using FormAction = std::function<int(ModalForm &)>;

    ScriptedDialogs &answer(int code);
    ScriptedDialogs &answerFor(const std::string &titlePart, int code);
    // Answers every box whose title contains `titlePart` with `code`, without limit.
    ScriptedDialogs &alwaysAnswerFor(const std::string &titlePart, int code);
    ScriptedDialogs &answerText(const std::string &text); // input boxes and file choices
    // The paths of the next multiple file choice; none is a cancel.
    ScriptedDialogs &answerFiles(std::vector<std::string> paths);
    ScriptedDialogs &answerForm(const std::string &formName, FormAction action);
    // Drops the actions still queued for `formName` (a form that was not shown).
    void forgetForm(const std::string &formName) { forms_.erase(formName); }

    const std::vector<ShownBox> &shown() const { return shown_; }
    const ShownBox &last() const;
    void clearShown() { shown_.clear(); }
    bool allAnswersUsed() const;

    int msgBox(const std::string &prompt, int style, const std::string &title) override;
    std::string inputBox(const std::string &prompt, const std::string &title, const std::string &defaultText) override;
    std::string openFile(const FileChoice &choice) override;
    std::string saveFile(const FileChoice &choice) override;
    std::vector<std::string> openFiles(const FileChoice &choice) override;
    int showModal(ModalForm &form) override;
    // Recorded as "ModelessForm" with the form's name as title; the form is not shown.
    void showModeless(ModalForm &form) override;
    // Recorded; the window closes by itself, so no answer is needed. When an
    // action is queued for the window's form name, it runs (the window is
    // filled and can be inspected).
    void timedMessage(ModalForm &window, const std::string &text, int style, const std::string &title,
                      int waitSeconds) override;

private:
    std::string nextText(const std::string &kind, const std::string &title);

    std::deque<int> answers_;
    std::vector<std::pair<std::string, std::deque<int>>> byTitle_;
    std::map<std::string, int> always_;
    std::deque<std::string> texts_;
    std::deque<std::vector<std::string>> files_;
    std::map<std::string, std::deque<FormAction>> forms_;
    std::vector<ShownBox> shown_;
};

// Installs a fresh ScriptedDialogs for the life of a test and restores the
// previous service afterwards.
class ScopedScriptedDialogs
{
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScriptedDialogs *operator->() { return current_; }
    ScriptedDialogs &operator*() { return *current_; }

private:
    ScriptedDialogs *current_;
    std::unique_ptr<DialogService> previous_;
};

} // namespace ui
