#include "print_server.h"

#include "command.h"
#include "environment.h"
#include "waiting.h"

#include <cups/cups.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

constexpr const char *GenericPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
// pam_wrapper (Debian: libpam-wrapper): PAM for one program, from a folder
// of its own, and pam_matrix, which checks passwords against a file.
constexpr const char *PamWrapper = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
constexpr const char *PamMatrix = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so";

// A port of 127.0.0.1 nothing listens on now; 0 when none can be had.
// The jobs of the queue `name` in lpstat's list of every queue's jobs: each
// line opens with the job's id, the queue's name (written with "%" and the
// code of each byte that is not ASCII or not plain) and "-" its number.
// lpstat asked for one queue by a name of such bytes finds none.
int jobsOf(const std::optional<std::string> &list, const std::string &name)
{
    int count = 0;
    std::stringstream in(list.value_or(""));
    for (std::string line; std::getline(in, line);) {
        const std::string id = line.substr(0, line.find_first_of(" \t"));
        const std::size_t dash = id.rfind('-');
        if (dash == std::string::npos || dash == 0)
            continue;
        std::string queue;
        for (std::size_t i = 0; i < dash; ++i) {
            if (id[i] == '%' && i + 2 < dash && std::isxdigit(static_cast<unsigned char>(id[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(id[i + 2]))) {
                queue += char(std::stoi(id.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                queue += id[i];
            }
        }
        count += queue == name;
    }
    return count;
}

// Waits for `done` (a loaded machine is slow, a working server is quick):
// the tests never depend on how long it took.
bool waitFor(const std::function<bool()> &done)
{
    return waitUntil(done);
}

} // namespace

int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

std::string PrintServer::missing()
{
    for (const char *name : {"cupsd", "lpadmin", "lpstat", "cupsreject", "cupsdisable"})
        if (tool(name).empty())
            return std::string(name) + " is not installed (Debian: cups)";
    if (!fs::exists(GenericPdfDriver))
        return std::string(GenericPdfDriver) + " is missing (Debian: cups-filters)";
    return {};
}

std::string PrintServer::missingPasswords()
{
    for (const char *file : {PamWrapper, PamMatrix})
        if (!fs::exists(file))
            return std::string(file) + " is missing (Debian: libpam-wrapper)";
    return {};
}

PrintServer::~PrintServer()
{
    if (pid_ > 0) {
        // A stopped server would keep the signal to end it pending.
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!folder_.empty()) {
        restore("CUPS_SERVER", previousServer_);
        restore("LPDEST", previousLpdest_);
        restore("PRINTER", previousPrinter_);
        restore("CUPS_SERVERROOT", previousRoot_);
        restore("CUPS_STATEDIR", previousState_);
        restore("HOME", previousHome_);
        cupsSetServer(nullptr);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
}

bool PrintServer::start()
{
    error_ = missing();
    if (!error_.empty())
        return false;
    // Under /tmp: the socket's whole path must stay within 107 bytes.
    std::string pattern = "/tmp/trelvox-cups-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error_ = "no scratch folder under /tmp";
        return false;
    }
    folder_ = pattern;
    // The server runs its filters as the user "lp" when started by root.
    ::chmod(folder_.c_str(), 0755);
    for (const char *sub : {"spool", "cache", "state", "out"})
        fs::create_directory(folder_ + "/" + sub);
    ::chmod((folder_ + "/out").c_str(), 0777);
    if (tcp_ && (port_ = freePort()) == 0) {
        error_ = "no free port on 127.0.0.1";
        return false;
    }
    // Every policy shows every job's values (its owner, its name) to every
    // user, so that a test run by any user reads the jobs it checks.
    constexpr const char *OpenJobs = "  JobPrivateValues none\n";
    // The print system's stock "authenticated" policy for jobs (its default
    // authentication, Basic, on the network; the peer's credentials on the
    // socket), one that asks every job for a user and password, and one
    // whose jobs only the user "otro" may send.
    std::ofstream(folder_ + "/cupsd.conf")
        << "Listen " << folder_ << "/cups.sock\n"
        << (tcp_ ? "Listen 127.0.0.1:" + std::to_string(port_) + "\n" : "")
        << (maxRequest_ > 0 ? "MaxRequestSize " + std::to_string(maxRequest_) + "\n" : "")
        << "LogLevel warn\nWebInterface No\nBrowsing No\n"
        << "DefaultAuthType Basic\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << extra_ << "<Policy default>\n"
        << OpenJobs
        << (protectList_ ? "  <Limit CUPS-Get-Printers CUPS-Get-Classes CUPS-Get-Default>\n    AuthType Basic\n"
                           "    Require valid-user\n    Order deny,allow\n  </Limit>\n"
                         : "")
        << "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
        << "<Policy authenticated>\n"
        << OpenJobs << "  <Limit Create-Job Print-Job Print-URI Validate-Job>\n    AuthType Default\n"
        << "    Order deny,allow\n  </Limit>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
        << "<Policy another>\n"
        << OpenJobs << "  <Limit Create-Job Print-Job Print-URI Validate-Job Send-Document>\n"
        << "    AuthType Default\n    Require user otro\n    Order deny,allow\n  </Limit>\n"
        << "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
        << "<Policy password>\n"
        << OpenJobs << "  <Limit Create-Job Print-Job Print-URI Validate-Job Send-Document>\n"
        << "    AuthType Basic\n    Require valid-user\n    Order deny,allow\n  </Limit>\n"
        << "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    if (!users_.empty()) {
        fs::create_directory(folder_ + "/pam");
        std::ofstream users(folder_ + "/passwords");
        for (const auto &[user, password] : users_)
            users << user << ":" << password << ":cups\n";
        std::ofstream pam(folder_ + "/pam/cups");
        for (const char *kind : {"auth", "account", "session"})
            pam << kind << " required " << PamMatrix << " passdb=" << folder_ << "/passwords\n";
    }
    std::ofstream(folder_ + "/cups-files.conf")
        << "ServerRoot " << folder_ << "\nRequestRoot " << folder_ << "/spool\nCacheDir " << folder_
        << "/cache\nStateDir " << folder_ << "/state\nTempDir " << folder_ << "/spool\nErrorLog " << folder_
        << "/error_log\nAccessLog " << folder_ << "/access_log\nPageLog " << folder_ << "/page_log\n"
        << "FileDevice Yes\n";

    previousServer_ = variable("CUPS_SERVER");
    previousLpdest_ = variable("LPDEST");
    previousPrinter_ = variable("PRINTER");
    ::setenv("CUPS_SERVER", (folder_ + "/cups.sock").c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    // The user's options (lpoptions: instances, a default) are written
    // under a home of the server's own and read from there, never the
    // workstation's or another test's; libcups reads no options or
    // client.conf of the workstation's, and finds no local certificate of
    // another server (an empty folder).
    previousRoot_ = variable("CUPS_SERVERROOT");
    previousState_ = variable("CUPS_STATEDIR");
    previousHome_ = variable("HOME");
    ::setenv("CUPS_SERVERROOT", folder_.c_str(), 1);
    fs::create_directory(folder_ + "/home");
    ::setenv("HOME", (folder_ + "/home").c_str(), 1);
    fs::create_directory(folder_ + "/client");
    ::setenv("CUPS_STATEDIR", (folder_ + "/client").c_str(), 1);
    // libcups keeps the server it read first (per thread): an earlier test of
    // the same process had another.
    cupsSetServer(nullptr);

    // Another port only when the server said the one it was given is taken
    // (it goes on with its socket alone then).
    for (int attempt = 1;; ++attempt) {
        if (!launch())
            return false;
        if (!tcp_ || readLog().find("Address already in use") == std::string::npos)
            return true;
        ::kill(pid_, SIGTERM);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        const int taken = port_;
        if (attempt == 20 || (port_ = freePort()) == 0) {
            error_ = "cupsd found each port it was given taken: " + readLog();
            return false;
        }
        std::ifstream in(folder_ + "/cupsd.conf");
        std::string conf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string before = "Listen 127.0.0.1:" + std::to_string(taken) + "\n";
        conf.replace(conf.find(before), before.size(), "Listen 127.0.0.1:" + std::to_string(port_) + "\n");
        std::ofstream(folder_ + "/cupsd.conf", std::ios::trunc) << conf;
        for (const char *log : {"/cupsd.out", "/error_log"})
            std::ofstream(folder_ + log, std::ios::trunc);
    }
}

bool PrintServer::launch()
{
    const std::string cupsd = tool("cupsd");
    std::vector<std::string> words{cupsd, "-f", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"};
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string log = folder_ + "/cupsd.out";
    const pid_t parent = ::getpid();
    died_ = 0;
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server ends with the test's process, even one that crashed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        if (!users_.empty()) {
            ::setenv("LD_PRELOAD", PamWrapper, 1);
            ::setenv("PAM_WRAPPER", "1", 1);
            ::setenv("PAM_WRAPPER_SERVICE_DIR", (folder_ + "/pam").c_str(), 1);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        error_ = "cupsd did not start";
        return false;
    }
    // Up when it says so; a server that ended is told at once, with its status.
    int status = 0;
    const bool up = waitFor([&] {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return run({"lpstat", "-r"}).value_or("").find("scheduler is running") != std::string::npos;
    });
    if (pid_ < 0) {
        error_ = "cupsd ended before it came up (" +
                 (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status))) +
                 "): " + readLog();
        return false;
    }
    if (!up) {
        error_ = "cupsd did not come up: " + readLog();
        return false;
    }
    return true;
}

bool PrintServer::restart()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    // The pipes of stallNextDocument are no document of the server's.
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder_ + "/spool", ec))
        if (entry.is_fifo(ec))
            fs::remove(entry.path(), ec);
    return launch();
}

