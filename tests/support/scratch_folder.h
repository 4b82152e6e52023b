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

// TMPDIR, else /tmp. Not std::filesystem::temp_directory_path(): without
// TMPDIR it reads TMP and TEMP, which the tests set as the program's own
// temporary folder, often one test's own, removed at its end: a folder made
// there for the whole process (the shared SMTP test server's, started by the
// first test that mails) went with it, and a later test's mail was never saved.
inline std::filesystem::path scratchParent()
{
    const char *tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? std::filesystem::path(tmpdir) : std::filesystem::path("/tmp");
}

// A new empty folder "<TMPDIR>/<prefix>XXXXXX" (under `under` instead when
// given); "" when none can be made.
inline std::string newScratchFolder(const std::string &prefix, const std::string &under = {})
{
    const std::filesystem::path parent = under.empty() ? scratchParent() : std::filesystem::path(under);
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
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
