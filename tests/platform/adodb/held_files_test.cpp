// A file the operator names, picks or a job lists may be one of the files
// the process holds for a database, under whatever link or path: such a file
// is never opened by the program's own descriptor (a read is a torn copy, a
// write damage, and the close drops every lock the process holds on it).
// The data layer answers by device and inode and by the name the library
// gives; the locks are read back from the kernel (/proc/locks), and the
// consequence from another program: the sqlite3 shell, reading and ending
// beside the workstation, leaves its log in place only while the
// workstation's locks are there.
#include "test_database.h"

#include "other_program.h"
#include "process_locks.h"
#include "waiting.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/log_holders.h"
#include "platform/errors/error.h"
#include "platform/utility/held_files.h"
#include "platform/utility/named_files.h"
#include "platform/utility/own_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

void insertRow(Connection &cn, long id)
{
    cn.execute("INSERT INTO notas (texto, orden) VALUES ('fila', " + std::to_string(id) + ")");
}

// The bytes of `file`, read by a process of its own: a read in this one
// would close a descriptor of the file and drop the locks it is about.
std::string contentOf(const std::string &file)
{
    return inChildProcess([file] {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    });
}

// What of the locks the workstation keeps on its database is missing ("").
std::string missingLocks(const std::string &file)
{
    return testsupport::missingDatabaseLocks(::getpid(), file);
}

struct NameCase
{
    const char *what;
    // The name, from the database's folder and file.
    std::string (*name)(const std::string &folder, const std::string &file);
    bool exists; // the name names a file before the attempt
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.what;
}

const NameCase HeldNames[] = {
    {"the database", [](const std::string &, const std::string &f) { return f; }, true},
    {"its log", [](const std::string &, const std::string &f) { return f + "-wal"; }, true},
    {"its log's index", [](const std::string &, const std::string &f) { return f + "-shm"; }, true},
    {"its journal, not there", [](const std::string &, const std::string &f) { return f + "-journal"; }, false},
    {"a link to the database",
     [](const std::string &d, const std::string &f) {
         const std::string link = d + "/enlace.pdf";
         fs::create_symlink(f, link);
         return link;
     },
     true},
    {"a hard link to the database",
     [](const std::string &d, const std::string &f) {
         const std::string link = d + "/copia.db";
         fs::create_hard_link(f, link);
         return link;
     },
     true},
    {"the log through a linked folder",
     [](const std::string &d, const std::string &f) {
         const std::string folder = d + "/vista";
         fs::create_directory_symlink(d, folder);
         return folder + "/" + fs::path(f).filename().string() + "-wal";
     },
     true},
    {"the database by a path through ..",
     [](const std::string &d, const std::string &f) {
         fs::create_directory(d + "/sub");
         return d + "/sub/../" + fs::path(f).filename().string();
     },
     true},
};

class HeldName : public ::testing::TestWithParam<NameCase>
{
};

