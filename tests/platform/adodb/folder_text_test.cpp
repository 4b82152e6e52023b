// The database folder given with symbolic links and "..": the check before
// each statement watches every folder and link the kernel's walk of the text
// passes, so that a link re-pointed or a folder renamed on the way is seen at
// the next statement, while a change that leaves the text naming the same
// file is not a loss (and what comes after it is still seen). A table of
// such changes, and random ones against the kernel itself: after each
// change, the statement must answer exactly when `stat` of the text still
// names the file opened.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/sqlite/sqlite_database.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

// "<dir>/f0/DEMO.db" is the file opened; "<dir>/f1" and "<dir>/f2" hold
// other databases of that name (four customers: a connection reading one
// does not answer as the opened file would). Each fK has the folders "s"
// and "t"; "<dir>/L0" points at "f0/s". The texts reach f0 through L0 and "..".
class Tree
{
public:
    Tree() : db_(SalesSchema, "DEMO"), dir_(db_.folder())
    {
        for (int k = 0; k < 3; ++k) {
            fs::create_directories(dir_ / folder(k) / "s");
            fs::create_directories(dir_ / folder(k) / "t");
        }
        fs::rename(db_.file(), dir_ / "f0" / "DEMO.db");
        for (int k = 1; k < 3; ++k)
            sqlite::createDatabase((dir_ / folder(k) / "DEMO.db").string(),
                                   std::string(SalesSchema) +
                                       "INSERT INTO clientes (codigo, nombre) VALUES (4, 'Señuelo');");
        fs::create_directory_symlink("f0/s", dir_ / "L0");
    }

    static std::string folder(int k) { return "f" + std::to_string(k); }
    const fs::path &dir() const { return dir_; }
    std::string text(const std::string &tail) const
    {
        return "Provider=SQLOLEDB;Server=sqlite:" + (dir_ / tail).string() + ";Database=DEMO;";
    }

    // L0 pointed at `target`, as `ln -sfn` does it (a new link renamed over
    // the old one) or by removing it and making it again.
    void point(const std::string &target, bool overIt) const
    {
        if (overIt) {
            fs::create_directory_symlink(target, dir_ / "L0.nuevo");
            fs::rename(dir_ / "L0.nuevo", dir_ / "L0");
        } else {
            fs::remove(dir_ / "L0");
            fs::create_directory_symlink(target, dir_ / "L0");
        }
    }

    // Whether `<dir>/<tail>/DEMO.db` names the same file as `opened`, as the kernel walks it now.
    bool names(const std::string &tail, const struct stat &opened) const
    {
        struct stat now
        {
        };
        return ::stat((dir_ / tail / "DEMO.db").c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
               now.st_ino == opened.st_ino;
    }

private:
    TestDatabase db_;
    fs::path dir_;
};

struct Change
{
    const char *what;
    std::function<void(Tree &)> make;
    bool stillTheFile;
};

TEST(SqliteProvider, ALinkRePointedOrAFolderRenamedOnAPathWithDotDotIsSeenAtTheNextStatement)
{
    const std::vector<Change> changes = {
        {"the link re-pointed (a new link renamed over it) at another folder holding a database of that name",
         [](Tree &t) { t.point("f1/s", true); }, false},
        {"the link removed and made again, pointing at another folder", [](Tree &t) { t.point("f2/t", false); }, false},
        {"the link made absolute, pointing at another folder",
         [](Tree &t) { t.point((t.dir() / "f1" / "s").string(), true); }, false},
        {"the folder the link points at renamed", [](Tree &t) { fs::rename(t.dir() / "f0/s", t.dir() / "f0/s2"); },
         false},
        {"the folder holding the file renamed", [](Tree &t) { fs::rename(t.dir() / "f0", t.dir() / "f0-movida"); },
         false},
        {"the folder the link sits in renamed", [](Tree &t) { fs::rename(t.dir(), t.dir().string() + "-movida"); },
         false},
        {"the link re-pointed at another folder beside the file", [](Tree &t) { t.point("f0/t", true); }, true},
        {"the link re-pointed the same way, absolute", [](Tree &t) { t.point((t.dir() / "f0" / "s").string(), true); },
         true},
        {"another folder renamed", [](Tree &t) { fs::rename(t.dir() / "f1", t.dir() / "f1-movida"); }, true},
        {"a file written beside the link", [](Tree &t) { std::ofstream(t.dir() / "otro.txt") << 1; }, true},
    };
    for (const char *tail : {"L0/..", "L0/../t/.."}) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(tail) + ": " + change.what);
            Tree tree;
            Connection cn;
            ASSERT_NO_THROW(cn.open(tree.text(tail)));
            ASSERT_TRUE(answers(cn));
            change.make(tree);
            EXPECT_EQ(answers(cn), change.stillTheFile);
            // The folder the test made is put back for its removal.
            if (fs::exists(tree.dir().string() + "-movida"))
                fs::rename(tree.dir().string() + "-movida", tree.dir());
            if (!change.stillTheFile)
                continue;
            // Whatever route the text takes now is watched too: the file's
            // own folder renamed after it is still seen.
            fs::rename(tree.dir() / "f0", tree.dir() / "f0-luego");
            EXPECT_FALSE(answers(cn)) << "the rename after the change was not seen";
            fs::rename(tree.dir() / "f0-luego", tree.dir() / "f0");
        }
    }
}

