// An export named as one of the files of a database the program holds (the
// database, its log, the log's index, a link to the database) is refused with
// the program's message before anything is removed or written, by every road
// an export takes: the report control's file destination, a document written
// as the user's alone, a saved report converted. The database, its log and
// its rows are as they were, and the workstation keeps its locks (read back
// from the kernel, /proc/locks). Exports to random names beside two databases
// opened and closed at random (seed 166), against a model of which is open:
// refused exactly where the name is a file of an open one, written elsewhere.
#include "output_fixture.h"
#include "platform/adodb/data_sources.h"
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/exporters.h"
#include "platform/report/report_control.h"
#include "platform/report/saved_report.h"
#include "report_test_support.h"

#include "held_database.h"
#include "process_locks.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace report {
namespace {

namespace fs = std::filesystem;

// What a file is, asked of the file system alone: a read here would close a
// descriptor of a held file and drop the locks.
struct FileState
{
    bool there = false;
    ino_t inode = 0;
    off_t size = 0;
    long long changed = 0; // the last write, in nanoseconds
    bool operator==(const FileState &) const = default;
};

FileState stateOf(const std::string &path)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    return {true, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// The program's refusal of `path`, a file of `database`.
std::string refusalOf(const std::string &path, const std::string &database)
{
    return "El archivo \"" + path + "\" es de la base de datos \"" + fs::weakly_canonical(database).string() +
           "\", que el programa tiene abierta: no se lo lee ni se lo escribe mientras está en uso.";
}

// The engine's error an export ended with; none when it wrote its file.
std::optional<rt::Error> failureOf(const std::function<void()> &exportTo)
{
    try {
        exportTo();
    } catch (const rt::Error &e) {
        return e;
    }
    return std::nullopt;
}

// One road an export takes to a name.
struct Road
{
    const char *what;
    std::function<void(const std::string &path)> exportTo;
};

class HeldTarget : public ::testing::Test
{
protected:
    testsupport::ScratchFolder folder{"export-held-"};
    const RenderedDocument doc = test::smallDocument();
    const std::string saved = folder.file("guardado.rpt");

    void SetUp() override { exportDocument(doc, saved, exportcode::SavedReport); }
};

TEST_F(HeldTarget, AnExportOverTheDatabaseOrItsLogIsRefusedAndTheDatabaseIsAsItWas)
{
    test::Workspace ws;
    ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
    testsupport::HeldDatabase held(folder.path(), "DEMO");
    const std::string demo = held.file();
    fs::create_symlink(demo, folder.file("enlace.pdf"));
    const Road roads[] = {
        {"the report control's file (PDF)",
         [&](const std::string &path) {
             // The report reads the demo's books; the workstation's own
             // database, opened later under the same name, took the name
             // "demo" for the reports' data source.
             adodb::DataSources::global().remember("demo", "Server=sqlite:" + test::Workspace::databaseFolder() +
                                                               ";Database=DEMO;");
             ReportControl ctl;
             test::useDemo(ctl, ws, "RP_PRUEBA.rpt");
             ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,01,31)");
             ctl.setDestinoSalida(destination::File);
             ctl.setProperty("PrintFileName", rt::Variant(path));
             ctl.setProperty("PrintFileType", rt::Variant(std::int32_t(exportcode::Pdf)));
             ctl.setAccionImprimir(1);
             ctl.LlamadaFinal();
         }},
        {"a document as the user's alone (HTML)",
         [&](const std::string &path) { exportDocument(doc, path, exportcode::Html, ExportAccess::OwnerOnly); }},
        {"a saved report converted (PDF)",
         [&](const std::string &path) { convertSavedReport(saved, path, exportcode::Pdf); }},
        {"a saved report converted (spreadsheet)",
         [&](const std::string &path) { convertSavedReport(saved, path, exportcode::Spreadsheet); }},
    };
    const std::string names[] = {demo, demo + "-wal", demo + "-shm", folder.file("enlace.pdf")};

    const long notes = held.notes();
    ASSERT_EQ(notes, 1);
    for (const Road &road : roads)
        for (const std::string &name : names) {
            SCOPED_TRACE(std::string(road.what) + " to " + name);
            const FileState database = stateOf(demo), log = stateOf(demo + "-wal"), index = stateOf(demo + "-shm"),
                            named = stateOf(name);
            ASSERT_TRUE(log.there && log.size > 0) << "the database has no log to lose";
            ASSERT_EQ(testsupport::missingDatabaseLocks(::getpid(), demo), "");

            const std::optional<rt::Error> failure = failureOf([&] { road.exportTo(name); });
            ASSERT_TRUE(failure) << "the export went through";
            EXPECT_EQ(failure->number(), errnum::FileNotWritten);
            EXPECT_EQ(failure->description(), refusalOf(name, demo));

            EXPECT_EQ(stateOf(demo), database) << "the database";
            EXPECT_EQ(stateOf(demo + "-wal"), log) << "its log";
            EXPECT_EQ(stateOf(demo + "-shm").inode, index.inode) << "its log's index";
            EXPECT_EQ(stateOf(name), named) << "the name";
            EXPECT_EQ(testsupport::missingDatabaseLocks(::getpid(), demo), "") << "the workstation's locks are gone";
            EXPECT_EQ(held.notes(), notes);
        }
    EXPECT_TRUE(fs::is_symlink(folder.file("enlace.pdf")));
    // The workstation writes on into the file it opened.
    EXPECT_EQ(held.addNote(), notes + 1);
}

// The rows of `file`, by a connection of SQLite's own once the program let
// go of it, and its own check of the file; "" when either cannot be read.
std::string rowsAndCheck(const std::string &file)
{
    sqlite3 *db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        for (const char *sql : {"SELECT count(*) FROM notas", "PRAGMA quick_check"}) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                out += std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) + " ";
            sqlite3_finalize(st);
        }
    sqlite3_close(db);
    return out;
}