// Every road a named file takes (read whole, written over, opened as a
// working file, opened as ::open would) is refused, telling the database;
// nothing is read, made or changed, and the workstation's locks stay, as
// the shell's read and end show: the log is left in place for it.
TEST_P(HeldName, IsRefusedEverywhereAndTheLocksStay)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase db(SalesSchema, "DEMO");
    Connection cn;
    cn.open(db.sqliteText());
    for (long id = 1; id <= 20; ++id)
        insertRow(cn, id);
    const std::string library = sqlite::libraryName(db.file());
    ASSERT_EQ(missingLocks(db.file()), "");
    const std::string database = contentOf(db.file());
    const std::string log = contentOf(db.file() + "-wal");

    const std::string name = GetParam().name(db.folder(), db.file());
    std::vector<std::string> failures;
    if (platform::heldDatabaseOf(name) != library)
        failures.push_back("the data layer answered \"" + platform::heldDatabaseOf(name) + "\"");
    platform::NamedFileError read;
    if (platform::readNamedFile(name, &read) || read.code != EBUSY || read.database != library)
        failures.push_back("the read was not refused with the database");
    platform::NamedFileError written;
    if (platform::writeNamedFile(name, "%PDF-1.4 otro contenido", &written) || written.code != EBUSY)
        failures.push_back("the write was not refused");
    if (platform::openOwnFile(name, O_WRONLY | O_CREAT | O_TRUNC) >= 0 || errno != EBUSY)
        failures.push_back("the working file was not refused");
    const platform::NamedFile opened(name, O_RDONLY);
    if (opened.isOpen())
        failures.push_back("the file was opened");
    if (platform::describe(read, name).find(library) == std::string::npos)
        failures.push_back("the operator's text does not name the database: " + platform::describe(read, name));
    if (!GetParam().exists && fs::exists(name))
        failures.push_back("a file was made under the name");
    if (contentOf(db.file()) != database || contentOf(db.file() + "-wal") != log)
        failures.push_back("the database or its log changed");
    if (const std::string missing = missingLocks(db.file()); !missing.empty())
        failures.push_back("the workstation lost " + missing);
    EXPECT_EQ(shell(db.file(), "SELECT count(*) FROM notas"), "20");
    EXPECT_TRUE(fs::exists(db.file() + "-wal")) << "the shell took itself for the last program and removed the log";
    insertRow(cn, 21);
    cn.close();
    EXPECT_EQ(shell(db.file(), "PRAGMA quick_check"), "ok");
    EXPECT_EQ(shell(db.file(), "SELECT count(*) FROM notas"), "21");
    for (const std::string &f : failures)
        ADD_FAILURE() << GetParam().what << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(Names, HeldName, ::testing::ValuesIn(HeldNames),
                         [](const auto &info) { return std::to_string(info.index); });

// Files beside the database that are not its own are read and written as
// any file; once the connection is closed, nothing of the database is held.
TEST(HeldFiles, OtherFilesBesideItAndTheFileOnceClosedOpenAsAnyFile)
{
    TestDatabase db(SalesSchema, "DEMO");
    Connection cn;
    cn.open(db.sqliteText());
    insertRow(cn, 1);
    const std::string copy = db.folder() + "/DEMO.db.copia";
    fs::copy_file(db.file(), copy);
    const std::string notes = db.folder() + "/notas.txt";
    EXPECT_TRUE(platform::writeNamedFile(notes, "hola"));
    EXPECT_EQ(platform::readNamedFile(notes).value_or("?"), "hola");
    EXPECT_TRUE(platform::readNamedFile(copy).has_value());
    EXPECT_EQ(platform::heldDatabaseOf(db.folder() + "/DEMO"), "");
    EXPECT_EQ(platform::heldDatabaseOf(db.folder() + "/OTRO.db-wal"), "");
    cn.close();
    EXPECT_EQ(platform::heldDatabaseOf(db.file()), "");
    EXPECT_TRUE(platform::readNamedFile(db.file()).has_value());
}

struct RenamedCase
{
    const char *what;
    const char *suffix; // of the database's file
};

void PrintTo(const RenamedCase &c, std::ostream *os)
{
    *os << c.what;
}

const RenamedCase RenamedFiles[] = {
    {"the database", ""},
    {"its log", "-wal"},
    {"its log's index", "-shm"},
};

class RenamedWhileOpen : public ::testing::TestWithParam<RenamedCase>
{
};