bool PrintServer::stallNextDocument()
{
    // cupsd writes a request's document into the next of these names as it
    // takes it, opening it for writing: a pipe there holds it in the open
    // until something reads it, which nothing does.
    bool made = false;
    for (int i = 0; i < 64; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/%08x", i);
        const std::string path = folder_ + "/spool" + name;
        if (!fs::exists(path))
            made = ::mkfifo(path.c_str(), 0600) == 0 || made;
    }
    return made;
}

bool PrintServer::killWhenStalled()
{
    if (pid_ <= 0)
        return false;
    // Held there: the same open call read twice a while apart (an open of
    // an ordinary file returns at once).
    const std::string syscall = "/proc/" + std::to_string(pid_) + "/syscall";
    const std::string opening = std::to_string(SYS_openat) + " ";
    std::string before;
    const bool stalled = waitFor([&] {
        std::ifstream in(syscall);
        std::string now;
        std::getline(in, now);
        const bool held = now.rfind(opening, 0) == 0 && now == before;
        before = now;
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return held;
    });
    if (!stalled) {
        error_ = "the server never stopped at a job's document: " + readLog();
        return false;
    }
    return ::kill(pid_, SIGKILL) == 0;
}

int PrintServer::diedOf()
{
    // Its clients may see the connection close a moment before it has ended.
    waitFor([&] {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            died_ = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
        }
        return pid_ <= 0;
    });
    return died_;
}

