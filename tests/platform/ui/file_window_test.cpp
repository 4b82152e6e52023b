// The program's file window on a folder holding a database that a
// workstation of this process has open: the window lists every file and
// tells each one's type, and opens none of them. Opening and closing one of
// the database's files in the process would drop every lock the library
// holds on it. The database is held by SQLite itself (a connection in WAL
// mode with its log and index), its locks read back from the kernel, and
// every open of a file of the folder seen by an inotify watch.
#include "platform/ui/qt/file_window.h"
#include "platform/ui/qt/qt_dialogs.h"

#include "process_locks.h"
#include "qt_application.h"
#include "scratch_folder.h"
#include "waiting.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A database held open in WAL mode, with rows in its log.
class HeldDatabase
{
public:
    explicit HeldDatabase(const std::string &file) : file_(file)
    {
        sqlite3_open(file.c_str(), &db_);
        run("PRAGMA journal_mode=WAL; CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('uno');"
            "INSERT INTO notas VALUES ('dos');");
    }
    ~HeldDatabase() { sqlite3_close(db_); }
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    void run(const std::string &sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // What of its locks on the file is missing ("").
    std::string missingLocks() const { return testsupport::missingDatabaseLocks(::getpid(), file_); }

private:
    std::string file_;
    sqlite3 *db_ = nullptr;
};

// What the window showed of the folder before it was cancelled: each name
// with the type it told.
std::map<std::string, std::string> seen;
std::string listedFolder;
std::size_t expectedFiles = 0;

// Cancels the window once it lists every file of the folder with its type,
// as an operator who looked and pressed Cancel.
void lookAndCancel(QFileDialog &window)
{
    seen.clear();
    auto *timer = new QTimer(&window);
    const auto until = std::chrono::steady_clock::now() + testsupport::Patience;
    QObject::connect(timer, &QTimer::timeout, &window, [&window, until] {
        // A window that never lists the folder is cancelled all the same:
        // the test then fails on what it saw, and does not hang.
        if (std::chrono::steady_clock::now() > until)
            window.reject();
        auto *model = window.findChild<QFileSystemModel *>();
        if (!model)
            return;
        const QModelIndex root = model->index(QString::fromStdString(listedFolder));
        std::map<std::string, std::string> now;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QString name = model->index(row, 0, root).data().toString();
            const QString type = model->index(row, 2, root).data().toString();
            if (!type.isEmpty())
                now[name.toStdString()] = type.toStdString();
        }
        if (now.size() < expectedFiles)
            return;
        seen = now;
        window.reject();
    });
    timer->start(20);
}

struct WindowCase
{
    const char *what;
    ui::FileWindowKind kind;
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.what;
}

class FileWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(FileWindow, ListsTheDatabasesFolderWithoutOpeningAFileOfIt)
{
    testsupport::qtApplication();
    const testsupport::ScratchFolder folder("ventana-");
    listedFolder = folder.path();
    const std::string demo = folder.path() + "/DEMO.db";
    HeldDatabase workstation(demo);
    HeldDatabase statistics(folder.path() + "/KV_ESTADISTICAS.db");
    // A name that says nothing of the file: a type read from content opens it.
    fs::create_hard_link(demo, folder.path() + "/DATOS");
    std::ofstream(folder.path() + "/vacio").close();
    std::ofstream(folder.path() + "/nota.txt") << "hola";
    expectedFiles = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder.path()))
        ++expectedFiles;
    ASSERT_EQ(workstation.missingLocks(), "");

    testsupport::FolderOpens opens(folder.path());
    ui::setFileWindowWatch(&lookAndCancel);
    ui::FileChoice choice;
    choice.title = GetParam().what;
    // No filter: "*.*" would leave out the names without a dot.
    choice.initialDir = folder.path();
    if (GetParam().kind == ui::FileWindowKind::Save)
        choice.defaultName = "DEMO.db";
    const QStringList chosen = ui::runFileWindow(choice, GetParam().kind);
    ui::setFileWindowWatch(nullptr);

    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(seen.size(), expectedFiles) << "the window did not list the folder";
    for (const std::string &name : opens.opened())
        if (name != ".")
            ADD_FAILURE() << "the window opened " << name;
    EXPECT_EQ(workstation.missingLocks(), "") << "the workstation's locks are gone";
    // The type of a file is its name's: no content was read to tell it.
    EXPECT_EQ(seen["DATOS"], seen["vacio"]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileWindow,
                         ::testing::Values(WindowCase{"Abrir un archivo", ui::FileWindowKind::OpenOne},
                                           WindowCase{"Abrir varios archivos", ui::FileWindowKind::OpenMany},
                                           WindowCase{"Guardar como", ui::FileWindowKind::Save}),
                         [](const auto &info) { return std::to_string(info.index); });

// The dialog service's three choices are the program's file window, on the
// folder and filter asked for, and a chosen file comes back whole.
TEST(FileWindowChoices, TheServicesChoicesGoThroughTheWindowAndReturnWhatWasChosen)
{
    testsupport::qtApplication();
    const testsupport::ScratchFolder folder("eleccion-");
    std::ofstream(folder.path() + "/uno.txt") << "1";
    std::ofstream(folder.path() + "/dos.txt") << "2";
    static std::vector<std::string> titles;
    static std::string where;
    titles.clear();
    where = folder.path();
    ui::setFileWindowWatch([](QFileDialog &window) {
        titles.push_back(window.windowTitle().toStdString());
        QTimer::singleShot(0, &window, [&window] {
            window.setDirectory(QString::fromStdString(where));
            // A new name to save under: an existing one asks first.
            window.selectFile(window.acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("tres.txt")
                                                                             : QStringLiteral("uno.txt"));
            QMetaObject::invokeMethod(&window, "accept");
        });
    });
    ui::QtDialogs dialogs;
    ui::FileChoice choice;
    choice.filter = "Texto (*.txt)|*.txt";
    choice.initialDir = folder.path();
    choice.title = "uno";
    EXPECT_EQ(dialogs.openFile(choice), folder.path() + "/uno.txt");
    choice.title = "varios";
    EXPECT_EQ(dialogs.openFiles(choice), std::vector<std::string>{folder.path() + "/uno.txt"});
    choice.title = "guardar";
    EXPECT_EQ(dialogs.saveFile(choice), folder.path() + "/tres.txt");
    ui::setFileWindowWatch(nullptr);
    EXPECT_EQ(titles, (std::vector<std::string>{"uno", "varios", "guardar"}));
}

} // namespace