// A file of the database renamed while the workstation has it open keeps
// none of the names the library gave it: it is known by the device and inode
// of the file the data layer keeps (and of the log it saw opened). Refused
// under its new name, left as it was, the locks kept; put back, the
// workstation goes on with it.
TEST_P(RenamedWhileOpen, IsKnownByTheFileTheDataLayerKeeps)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase db(SalesSchema, "DEMO");
    Connection cn;
    cn.open(db.sqliteText());
    for (long id = 1; id <= 10; ++id)
        insertRow(cn, id);
    const std::string library = sqlite::libraryName(db.file());
    const std::string file = db.file() + GetParam().suffix;
    const std::string moved = db.folder() + "/movido.bin";
    const std::string content = contentOf(file);
    fs::rename(file, moved);

    std::vector<std::string> failures;
    if (platform::heldDatabaseOf(moved) != library)
        failures.push_back("the data layer answered \"" + platform::heldDatabaseOf(moved) + "\"");
    platform::NamedFileError read;
    if (platform::readNamedFile(moved, &read) || read.code != EBUSY || read.database != library)
        failures.push_back("the read was not refused with the database");
    if (platform::writeNamedFile(moved, "otro contenido"))
        failures.push_back("the write was not refused");
    if (platform::NamedFile(moved, O_RDONLY).isOpen())
        failures.push_back("the file was opened");
    if (contentOf(moved) != content)
        failures.push_back("the file changed");
    fs::rename(moved, file);
    if (const std::string missing = missingLocks(db.file()); !missing.empty())
        failures.push_back("the workstation lost " + missing);
    for (const std::string &f : failures)
        ADD_FAILURE() << GetParam().what << ": " << f;
    insertRow(cn, 11);
    cn.close();
    EXPECT_EQ(shell(db.file(), "PRAGMA quick_check"), "ok");
    EXPECT_EQ(shell(db.file(), "SELECT count(*) FROM notas"), "11");
}

INSTANTIATE_TEST_SUITE_P(Files, RenamedWhileOpen, ::testing::ValuesIn(RenamedFiles),
                         [](const auto &info) { return std::to_string(info.index); });

// The swapping thread makes the swaps granted, one by one. An attempt at the
// name starts with every swap made, then races one more or none; or it
// pauses, between its look at the name and its open, for one more: the
// window of the race, which otherwise lasts microseconds.
std::atomic<long> swapsMade{0}, swapsGranted{0};
std::atomic<bool> pauseForASwap{false};