// The check makes no system call that reads the path, whatever the
// folder's text: with every such call refused once the connection is open,
// 200 statements answer on a folder given plainly, with ".." and through a
// link and "..", and a rename is still seen.
TEST(SqliteProvider, AStatementReadsNoPathWhateverTheFolderText)
{
    for (const char *tail : {"f0", "f0/s/..", "L0/..", "L0/../t/.."}) {
        SCOPED_TRACE(tail);
        const std::string out = inChildProcess([&] {
            Tree tree;
            Connection cn;
            cn.open(tree.text(tail));
            if (!answers(cn))
                return std::string("the first statement did not answer");
            if (!refusePathStatus())
                return std::string("skip: the system takes no seccomp filter");
            for (int i = 0; i < 200; ++i)
                if (!answers(cn))
                    return "statement " + std::to_string(i) + " did not answer with the path's status refused";
            fs::rename(tree.dir() / "f0" / "DEMO.db", tree.dir() / "f0" / "aparte.db");
            if (answers(cn))
                return std::string("the rename was not seen");
            cn.close();
            fs::rename(tree.dir() / "f0" / "aparte.db", tree.dir() / "f0" / "DEMO.db");
            return std::string();
        });
        if (out.rfind("skip: ", 0) == 0)
            GTEST_SKIP() << out.substr(6);
        EXPECT_EQ(out, "");
    }
}

TEST(SqliteProvider, RandomChangesOnAPathWithLinksAndDotDotAreSeenAsTheKernelWalksIt)
{
    constexpr unsigned Seed = 4127;
    std::mt19937 rng(Seed);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::array<const char *, 2> tails = {"L0/..", "L0/../t/.."};
    for (int round = 0; round < 6; ++round) {
        const std::string tail = tails[static_cast<std::size_t>(round % 2)];
        Tree tree;
        Connection cn;
        ASSERT_NO_THROW(cn.open(tree.text(tail)));
        struct stat opened
        {
        };
        ASSERT_EQ(::stat((tree.dir() / "f0" / "DEMO.db").c_str(), &opened), 0);
        // Folders renamed aside, to be put back by a later step.
        std::vector<std::pair<fs::path, fs::path>> aside;
        std::string trail;
        for (int step = 0; step < 12; ++step) {
            switch (pick(4)) {
            case 0:
            case 1: {
                const std::string target = (pick(3) == 0 ? (tree.dir() / "").string() : std::string()) +
                                           Tree::folder(pick(3)) + (pick(2) == 0 ? "/s" : "/t");
                const bool overIt = pick(2) == 0;
                trail +=
                    std::string(" L0 ") + (overIt ? "re-pointed over" : "removed and made") + " at " + target + ";";
                tree.point(target, overIt);
                break;
            }
            case 2: {
                const std::string name = Tree::folder(pick(3)) + (pick(2) == 0 ? "" : (pick(2) == 0 ? "/s" : "/t"));
                const fs::path from = tree.dir() / name;
                if (!fs::exists(from))
                    break;
                trail += " " + name + " renamed aside;";
                fs::rename(from, from.string() + "-aparte");
                aside.emplace_back(from.string() + "-aparte", from);
                break;
            }
            default:
                if (aside.empty())
                    break;
                trail += " " + aside.back().second.filename().string() + " put back;";
                fs::rename(aside.back().first, aside.back().second);
                aside.pop_back();
            }
            const bool same = tree.names(tail, opened);
            ASSERT_EQ(answers(cn), same) << "seed " << Seed << ", round " << round << ", text " << tail
                                         << ", after:" << trail;
            if (!same)
                break;
        }
    }
}

} // namespace
} // namespace adodb::test
