/*
 * Implements the dialog service used by tests: each dialog call takes the next scripted answer
 * from its queue, records the box in shown_, and returns that answer, or prints the box and throws
 * UnexpectedDialog when nothing is queued for it. Message boxes look for an answer in a fixed
 * order: the per-title queues, then the unlimited per-title answers, then the plain queue. Input
 * boxes and single file choices share one text queue, and forms run actions queued under their
 * form name. ScopedScriptedDialogs installs a fresh instance as the global service and puts the
 * previous service back when it is destroyed.
 */
#include "platform/ui/scripted_dialogs.h"

#include <cstdio>

namespace ui {
namespace {
// Printing before throwing keeps the box visible in the test log even when the code under test
// catches the exception.
[[noreturn]] void unexpected(const ShownBox &box)
{
    std::string what = box.kind + " \"" + box.title + "\": " + box.prompt;
    std::fprintf(stderr, "Unexpected dialog (no answer queued): %s\n", what.c_str());
    throw UnexpectedDialog{what};
}
} // namespace

ScriptedDialogs &ScriptedDialogs::answer(int code)
{
    answers_.push_back(code);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerFor(const std::string &titlePart, int code)
{
    // Entries keep the order in which each text was first queued, because msgBox takes the first
    // entry whose text is contained in the title. A second call for the same text adds to that
    // entry's queue and creates no new entry.
    for (auto &[part, queue] : byTitle_) {
        if (part == titlePart) {
            queue.push_back(code);
            return *this;
        }
    }
    byTitle_.push_back({titlePart, {code}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::alwaysAnswerFor(const std::string &titlePart, int code)
{
    // A later call for the same text replaces the code. These answers are never used up, so
    // allAnswersUsed does not look at them.
    always_[titlePart] = code;
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerText(const std::string &text)
{
    texts_.push_back(text);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerForm(const std::string &formName, FormAction action)
{
    forms_[formName].push_back(std::move(action));
    return *this;
}

const ShownBox &ScriptedDialogs::last() const
{
    // When nothing has been shown, a static default box is returned: its kind is empty and its
    // answer is 0.
    static const ShownBox none;
    return shown_.empty() ? none : shown_.back();
}

bool ScriptedDialogs::allAnswersUsed() const
{
    // Only the plain, per-title, text and form queues count here; paths queued with answerFiles
    // and always_ answers do not.
    if (!answers_.empty() || !texts_.empty())
        return false;
    for (const auto &entry : byTitle_)
        if (!entry.second.empty())
            return false;
    for (const auto &entry : forms_)
        if (!entry.second.empty())
            return false;
    return true;
}

int ScriptedDialogs::msgBox(const std::string &prompt, int style, const std::string &title)
{
    ShownBox box{"MsgBox", prompt, title, style, 0, {}};
    bool found = false;
    // Per-title answers win over plain ones. With answerFor("Borrar", 6) and answer(7) queued, a
    // box titled "Borrar registro" gets 6, and the 7 waits for the next box. An entry whose queue
    // is empty is skipped, so a later matching entry can still answer.
    for (auto &[part, queue] : byTitle_) {
        if (!queue.empty() && title.find(part) != std::string::npos) {
            box.answer = queue.front();
            queue.pop_front();
            found = true;
            break;
        }
    }
    if (!found) {
        // always_ is a std::map, so when several texts match the title, the one that sorts first
        // answers.
        for (const auto &[part, code] : always_) {
            if (title.find(part) != std::string::npos) {
                box.answer = code;
                found = true;
                break;
            }
        }
    }
    if (!found && !answers_.empty()) {
        box.answer = answers_.front();
        answers_.pop_front();
        found = true;
    }
    if (!found)
        unexpected(box);
    shown_.push_back(box);
    return box.answer;
}

std::string ScriptedDialogs::nextText(const std::string &kind, const std::string &title)
{
    if (texts_.empty())
        unexpected(ShownBox{kind, {}, title, 0, 0, {}});
    std::string text = texts_.front();
    texts_.pop_front();
    return text;
}

std::string ScriptedDialogs::inputBox(const std::string &prompt, const std::string &title, const std::string &)
{
    ShownBox box{"InputBox", prompt, title, 0, 0, {}};
    if (texts_.empty())
        unexpected(box);
    box.textAnswer = nextText(box.kind, title);
    shown_.push_back(box);
    return box.textAnswer;
}

std::string ScriptedDialogs::openFile(const FileChoice &choice)
{
    ShownBox box{"OpenFile", choice.filter, choice.title, 0, 0, {}};
    box.textAnswer = nextText(box.kind, choice.title);
    shown_.push_back(box);
    return box.textAnswer;
}

ScriptedDialogs &ScriptedDialogs::answerFiles(std::vector<std::string> paths)
{
    files_.push_back(std::move(paths));
    return *this;
}

// The prompt records the filter and its index ("<filter>#<index>").
std::vector<std::string> ScriptedDialogs::openFiles(const FileChoice &choice)
{
    // A filter "Textos|*.txt" with index 2 is recorded as "Textos|*.txt#2".
    ShownBox box{"OpenFiles", choice.filter + "#" + std::to_string(choice.filterIndex), choice.title, 0, 0, {}};
    if (files_.empty())
        unexpected(box);
    std::vector<std::string> paths = std::move(files_.front());
    files_.pop_front();
    // The paths are joined with ';' into textAnswer so they can be inspected. An empty vector
    // records an empty answer and returns no paths.
    for (const std::string &p : paths)
        box.textAnswer += (box.textAnswer.empty() ? "" : ";") + p;
    shown_.push_back(box);
    return paths;
}

std::string ScriptedDialogs::saveFile(const FileChoice &choice)
{
    ShownBox box{"SaveFile", choice.filter, choice.title, 0, 0, {}};
    box.textAnswer = nextText(box.kind, choice.title);
    shown_.push_back(box);
    return box.textAnswer;
}

void ScriptedDialogs::showModeless(ModalForm &form)
{
    shown_.push_back(ShownBox{"ModelessForm", {}, form.formName(), 0, 0, {}});
}

int ScriptedDialogs::showModal(ModalForm &form)
{
    ShownBox box{"Form", {}, form.formName(), 0, 0, {}};
    auto it = forms_.find(form.formName());
    if (it == forms_.end() || it->second.empty())
        unexpected(box);
    FormAction action = std::move(it->second.front());
    it->second.pop_front();
    // Recorded before the action runs: the form may show boxes of its own.
    shown_.push_back(box);
    // An index is kept rather than a reference, because boxes shown by the action grow shown_ and
    // may reallocate it.
    std::size_t index = shown_.size() - 1;
    int result = action(form);
    shown_[index].answer = result;
    return result;
}

void ScriptedDialogs::timedMessage(ModalForm &window, const std::string &text, int style, const std::string &title,
                                   int waitSeconds)
{
    ShownBox box{"TimedMessage", text, title, style, 0, {}};
    box.waitSeconds = waitSeconds;
    shown_.push_back(box);
    std::size_t index = shown_.size() - 1;
    auto it = forms_.find(window.formName());
    // Unlike showModal, a missing action is not an error: the box stays recorded with answer 0.
    if (it == forms_.end() || it->second.empty())
        return;
    FormAction action = std::move(it->second.front());
    it->second.pop_front();
    shown_[index].answer = action(window);
}

ScopedScriptedDialogs::ScopedScriptedDialogs()
{
    auto scripted = std::make_unique<ScriptedDialogs>();
    current_ = scripted.get();
    // current_ is taken before the move, because ownership passes to setDialogs; the service it
    // hands back is kept in previous_ for the destructor.
    previous_ = setDialogs(std::move(scripted));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs()
{
    // After this call, current_ no longer refers to the installed service, so operator-> must not
    // be used once the scope has ended.
    setDialogs(std::move(previous_));
}

} // namespace ui