void untilEverySwapIsMade()
{
    const auto deadline = std::chrono::steady_clock::now() + testsupport::Patience;
    while (swapsMade < swapsGranted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

void untilTheNextSwap()
{
    if (!pauseForASwap)
        return;
    ++swapsGranted;
    untilEverySwapIsMade();
}

// One name swapped again and again (two names exchanged by one rename) between
// a plain file and a hard link of the held database, read and written
// meanwhile (seed 7): a third of the attempts race a swap, a third let one
// land between their look at the name and their open. The look finds one
// file and the open may reach the other: the second look, through the
// descriptor, refuses it, and the descriptor goes to the data layer instead
// of being closed. No read returns the database's bytes, no write lands in
// it, and the workstation's locks stay.
TEST(HeldFiles, ANameSwappedBetweenAPlainFileAndTheDatabaseIsNeverReadNorItsLocksDropped)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    constexpr int Attempts = 600;
    TestDatabase db(SalesSchema, "DEMO");
    Connection cn;
    cn.open(db.sqliteText());
    for (long id = 1; id <= 10; ++id)
        insertRow(cn, id);
    const std::string name = db.folder() + "/documento.pdf";
    const std::string other = db.folder() + "/documento.otro";
    ASSERT_TRUE(platform::writeNamedFile(name, "una nota"));
    ASSERT_EQ(::link(db.file().c_str(), other.c_str()), 0);

    std::atomic<bool> stop{false};
    std::atomic<int> swapError{0};
    swapsMade = 0;
    swapsGranted = 0;
    std::thread swapper([&] {
        while (!stop) {
            if (swapsMade == swapsGranted) {
                std::this_thread::yield();
                continue;
            }
            if (::renameat2(AT_FDCWD, other.c_str(), AT_FDCWD, name.c_str(), RENAME_EXCHANGE) != 0) {
                swapError = errno;
                return;
            }
            ++swapsMade;
        }
    });

    platform::setNamedOpenPause(&untilTheNextSwap);
    std::mt19937 random(7);
    int databaseBytes = 0, plainBytes = 0, refused = 0, written = 0;
    std::string otherFailure;
    for (int attempt = 0; attempt < Attempts && swapError == 0; ++attempt) {
        untilEverySwapIsMade();
        const unsigned swap = random() % 3;
        pauseForASwap = swap == 2;
        if (swap == 1)
            ++swapsGranted;
        platform::NamedFileError e;
        if (random() % 8 != 0) {
            if (const std::optional<std::string> bytes = platform::readNamedFile(name, &e))
                ++(*bytes == "una nota" || *bytes == "otra nota" ? plainBytes : databaseBytes);
        } else if (platform::writeNamedFile(name, "otra nota", &e)) {
            ++written;
        }
        if (e.code == EBUSY)
            ++refused;
        else if (e.code != 0)
            otherFailure = std::strerror(e.code);
    }
    platform::setNamedOpenPause(nullptr);
    stop = true;
    swapper.join();
    const std::string missing = missingLocks(db.file());
    std::ostringstream counts;
    counts << swapsMade << " swaps; reads of the database " << databaseBytes << ", of the plain file " << plainBytes
           << "; writes " << written << "; refused " << refused;
    EXPECT_EQ(swapError, 0) << std::strerror(swapError);
    EXPECT_EQ(otherFailure, "") << counts.str();
    EXPECT_EQ(databaseBytes, 0) << counts.str();
    EXPECT_EQ(missing, "") << counts.str();
    EXPECT_GT(refused, 0) << counts.str();
    EXPECT_GT(plainBytes + written, 0) << counts.str();
    fs::remove(name);
    fs::remove(other);
    insertRow(cn, 11);
    cn.close();
    EXPECT_EQ(shell(db.file(), "PRAGMA quick_check"), "ok");
    EXPECT_EQ(shell(db.file(), "SELECT count(*) FROM notas"), "11");
}

// A name that names nothing when looked at, made a link to the database's
// journal (not there) before the open: the open makes the journal through
// the link, a file the look never saw. Its name then tells it is one the
// library would make: the write is refused, nothing is written into it, and
// the workstation goes on.
TEST(HeldFiles, AFileTheOpenMadeThroughALinkPutAfterTheLookIsToldByItsName)
{
    TestDatabase db(SalesSchema, "DEMO");
    Connection cn;
    cn.open(db.sqliteText());
    insertRow(cn, 1);
    static std::string name, journal;
    name = db.folder() + "/informe.pdf";
    journal = sqlite::libraryName(db.file()) + "-journal";
    platform::setNamedOpenPause([] { fs::create_symlink(journal, name); });
    platform::NamedFileError e;
    const bool written = platform::writeNamedFile(name, "%PDF-1.4 informe", &e);
    platform::setNamedOpenPause(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(e.code, EBUSY);
    EXPECT_EQ(e.database, sqlite::libraryName(db.file()));
    EXPECT_EQ(fs::exists(journal) ? fs::file_size(journal) : 0u, 0u) << "something was written into the journal";
    EXPECT_EQ(missingLocks(db.file()), "");
    fs::remove(journal);
    insertRow(cn, 2);
    cn.close();
}

// A connection being opened is known before the library opened its log: a
// second name of the log there (another program holds the database) is told
// by the files at the library's names, until the log the library opened is
// known by its device and inode.
TEST(HeldFiles, ALinkToTheLogWhileTheConnectionOpensIsTold)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase db(SalesSchema, "DEMO");
    Reader other(db.file(), "SELECT count(*) FROM notas;");
    ASSERT_TRUE(other.reading());
    static std::string library, link, answer;
    library = sqlite::libraryName(db.file());
    link = db.folder() + "/registro.bak";
    answer.clear();
    sqlite::setLookPause([](sqlite::LookMoment moment) {
        if (moment != sqlite::LookMoment::BeforeOpen || !answer.empty())
            return;
        fs::create_hard_link(library + "-wal", link);
        answer = platform::heldDatabaseOf(link) + "|" + (platform::readNamedFile(link) ? "read" : "refused");
    });
    Connection cn;
    cn.open(db.sqliteText());
    sqlite::setLookPause(nullptr);
    EXPECT_EQ(answer, library + "|refused");
    EXPECT_EQ(platform::heldDatabaseOf(link), library);
    other.end();
    cn.close();
}

// A rename racing a workstation's look puts a file this process holds
// where the look expected another: the descriptor opened on it is kept,
// not closed, so the first workstation's locks stay and the shell leaves
// its log in place.
TEST(HeldFiles, ADescriptorOpenedOnAHeldFileByARacingRenameIsNeverClosed)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const std::string failures = inChildProcess([] {
        TestDatabase db(SalesSchema, "DEMO");
        TestDatabase other(SalesSchema, "OTRA", db.folder());
        static std::string held, path, link;
        held = db.file();
        path = other.file();
        link = db.folder() + "/enlace-duro";
        Connection first;
        first.open(db.sqliteText());
        for (long id = 1; id <= 10; ++id)
            insertRow(first, id);
        // The second workstation's look, once: the first workstation's file
        // comes to the path it looked at.
        sqlite::setLookPause([](sqlite::LookMoment moment) {
            if (moment != sqlite::LookMoment::BeforeDescriptor || fs::exists(link))
                return;
            fs::create_hard_link(held, link);
            fs::rename(link, path);
        });
        Connection second;
        try {
            second.open(other.sqliteText());
            second.close();
        } catch (const rt::Error &) {
            // Refused or not, what matters is the first workstation's locks.
        }
        sqlite::setLookPause(nullptr);
        std::string failures;
        if (const std::string missing = missingLocks(db.file()); !missing.empty())
            failures += "the first workstation lost " + missing;
        shell(db.file(), "SELECT count(*) FROM notas");
        if (!fs::exists(db.file() + "-wal"))
            failures += "the shell removed the first workstation's log; ";
        try {
            insertRow(first, 11);
            first.close();
        } catch (const rt::Error &e) {
            return failures + "the first workstation then: " + e.what();
        }
        if (const std::string check = shell(db.file(), "PRAGMA quick_check"); check != "ok")
            failures += "quick_check: " + check + "; ";
        if (const std::string rows = shell(db.file(), "SELECT count(*) FROM notas"); rows != "11")
            failures += "rows: " + rows + "; ";
        return failures;
    });
    EXPECT_EQ(failures, "");
}