TEST_F(HeldTarget, RandomExportsBesideTwoDatabasesAgainstAModelOfTheOpenOne)
{
    std::vector<std::unique_ptr<testsupport::HeldDatabase>> bases;
    bases.push_back(std::make_unique<testsupport::HeldDatabase>(folder.path(), "DEMO"));
    bases.push_back(std::make_unique<testsupport::HeldDatabase>(folder.path(), "OTRA"));
    std::vector<long> rows = {1, 1};

    struct Name
    {
        std::string path;
        int base = -1; // the database it is a file of, -1 none
        // Made again before each export: a link, which an export let
        // through replaces with its file.
        std::function<void(const std::string &)> make = nullptr;
    };
    std::vector<Name> names = {
        {folder.file("informe.pdf")},
        {folder.file("DEMO.db.bak")},
        {folder.file("sub/../OTRA.db-wal"), 1},
        {folder.file("a-demo"), 0, [&](const std::string &p) { fs::create_symlink(bases[0]->file(), p); }},
        {folder.file("b-otra"), 1, [&](const std::string &p) { fs::create_hard_link(bases[1]->file(), p); }},
    };
    fs::create_directory(folder.file("sub"));
    for (int b = 0; b < 2; ++b)
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            names.push_back({bases[std::size_t(b)]->file() + suffix, b});
    const struct
    {
        const char *what;
        std::function<void(const std::string &)> exportTo;
        std::string opening; // how the file written begins
    } roads[] = {
        {"HTML", [&](const std::string &p) { exportDocument(doc, p, exportcode::Html); }, "<!DOCTYPE html>"},
        {"HTML, the user's alone",
         [&](const std::string &p) { exportDocument(doc, p, exportcode::Html, ExportAccess::OwnerOnly); },
         "<!DOCTYPE html>"},
        {"a saved report", [&](const std::string &p) { exportDocument(doc, p, exportcode::SavedReport); }, "{"},
        {"RTF, converted", [&](const std::string &p) { convertSavedReport(saved, p, exportcode::Rtf); }, "{\\rtf1"},
    };

    std::mt19937 random(166);
    int refused = 0, written = 0;
    for (int step = 0; step < 160; ++step) {
        const std::size_t b = random() % 2;
        testsupport::HeldDatabase &base = *bases[b];
        const unsigned what = random() % 5;
        if (what == 0) {
            if (base.isOpen()) {
                base.close();
            } else {
                base.open();
                EXPECT_EQ(base.addNote(), ++rows[b]) << "step " << step;
            }
            continue;
        }
        if (what == 1 && base.isOpen()) {
            EXPECT_EQ(base.addNote(), ++rows[b]) << "step " << step;
            continue;
        }
        // A database's own name is exported to only while it is held: over
        // a closed one the export is the operator's to make, and the
        // database would be gone for the rest of the run.
        std::vector<const Name *> open;
        for (const Name &n : names)
            if (n.make || n.base < 0 || bases[std::size_t(n.base)]->isOpen())
                open.push_back(&n);
        const Name &name = *open[random() % open.size()];
        const auto &road = roads[random() % std::size(roads)];
        std::ostringstream at;
        at << "step " << step << ": " << road.what << " to " << name.path;
        if (name.make) {
            fs::remove(name.path);
            name.make(name.path);
        }
        const bool held = name.base >= 0 && bases[std::size_t(name.base)]->isOpen();
        const std::string database = name.base >= 0 ? bases[std::size_t(name.base)]->file() : std::string();
        const FileState before = stateOf(name.path), file = held ? stateOf(database) : FileState{},
                        log = held ? stateOf(database + "-wal") : FileState{};

        const std::optional<rt::Error> failure = failureOf([&] { road.exportTo(name.path); });
        ++(held ? refused : written);
        if (held) {
            if (!failure || failure->description() != refusalOf(name.path, database))
                ADD_FAILURE() << at.str() << ": not refused"
                              << (failure ? " as a held file: " + failure->description() : std::string());
            if (stateOf(name.path) != before || stateOf(database) != file || stateOf(database + "-wal") != log)
                ADD_FAILURE() << at.str() << ": the refused file or its database changed";
        } else if (failure) {
            ADD_FAILURE() << at.str() << ": refused: " << failure->description();
        } else if (test::readFile(name.path).rfind(road.opening, 0) != 0) {
            ADD_FAILURE() << at.str() << ": the file written is not the export";
        }
        for (const auto &other : bases)
            if (other->isOpen())
                if (const std::string missing = testsupport::missingDatabaseLocks(::getpid(), other->file());
                    !missing.empty())
                    ADD_FAILURE() << at.str() << ": the workstation lost " << missing << " of " << other->file();
        if (HasFailure())
            return;
    }
    // Both sides of the model were met.
    EXPECT_GT(refused, 0);
    EXPECT_GT(written, 0);
    for (std::size_t b = 0; b < 2; ++b) {
        bases[b]->close();
        EXPECT_EQ(rowsAndCheck(bases[b]->file()), std::to_string(rows[b]) + " ok ") << bases[b]->file();
    }
}

} // namespace
} // namespace report
