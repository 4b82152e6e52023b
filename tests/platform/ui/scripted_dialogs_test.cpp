/*
 * Checks the scripted dialog service that ScopedScriptedDialogs installs behind ui::dialogs(). It
 * answers boxes, text prompts, file choices and forms from answers queued beforehand or tied to a
 * title. Every dialog shown is recorded, and shown() or last() lets the test inspect it. A box
 * with no answer throws UnexpectedDialog, and so does any call when no service is installed. The
 * file also checks how a runtime file filter is turned into a Qt filter.
 */
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

// execModal returns 0, so a result of 1 can only come from the scripted form answer; formName
// matches the key given to answerForm.
struct FakeForm : ui::ModalForm
{
    std::string user;
    std::string formName() const override { return "frmAcceso"; }
    int execModal() override { return 0; }
};

TEST(ScriptedDialogs, TitleAnswersWinOverTheQueueAndEveryBoxIsRecorded)
{
    ui::ScopedScriptedDialogs dialogs;
    // The queued Yes answers the first box; the second box's title only contains "Aviso al
    // operador", yet the title answer is chosen over the queue.
    dialogs->answer(vb::Yes).answerFor("Aviso al operador", vb::Retry);
    EXPECT_EQ(ui::dialogs().msgBox("¿Continúa?", vb::YesNo + vb::Question, "Atención"), vb::Yes);
    // The numeric style is kept in the record, and its buttons part reads back as
    // AbortRetryIgnore.
    EXPECT_EQ(ui::dialogs().msgBox("Error", 18, "Rutina Aviso al operador!!! - 2 "), vb::Retry);
    ASSERT_EQ(dialogs->shown().size(), 2u);
    EXPECT_EQ(dialogs->shown()[0].prompt, "¿Continúa?");
    EXPECT_EQ(dialogs->shown()[0].title, "Atención");
    EXPECT_EQ(dialogs->shown()[0].icon(), vb::Question);
    EXPECT_EQ(dialogs->shown()[1].buttons(), vb::AbortRetryIgnore);
    // Both answers were consumed, one by each box.
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

TEST(ScriptedDialogs, UnexpectedBoxFailsAtOnceNamingIt)
{
    ui::ScopedScriptedDialogs dialogs;
    try {
        ui::dialogs().msgBox("Sin respuesta", 0, "Aviso al Usuario");
        // Reached only if msgBox returned instead of throwing.
        FAIL() << "a box without an answer must not return";
    } catch (const ui::UnexpectedDialog &e) {
        EXPECT_NE(e.description.find("Aviso al Usuario"), std::string::npos);
        EXPECT_NE(e.description.find("Sin respuesta"), std::string::npos);
    }
}

TEST(ScriptedDialogs, FormsTextsAndFileChoices)
{
    ui::ScopedScriptedDialogs dialogs;
    // Text answers are taken in order: the first goes to inputBox, the second to openFile.
    dialogs->answerText("plantilla 1").answerText("/tmp/a.txt");
    dialogs->answerForm("frmAcceso", [](ui::ModalForm &f) {
        static_cast<FakeForm &>(f).user = "ADMIN";
        return 1;
    });
    EXPECT_EQ(ui::dialogs().inputBox("Nombre", "Plantillas"), "plantilla 1");
    EXPECT_EQ(ui::dialogs().openFile({"Abrir", "Texto (*.txt)|*.txt", "", ""}), "/tmp/a.txt");
    FakeForm form;
    EXPECT_EQ(ui::dialogs().showModal(form), 1);
    EXPECT_EQ(form.user, "ADMIN");
    EXPECT_EQ(dialogs->last().kind, "Form");
    EXPECT_EQ(dialogs->last().title, "frmAcceso");

    // A form shown not modal needs no answer and is only recorded.
    ui::dialogs().showModeless(form);
    EXPECT_EQ(dialogs->last().kind, "ModelessForm");
    EXPECT_EQ(dialogs->last().title, "frmAcceso");
}

TEST(ScriptedDialogs, NoServiceInstalledRefusesInsteadOfBlocking)
{
    // setDialogs hands back the service it replaced, which is put back afterwards so later tests
    // keep it.
    auto previous = ui::setDialogs(nullptr);
    EXPECT_THROW(ui::dialogs().msgBox("x", 0, "y"), ui::UnexpectedDialog);
    ui::setDialogs(std::move(previous));
}

TEST(QtDialogs, RuntimeFileFilterBecomesQtFilter)
{
    EXPECT_EQ(ui::qtFileFilter("Texto (*.txt)|*.txt|Todos|*.*"), "Texto (*.txt);;Todos (*.*)");
    EXPECT_EQ(ui::qtFileFilter("Imágenes|*.jpg;*.png"), "Imágenes (*.jpg *.png)");
    EXPECT_EQ(ui::qtFileFilter(""), "");
}

} // namespace