// Seed 161: two databases opened and closed at random, names of every kind
// (each file of each database, links, hard links, copies, other files)
// read, written and opened as working files at random. The model: a name is
// refused exactly when it names, by inode or by the library's name, a file of
// a database open at that moment. Every refusal leaves the locks and the
// bytes as they were; every other write lands; at the end each database
// alone holds every row written and passes quick_check.
TEST(HeldFiles, RandomNamesAgainstAModelOfTheOpenDatabases)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase demo(SalesSchema, "DEMO");
    TestDatabase otra(SalesSchema, "OTRA", demo.folder());
    const std::string folder = demo.folder();
    const std::vector<const TestDatabase *> bases = {&demo, &otra};
    fs::create_directory_symlink(otra.folder(), otra.folder() + "-enlace");
    fs::create_symlink(demo.file(), folder + "/a-demo");
    fs::create_hard_link(otra.file(), folder + "/b-otra");
    fs::copy_file(demo.file(), folder + "/copia.db");
    platform::writeNamedFile(folder + "/notas.txt", "x");

    struct Name
    {
        std::string path;
        int base; // the database it is a file of, -1 none
    };
    std::vector<Name> names = {{folder + "/copia.db", -1},
                               {folder + "/notas.txt", -1},
                               {folder + "/nuevo.txt", -1},
                               {folder + "/DEMO.db.bak", -1},
                               {folder + "/a-demo", 0},
                               {folder + "/b-otra", 1},
                               {otra.folder() + "-enlace/OTRA.db-wal", 1}};
    for (int b = 0; b < 2; ++b)
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            names.push_back({bases[std::size_t(b)]->file() + suffix, b});

    std::mt19937 random(161);
    std::vector<std::unique_ptr<Connection>> open(2);
    std::vector<long> rows(2, 0);
    for (int step = 0; step < 120; ++step) {
        const int b = int(random() % 2);
        const unsigned what = random() % 6;
        std::ostringstream at;
        at << "step " << step << ": ";
        if (what == 0) {
            if (open[std::size_t(b)]) {
                open[std::size_t(b)]->close();
                open[std::size_t(b)].reset();
            } else {
                open[std::size_t(b)] = std::make_unique<Connection>();
                open[std::size_t(b)]->open(bases[std::size_t(b)]->sqliteText());
                insertRow(*open[std::size_t(b)], ++rows[std::size_t(b)]);
            }
            continue;
        }
        if (what == 1 && open[std::size_t(b)]) {
            insertRow(*open[std::size_t(b)], ++rows[std::size_t(b)]);
            continue;
        }
        const Name &name = names[random() % names.size()];
        const bool refused = name.base >= 0 && open[std::size_t(name.base)];
        const bool existed = fs::exists(name.path);
        const std::string content = existed ? contentOf(name.path) : std::string();
        at << name.path << " (" << (refused ? "held" : "not held") << "), ";
        // What came of the attempt: opened, refused as a held database's
        // file, or failed otherwise (a name that names no file).
        enum class Outcome { Opened, RefusedAsHeld, Failed };
        Outcome outcome = Outcome::Failed;
        auto outcomeOf = [](bool ok, const platform::NamedFileError &e) {
            return ok ? Outcome::Opened : e.code == EBUSY ? Outcome::RefusedAsHeld : Outcome::Failed;
        };
        switch (what % 3) {
        case 0: {
            platform::NamedFileError e;
            outcome = outcomeOf(platform::readNamedFile(name.path, &e).has_value(), e);
            at << "read";
            break;
        }
        case 1: {
            // A database's own file is written over only while it is held
            // (refused); a closed one is asked about, never damaged here.
            platform::NamedFileError e;
            if (name.base < 0 || refused)
                outcome = outcomeOf(platform::writeNamedFile(name.path, "paso " + std::to_string(step), &e), e);
            else
                outcome = platform::heldDatabaseOf(name.path).empty() ? Outcome::Opened : Outcome::RefusedAsHeld;
            at << "written";
            break;
        }
        default: {
            const platform::NamedFile file(name.path, O_RDONLY);
            outcome = outcomeOf(file.isOpen(), file.error());
            at << "opened";
        }
        }
        if (refused != (outcome == Outcome::RefusedAsHeld))
            ADD_FAILURE() << at.str() << ": " << (refused ? "not refused" : "refused");
        if (!refused && existed && outcome != Outcome::Opened)
            ADD_FAILURE() << at.str() << ": not opened";
        if (refused && (fs::exists(name.path) != existed || (existed && contentOf(name.path) != content)))
            ADD_FAILURE() << at.str() << ": the refused file changed";
        for (int o = 0; o < 2; ++o)
            if (open[std::size_t(o)])
                if (const std::string missing = missingLocks(bases[std::size_t(o)]->file()); !missing.empty())
                    ADD_FAILURE() << at.str() << ": the workstation lost " << missing;
        if (HasFailure())
            return;
    }
    for (auto &cn : open)
        if (cn)
            cn->close();
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(shell(bases[std::size_t(b)]->file(), "PRAGMA quick_check"), "ok");
        EXPECT_EQ(shell(bases[std::size_t(b)]->file(), "SELECT count(*) FROM notas"),
                  std::to_string(rows[std::size_t(b)]));
    }
}

} // namespace
} // namespace adodb::test
