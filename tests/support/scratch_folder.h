// A folder of a test's own under TMPDIR: scripts/test gives each run a
// TMPDIR of its own, and the random part keeps two tests of one run, or two
// users running the tests on one machine, from meeting in a fixed path.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

// TMPDIR, else /tmp. Never TMP or TEMP, which std::filesystem's temporary
// folder falls back to without TMPDIR: the program's tests point those at a
// folder of one test's own, removed at its end, and a folder made there for
// the whole process (the shared SMTP test server's, started by the first test
// that mails) went with it, so that a later test's mail was never saved.
inline std::string scratchRoot()
{
    const char *tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

// A new empty folder "<TMPDIR>/<prefix>XXXXXX"; "" when none can be made.
inline std::string newScratchFolder(const std::string &prefix)
{
    std::string pattern = (std::filesystem::path(scratchRoot()) / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// The same folder, removed with whatever it holds when the object goes.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string &prefix) : path_(newScratchFolder(prefix))
    {
        if (path_.empty())
            throw std::runtime_error("cannot make a scratch folder for " + prefix);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace testsupport
