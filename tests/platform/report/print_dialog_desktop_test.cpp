// The print dialog's file box on a real desktop (an X server of the test's
// own with openbox, under the desktop theme that has icons of its own where
// the machine has it): the operator opens the preview's "Imprimir...", and
// types into the file box, with real keys through the X server, the folder
// of his home where the program's database lies. The box's completion list
// lists that folder, the database, its log and its log's index among its
// names, and tells their types. No file of the folder is opened (an inotify
// watch), and the workstation keeps its locks on the database and on the
// log's index (/proc/locks); its connection writes on.
#include "platform/report/qt/preview_window.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/scripted_dialogs.h"
#include "report_test_support.h"

#include "environment.h"
#include "held_database.h"
#include "on_the_desktop.h"
#include "print_dialog_steps.h"
#include "print_server.h"
#include "process_locks.h"
#include "scratch_folder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace report {
namespace {

using testsupport::DesktopScript;
using testsupport::RealDesktop;

// The desktop theme whose icon provider tells a file's type by reading it,
// where the machine has it: the completion list must not use it.
const bool desktopTheme = [] {
    if (std::filesystem::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so"))
        setenv("QT_QPA_PLATFORMTHEME", "gtk3", 1);
    return true;
}();

// A print server without queues: the dialog opens on printing to a file,
// its file box ready for the keys.
class PrintDialogOnTheDesktop : public testsupport::WithPrintServer<testsupport::OnTheDesktop<::testing::Test>>
{
protected:
    void SetUp() override
    {
        WithPrintServer::SetUp();
        if (!ready() || HasFatalFailure())
            return;
        previous = ui::setDialogs(std::make_unique<ui::ScriptedDialogs>());
    }
    void TearDown() override
    {
        if (ready())
            ui::setDialogs(std::move(previous));
        WithPrintServer::TearDown();
    }
    std::unique_ptr<ui::DialogService> previous;
};

QLineEdit *fileBox()
{
    QWidget *dialog = testsupport::visibleWindow("QPrintDialog");
    return dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("filename")) : nullptr;
}

// The box's completion list is up with `name` of `folder` among its rows, and
// the list's model has told the type of every file named in `types`: the
// folder has been looked at, as the operator sees it listed.
bool listed(const std::string &folder, const QString &name, const std::vector<std::string> &types)
{
    QLineEdit *box = fileBox();
    QCompleter *completer = box ? box->completer() : nullptr;
    auto *model = completer ? qobject_cast<QFileSystemModel *>(completer->model()) : nullptr;
    if (!model || !completer->popup()->isVisible())
        return false;
    bool shown = false;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        shown = shown || completer->completionModel()->index(row, 0).data().toString() == name;
    const QModelIndex root = model->index(QString::fromStdString(folder));
    for (const std::string &file : types)
        for (int row = 0; row < model->rowCount(root); ++row)
            if (model->index(row, 0, root).data().toString().toStdString() == file &&
                model->index(row, 2, root).data().toString().isEmpty())
                return false;
    return shown && model->rowCount(root) >= int(types.size());
}

std::string locksTold(const std::string &file)
{
    return std::to_string(testsupport::locksOn(::getpid(), file).size()) + " on " + file + ", " +
           std::to_string(testsupport::locksOn(::getpid(), file + "-shm").size()) + " on its -shm";
}

TEST_F(PrintDialogOnTheDesktop, AFolderTypedIntoTheFileBoxIsListedWithoutOpeningTheDatabasesFiles)
{
    test::Workspace ws;
    test::ScopedOutputDoubles doubles;
    ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
    const RenderedDocument doc = test::runOnDemo(ws, "RP_PRUEBA.rpt", "{MV_ASIENTOS.FECHA} <= Date(2024,01,31)");
    // The list follows the keys one folder at a time as each is read; the
    // folders on the way to the operator's home are read as the dialog opens.
    testsupport::ScratchFolder home("print-home-");
    const struct HomeBack
    {
        std::optional<std::string> previous = testsupport::variable("HOME");
        ~HomeBack() { testsupport::restore("HOME", previous); }
    } homeBack;
    ::setenv("HOME", home.path().c_str(), 1);
    const std::string folder = home.file("empresa");
    std::filesystem::create_directory(folder);
    testsupport::HeldDatabase held(folder, "DEMO");
    const std::string demo = held.file();
    ASSERT_EQ(testsupport::missingDatabaseLocks(::getpid(), demo), "") << locksTold(demo);
    const long notes = held.notes();
    testsupport::FolderOpens opens(folder);

    PreviewWindow preview(doc);
    preview.show();
    auto *imprimir = preview.findChild<QToolButton *>(QStringLiteral("imprimir"));
    ASSERT_NE(imprimir, nullptr);
    DesktopScript script;
    script.thenActive("the preview", preview);
    script.then(
        "the preview, active", [&] { return RealDesktop::active(&preview); }, [&] { RealDesktop::click(*imprimir); });
    script.then(
        "the print dialog, active, printing to a file",
        [] {
            QLineEdit *box = fileBox();
            return box && box->isEnabled() && RealDesktop::active(box->window());
        },
        [] { RealDesktop::click(*fileBox()); });
    script.then(
        "the file box with the focus", [] { return fileBox() && fileBox()->hasFocus(); },
        [&] {
            RealDesktop::key("ctrl+a");
            RealDesktop::type(folder + "/");
        });
    script.then(
        "the completion list, the folder listed",
        [&] {
            return listed(folder, QStringLiteral("DEMO.db"), {"DEMO.db", "DEMO.db-wal", "DEMO.db-shm"});
        },
        [] { RealDesktop::key("Escape"); });
    script.then(
        "the completion list closed", [] { return fileBox() && !fileBox()->completer()->popup()->isVisible(); },
        [] { RealDesktop::key("Escape"); });
    script.then(
        "the print dialog closed", [] { return !testsupport::visibleWindow("QPrintDialog"); }, [] {});
    script.start();
    script.waitToEnd();
    EXPECT_TRUE(script.failures().empty()) << script.failures().front();

    for (const std::string &name : opens.opened())
        if (name != ".")
            ADD_FAILURE() << "the print dialog opened " << name;
    EXPECT_EQ(testsupport::missingDatabaseLocks(::getpid(), demo), "")
        << "the workstation's locks are gone: " << locksTold(demo);
    EXPECT_EQ(held.addNote(), notes + 1);
}

} // namespace
} // namespace report