std::string PrintServer::readLog() const
{
    std::ifstream a(folder_ + "/cupsd.out"), b(folder_ + "/error_log");
    std::stringstream out;
    out << a.rdbuf() << b.rdbuf();
    return out.str();
}

std::string PrintServer::requestLog() const
{
    std::ifstream in(folder_ + "/access_log");
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<std::string> PrintServer::run(const std::vector<std::string> &command)
{
    return runCommand(command, folder_ + "/commands.err");
}

bool PrintServer::addQueue(const std::string &name)
{
    return run({"lpadmin", "-p", name, "-E", "-v", "file://" + output(name), "-P", GenericPdfDriver}).has_value();
}

bool PrintServer::addClass(const std::string &name, const std::vector<std::string> &members)
{
    for (const std::string &member : members)
        if (!run({"lpadmin", "-p", member, "-c", name}))
            return false;
    return run({"cupsenable", name}) && run({"cupsaccept", name});
}

bool PrintServer::setDefault(const std::string &name)
{
    return run({"lpadmin", "-d", name}).has_value();
}

bool PrintServer::reject(const std::string &name, const std::string &reason)
{
    return run({"cupsreject", "-r", reason, name}).has_value();
}

bool PrintServer::setPolicy(const std::string &name, const std::string &policy)
{
    return run({"lpadmin", "-p", name, "-o", "printer-op-policy=" + policy}).has_value();
}

bool PrintServer::pause(const std::string &name)
{
    return run({"cupsdisable", name}).has_value();
}

bool PrintServer::freeze()
{
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0)
        return false;
    // Stopped for sure before the test goes on: its state in /proc is "T".
    return waitFor([&] {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
    });
}

bool PrintServer::thaw()
{
    return pid_ > 0 && ::kill(pid_, SIGCONT) == 0;
}

std::string PrintServer::output(const std::string &name) const
{
    // The device's address takes ASCII letters and digits only: every other
    // byte of the name is written as "_" and its code.
    std::string file;
    for (const unsigned char c : name) {
        if ((c < 0x80 && std::isalnum(c)) || c == '-' || c == '.') {
            file += char(c);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            file += '_';
            file += hex[c >> 4];
            file += hex[c & 15];
        }
    }
    return folder_ + "/out/" + file + ".pdf";
}

int PrintServer::pendingJobs(const std::string &name)
{
    return jobsOf(run({"lpstat", "-o"}), name);
}

int PrintServer::completedJobs(const std::string &name)
{
    return jobsOf(run({"lpstat", "-W", "completed", "-o"}), name);
}

int PrintServer::jobs(const std::string &name)
{
    return jobsOf(run({"lpstat", "-W", "all", "-o"}), name);
}

std::string PrintServer::jobAttribute(int job, const std::string &name)
{
    http_t *http = httpConnect2(socket().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 60000, nullptr);
    if (!http)
        return {};
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t *response = cupsDoRequest(http, request, "/jobs/");
    std::string value;
    if (ipp_attribute_t *attribute = ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO)) {
        char text[1024];
        ippAttributeString(attribute, text, sizeof text);
        value = text;
    }
    ippDelete(response);
    httpClose(http);
    return value;
}

bool PrintServer::waitPrinted(const std::string &name)
{
    if (waitFor([&] { return pendingJobs(name) == 0; }))
        return true;
    error_ = "a job of " + name + " is still not printed: " + readLog();
    return false;
}

std::vector<std::string> pdftotextPages(const std::string &path)
{
    std::vector<std::string> pages;
    const std::optional<std::string> text = runCommand({"pdftotext", path, "-"});
    if (!text)
        return pages;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text->find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(text->substr(start, feed - start));
    return pages;
}

std::string blankPdf(const std::string &path, std::size_t padding)
{
    std::ofstream(path) << "%PDF-1.4\n%" << std::string(padding, 'x') << "\n"
                        << "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
                           "trailer<</Root 1 0 R>>\n%%EOF\n";
    return path;
}

} // namespace testsupport
