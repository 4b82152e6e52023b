// What a file opened by a name from outside the program costs beside 0, 3
// and 10 databases the process holds, against a bare open and fstat of the
// same files: the question whether a name is one of a held database's files
// is answered from what the data layer keeps, so the held databases add
// nothing but memory compares. Also the file services built on it: the
// existence test and a copy. Not a test: it prints the costs and the ratios.
//
//     named_files_bench [rounds (default 20)]
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/utility/named_files.h"
#include "services/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Files = 200;

// The median over `rounds` of one pass over every file, per file, in us,
// for each of `runs`: their passes taken in turn, so that each meets the
// same load of the machine.
std::vector<double> perFile(int rounds, const std::vector<std::string> &files,
                            const std::vector<std::function<void(const std::string &)>> &runs)
{
    std::vector<std::vector<double>> passes(runs.size());
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto start = Clock::now();
            for (const std::string &file : files)
                runs[i](file);
            passes[i].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                                double(files.size()));
        }
    std::vector<double> medians;
    for (std::vector<double> &p : passes) {
        std::nth_element(p.begin(), p.begin() + rounds / 2, p.end());
        medians.push_back(p[std::size_t(rounds / 2)]);
    }
    return medians;
}

long checksum = 0;

void bareOpen(const std::string &file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st = {};
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        checksum += st.st_size;
    ::close(fd);
}

void namedOpen(const std::string &file)
{
    const platform::NamedFile named(file, O_RDONLY);
    checksum += named.status().st_size;
}

struct Costs
{
    double bare, named, exists, copy;
};

Costs measure(int rounds, const std::vector<std::string> &files, const std::string &copies)
{
    Costs c{};
    const std::vector<double> opens = perFile(rounds, files, {bareOpen, namedOpen});
    c.bare = opens[0];
    c.named = opens[1];
    c.exists = perFile(rounds, files, {[](const std::string &f) { checksum += ModGlobal::ExisteArchivo(f); }})[0];
    // Each copy to a new name: a rename over an earlier copy waits for the
    // disk on some file systems, which is not what is measured here.
    int pass = 0;
    c.copy = perFile(std::max(1, rounds / 4), files, {[&](const std::string &f) {
                         const std::string name = fs::path(f).stem().string() + "-" + std::to_string(pass++) + ".pdf";
                         checksum += ModGlobal::CopiarArchivo(f, copies + "/" + name);
                     }})[0];
    for (const auto &copy : fs::directory_iterator(copies))
        fs::remove(copy.path());
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::string folder = (fs::temp_directory_path() / "named-files-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    fs::create_directory(folder + "/archivos");
    fs::create_directory(folder + "/copias");
    std::vector<std::string> files;
    for (int i = 0; i < Files; ++i) {
        files.push_back(folder + "/archivos/documento-" + std::to_string(i) + ".pdf");
        platform::writeNamedFile(files.back(), std::string(4096, char('a' + i % 26)));
    }
    std::vector<std::unique_ptr<adodb::Connection>> held;
    const auto holdUpTo = [&](std::size_t count) {
        while (held.size() < count) {
            const std::string name = "BASE" + std::to_string(held.size());
            adodb::sqlite::createDatabase(folder + "/" + name + ".db", "CREATE TABLE t (x INTEGER);");
            held.push_back(std::make_unique<adodb::Connection>());
            held.back()->open("Provider=SQLOLEDB;Server=sqlite:" + folder + ";Database=" + name + ";");
            held.back()->execute("INSERT INTO t VALUES (1)");
        }
    };
    measure(std::max(1, rounds / 4), files, folder + "/copias"); // the system's caches warm
    std::printf("per file, us (median of %d passes over %d files)\n", rounds, Files);
    std::printf("%-6s %8s %8s %7s %10s %8s\n", "held", "bare", "named", "ratio", "ExisteArch", "Copiar");
    for (const std::size_t count : {0, 3, 10}) {
        holdUpTo(count);
        const Costs c = measure(rounds, files, folder + "/copias");
        std::printf("%-6zu %8.2f %8.2f %6.2fx %10.2f %8.2f\n", count, c.bare, c.named, c.named / c.bare, c.exists,
                    c.copy);
    }
    for (auto &cn : held)
        cn->close();
    fs::remove_all(folder);
    return checksum == 42 ? 2 : 0;
}
