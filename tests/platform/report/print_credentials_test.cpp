// Every queue `lp -d` prints on, the program prints on, with the same
// options, and no print waits on a terminal. The private print server holds
// a queue under the print system's stock "authenticated" policy and one
// whose jobs need a user and password (checked by pam_matrix, never the
// workstation's accounts), reached on its socket and, as a central server
// on the network, on a port of 127.0.0.1; a printer instance with options
// of its own; a class under a <Location> of its own; a server that gives
// its list of printers only for a password; a server with a size limit.
// `lp` on the same queue, in the same test, is the oracle: whether it
// prints, and the job's copies. `lp` runs as the user running the test,
// whom the server knows on its socket by the socket's peer.
//
// The password window is answered through the dialog service. The program
// and `lp` also run in a child process on a terminal of the test's own (a
// pseudo-terminal) and without any terminal: libcups, left alone, asks
// "Password for ..." on the terminal, as `lp` shows there.
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_password.h"
#include "platform/report/print_system.h"
#include "platform/ui/scripted_dialogs.h"

#include "command.h"
#include "print_server.h"
#include "scratch_folder.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace report {
namespace {

using testsupport::blankPdf;

// CUPS_SERVER naming another address of the server while it lives.
class ServerNamed
{
public:
    explicit ServerNamed(const std::string &address) : previous_(std::getenv("CUPS_SERVER"))
    {
        ::setenv("CUPS_SERVER", address.c_str(), 1);
        cupsSetServer(nullptr);
    }
    ~ServerNamed()
    {
        ::setenv("CUPS_SERVER", previous_.c_str(), 1);
        cupsSetServer(nullptr);
    }
    ServerNamed(const ServerNamed &) = delete;
    ServerNamed &operator=(const ServerNamed &) = delete;

private:
    std::string previous_;
};

// The user running the test, as the server knows the peer of its socket.
std::string runningUser()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry ? entry->pw_name : cupsUser();
}

// The answer of the password window: a user and password, or Cancel.
struct Login
{
    std::string user, password;
    bool accept = true;
};
const Login Cancel{"", "", false};

// What the windows showed, each as it opened.
struct WindowShown
{
    std::string server, user, notice;
};

// Answers the password windows with `logins`, in turn; what each showed.
void answerWindows(ui::ScriptedDialogs &dialogs, const std::vector<Login> &logins, std::vector<WindowShown> &shown)
{
    for (const Login &login : logins)
        dialogs.answerForm("frmClaveImpresion", [&shown, login](ui::ModalForm &form) {
            auto &window = dynamic_cast<VentanaClaveImpresion &>(form);
            shown.push_back({window.Servidor, window.Usuario, window.Aviso});
            window.Usuario = login.user;
            window.Clave = login.password;
            window.Aceptar = login.accept;
            return login.accept ? 1 : 0;
        });
}

// A job handed over: its number, or the error's text.
struct Outcome
{
    int job = 0;
    std::string error;
};
Outcome submit(const std::string &queue, const std::string &pdf)
{
    try {
        return {submitPdf(queue, pdf, "Prueba", JobOptions{}), {}};
    } catch (const rt::Error &e) {
        return {0, std::to_string(e.number()) + " " + e.description()};
    }
}

// A child process run on a terminal of its own, or with none; its output,
// whether it ended by itself, and whether a password was asked there.
struct ChildRun
{
    std::string output;
    bool ended = false;
    int exitCode = -1;
    bool askedOnTerminal() const { return output.find("Password for") != std::string::npos; }
};

enum class Terminal { Own, None };

// What is typed at each "Password for" on the terminal, in turn, and then
// the end of the input (Ctrl+D: no password); none: the child is ended
// there and then.
using Typed = std::optional<std::vector<std::string>>;

// Runs `body` in a child process: on a pseudo-terminal that is its
// controlling terminal (each "Password for" asked there answered as
// `typed` says), or in a session of its own without any terminal. Waits
// for its end (two minutes at the most: far past any load).
ChildRun runInChild(Terminal terminal, const std::function<int()> &body, const Typed &typed)
{
    int master = -1;
    int pipeEnds[2] = {-1, -1};
    pid_t child = -1;
    if (terminal == Terminal::Own) {
        child = ::forkpty(&master, nullptr, nullptr, nullptr);
    } else {
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return {};
        child = ::fork();
    }
    if (child == 0) {
        if (terminal == Terminal::None) {
            ::setsid();
            const int none = ::open("/dev/null", O_RDONLY);
            ::dup2(none, STDIN_FILENO);
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::dup2(pipeEnds[1], STDERR_FILENO);
        }
        ::_exit(body());
    }
    ChildRun run;
    if (child < 0)
        return run;
    const int from = terminal == Terminal::Own ? master : pipeEnds[0];
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    std::size_t answered = 0, asked = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        pollfd fd{from, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (::poll(&fd, 1, int(left.count())) < 0 && errno != EINTR)
            break;
        char buffer[4096];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0)
            break; // the child's end closed it (a terminal says EIO)
        run.output.append(buffer, std::size_t(n));
        for (std::size_t at = 0; (at = run.output.find("Password for", at)) != std::string::npos; at += 12) {
            if (at < answered)
                continue;
            answered = at + 12;
            if (!typed) {
                ::kill(child, SIGKILL);
                break;
            }
            const std::string line = asked < typed->size() ? (*typed)[asked] + "\n" : std::string("\x04");
            ++asked;
            if (::write(master, line.data(), line.size()) < 0)
                break;
        }
    }
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    } else {
        run.ended = WIFEXITED(status);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A child that ended by itself may still be there a moment after its
    // output closed.
    if (!run.ended && WIFEXITED(status)) {
        run.ended = true;
        run.exitCode = WEXITSTATUS(status);
    }
    ::close(from);
    return run;
}

// `lp -d queue file` (as `user`) run as a user runs it: its output and end.
ChildRun lp(Terminal terminal, const std::string &queue, const std::string &file, const std::string &user,
            const Typed &typed)
{
    const std::string program = testsupport::tool("lp");
    return runInChild(
        terminal,
        [&] {
            std::vector<std::string> words{program, "-U", user, "-d", queue, file};
            std::vector<char *> argv;
            for (std::string &w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            return 127;
        },
        typed);
}

class PrintCredentials : public testsupport::WithPasswordPrintServer<::testing::Test>
{
protected:
    void SetUp() override
    {
        WithPasswordPrintServer::SetUp();
        if (!ready())
            return;
        for (const char *queue : {"Abierta", "Firmada", "Clave", "Ajena"})
            ASSERT_TRUE(server.addQueue(queue)) << queue;
        ASSERT_TRUE(server.setPolicy("Firmada", "authenticated"));
        ASSERT_TRUE(server.setPolicy("Ajena", "another"));
        ASSERT_TRUE(server.setPolicy("Clave", "password"));
        forgetPrintPasswords();
        folder.emplace("print-credentials-");
        pdf = blankPdf(folder->file("blanca.pdf"));
    }
    void TearDown() override
    {
        forgetPrintPasswords();
        folder.reset();
        WithPrintServer::TearDown();
    }

    std::optional<testsupport::ScratchFolder> folder;
    std::string pdf;
    ui::ScopedScriptedDialogs dialogs;
};

// On the workstation's own server, through its socket, the peer's
// credentials (of the user running the test) answer both policies, for
// `lp` and for the program alike; no password is asked.
TEST_F(PrintCredentials, OnTheSocketTheLocalCredentialsAnswerEveryPolicyAsForLp)
{
    for (const char *queue : {"Firmada", "Clave"}) {
        SCOPED_TRACE(queue);
        const ChildRun oracle = lp(Terminal::None, queue, pdf, runningUser(), std::nullopt);
        ASSERT_TRUE(oracle.ended && oracle.exitCode == 0) << "lp did not print: " << oracle.output;
        ASSERT_EQ(server.jobs(queue), 1);
        const Outcome outcome = submit(queue, pdf);
        EXPECT_EQ(outcome.error, "");
        EXPECT_GT(outcome.job, 0);
        EXPECT_EQ(server.jobs(queue), 2);
    }
    EXPECT_TRUE(dialogs->shown().empty());

    // A queue whose jobs only another user may send: lp is refused, and so
    // is the program, saying why.
    const ChildRun refused = lp(Terminal::None, "Ajena", pdf, runningUser(), std::nullopt);
    EXPECT_NE(refused.exitCode, 0) << refused.output;
    EXPECT_EQ(submit("Ajena", pdf).error, "20530 No se pudo imprimir el reporte en Ajena: el servidor de impresión no "
                                          "permite a este usuario imprimir en esa impresora; no se imprimió");
    EXPECT_EQ(server.jobs("Ajena"), 0);
}

// A central server over the network wants a user and password for the
// queue: the program's window asks them, once for the session; a wrong
// one is told as such and asked again; Cancel prints nothing. `lp` on a
// terminal, answered the same, prints or not alike.
TEST_F(PrintCredentials, APasswordIsAskedInTheProgramsWindowAndPrintsAsLpDoes)
{
    const std::string again = "El servidor de impresión no aceptó el usuario y la contraseña. Escríbalos otra vez.";
    struct Case
    {
        const char *name;
        std::vector<Login> logins;
        Typed lpTyped; // what lp is answered on its terminal; none: it has no terminal
        bool prints;
        std::string error;
        std::vector<std::string> notices; // each window's notice
    };
    const std::vector<Case> cases{
        {"answered", {{"cajero", "secreto"}}, std::vector<std::string>{"secreto"}, true, "", {""}},
        {"refused, then answered",
         {{"cajero", "malo"}, {"cajero", "secreto"}},
         std::vector<std::string>{"malo", "secreto"},
         true,
         "",
         {"", again}},
        {"refused, then cancelled",
         {{"cajero", "malo"}, Cancel},
         std::vector<std::string>{"malo"},
         false,
         "20530 No se pudo imprimir el reporte en Clave: el servidor de impresión no aceptó el usuario y la "
         "contraseña; no se imprimió",
         {"", again}},
        {"cancelled",
         {Cancel},
         std::nullopt,
         false,
         "20530 No se pudo imprimir el reporte en Clave: no se dio la contraseña que pide el servidor de impresión; no "
         "se imprimió",
         {""}},
    };
    const ServerNamed central(server.tcpAddress());
    int jobs = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        forgetPrintPasswords();
        const ChildRun oracle = lp(c.lpTyped ? Terminal::Own : Terminal::None, "Clave", pdf, "cajero", c.lpTyped);
        ASSERT_TRUE(oracle.ended) << oracle.output;
        EXPECT_EQ(oracle.exitCode == 0, c.prints) << "lp: " << oracle.output;
        jobs += c.prints;
        ASSERT_EQ(server.jobs("Clave"), jobs);

        std::vector<WindowShown> shown;
        answerWindows(*dialogs, c.logins, shown);
        const Outcome outcome = submit("Clave", pdf);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.job > 0, c.prints);
        jobs += c.prints;
        EXPECT_EQ(server.jobs("Clave"), jobs);
        ASSERT_EQ(shown.size(), c.notices.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].server, server.tcpAddress());
            EXPECT_EQ(shown[i].user, i == 0 ? cupsUser() : "cajero");
            EXPECT_EQ(shown[i].notice, c.notices[i]);
        }
        EXPECT_TRUE(dialogs->allAnswersUsed());
        if (!c.prints)
            continue;
        // Once accepted, the session prints again without asking.
        const std::size_t before = dialogs->shown().size();
        const Outcome second = submit("Clave", pdf);
        EXPECT_EQ(second.error, "");
        EXPECT_EQ(server.jobs("Clave"), ++jobs);
        EXPECT_EQ(dialogs->shown().size(), before);
    }
}

// Answers at random (seed 138): the right password, a wrong one, or
// Cancel, in turns, against a model: the job prints exactly when the right
// one comes before any Cancel, a window for each answer up to there, each
// after a wrong one saying so; a Cancel after a wrong one is told as a
// refused password.
TEST_F(PrintCredentials, RandomAnswersInTheWindowPrintAsTheModelSays)
{
    const std::string again = "El servidor de impresión no aceptó el usuario y la contraseña. Escríbalos otra vez.";
    const ServerNamed central(server.tcpAddress());
    std::mt19937 random(138);
    int jobs = 0;
    for (int round = 0; round < 12; ++round) {
        forgetPrintPasswords();
        std::vector<Login> logins;
        std::string said;
        for (int i = 0; i < 4; ++i) {
            const int kind = std::uniform_int_distribution<int>(0, 2)(random);
            logins.push_back(kind == 0   ? Login{"cajero", "secreto"}
                             : kind == 1 ? Login{"cajero", "mal" + std::to_string(i)}
                                         : Cancel);
            said += kind == 0 ? "right " : kind == 1 ? "wrong " : "cancel ";
        }
        // The model.
        std::size_t windows = 0;
        bool prints = false, refusedBefore = false;
        for (const Login &login : logins) {
            ++windows;
            if (!login.accept)
                break;
            if (login.password == "secreto") {
                prints = true;
                break;
            }
            refusedBefore = true;
        }
        if (!prints && windows == logins.size() && logins.back().accept)
            logins.push_back(Cancel), ++windows, said += "cancel ";
        SCOPED_TRACE("round " + std::to_string(round) + ": " + said);
        std::vector<WindowShown> shown;
        answerWindows(*dialogs, logins, shown);
        const Outcome outcome = submit("Clave", pdf);
        jobs += prints;
        EXPECT_EQ(outcome.job > 0, prints) << outcome.error;
        if (!prints) {
            EXPECT_EQ(outcome.error, refusedBefore ? "20530 No se pudo imprimir el reporte en Clave: el servidor de "
                                                     "impresión no aceptó el usuario y la contraseña; no se imprimió"
                                                   : "20530 No se pudo imprimir el reporte en Clave: no se dio la "
                                                     "contraseña que pide el servidor de impresión; no se imprimió");
        }
        EXPECT_EQ(server.jobs("Clave"), jobs);
        ASSERT_EQ(shown.size(), windows);
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].notice, i > 0 && logins[i - 1].accept ? again : "") << "window " << i;
        // Answers the model did not reach are left over.
        dialogs->forgetForm("frmClaveImpresion");
    }
}

// Instances with options at random (seed 1381): copies, sides and pages per
// sheet; the job the program sends carries each as lp's job on the same
// instance does, as the server keeps them.
TEST_F(PrintCredentials, RandomInstancesPrintWithTheirOptionsAsLpDoes)
{
    std::mt19937 random(1381);
    const char *sides[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
    const char *numberUp[] = {"1", "2", "4"};
    for (int round = 0; round < 8; ++round) {
        const std::string instance = "Abierta/i" + std::to_string(round);
        const std::string copies = std::to_string(std::uniform_int_distribution<int>(1, 4)(random));
        const std::string side = sides[std::uniform_int_distribution<int>(0, 2)(random)];
        const std::string up = numberUp[std::uniform_int_distribution<int>(0, 2)(random)];
        SCOPED_TRACE("round " + std::to_string(round) + ": " + instance + " copies=" + copies + " sides=" + side +
                     " number-up=" + up);
        ASSERT_TRUE(server.run(
            {"lpoptions", "-p", instance, "-o", "copies=" + copies, "-o", "sides=" + side, "-o", "number-up=" + up}));
        const std::optional<std::string> said = server.run({"lp", "-d", instance, pdf});
        ASSERT_TRUE(said) << "lp did not print";
        const std::size_t dash = said->find("Abierta-");
        ASSERT_NE(dash, std::string::npos) << *said;
        const int lpJob = std::atoi(said->c_str() + dash + 8);
        const Outcome outcome = submit(instance, pdf);
        ASSERT_EQ(outcome.error, "");
        for (const char *attribute : {"copies", "sides", "number-up"})
            EXPECT_EQ(server.jobAttribute(outcome.job, attribute), server.jobAttribute(lpJob, attribute)) << attribute;
    }
    EXPECT_TRUE(server.waitPrinted("Abierta")) << server.error();
}

// The stock "authenticated" policy over the network asks for the password
// too (the peer's credentials are the socket's alone).
TEST_F(PrintCredentials, TheAuthenticatedPolicyOverTheNetworkAsksThePasswordOnce)
{
    const ServerNamed central(server.tcpAddress());
    const ChildRun oracle = lp(Terminal::Own, "Firmada", pdf, "cajero", std::vector<std::string>{"secreto"});
    ASSERT_TRUE(oracle.ended && oracle.exitCode == 0) << "lp: " << oracle.output;
    std::vector<WindowShown> shown;
    answerWindows(*dialogs, {{"cajero", "secreto"}}, shown);
    const Outcome outcome = submit("Firmada", pdf);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(server.jobs("Firmada"), 2);
    EXPECT_EQ(shown.size(), 1u);
}

// The program on a terminal, and with none: the password comes from the
// window, nothing is asked on the terminal, and the print ends. `lp` on the
// same terminal asks there, which the test would see.
TEST_F(PrintCredentials, NothingIsAskedOnATerminalWithOrWithoutOne)
{
    const ServerNamed central(server.tcpAddress());
    const ChildRun asks = lp(Terminal::Own, "Clave", pdf, "cajero", std::nullopt);
    EXPECT_TRUE(asks.askedOnTerminal()) << "lp asked nothing on its terminal: " << asks.output;
    for (const Terminal terminal : {Terminal::Own, Terminal::None}) {
        for (const bool answered : {true, false}) {
            SCOPED_TRACE(std::string(terminal == Terminal::Own ? "on a terminal" : "without a terminal") +
                         (answered ? ", answered" : ", cancelled"));
            const ChildRun program = runInChild(
                terminal,
                [&] {
                    forgetPrintPasswords();
                    std::vector<WindowShown> shown;
                    answerWindows(*dialogs, {answered ? Login{"cajero", "secreto"} : Cancel}, shown);
                    const Outcome outcome = submit("Clave", pdf);
                    std::printf("[%s]\n", outcome.error.empty() ? "impreso" : outcome.error.c_str());
                    std::fflush(stdout);
                    return outcome.error.empty() && shown.size() == 1 ? 0 : 1;
                },
                std::nullopt);
            EXPECT_FALSE(program.askedOnTerminal()) << program.output;
            EXPECT_TRUE(program.ended) << program.output;
            if (answered) {
                EXPECT_EQ(program.exitCode, 0) << program.output;
            } else {
                EXPECT_NE(program.output.find("no se dio la contraseña"), std::string::npos) << program.output;
            }
        }
    }
}

// An instance ("Abierta/dos", made by lpoptions with copies=2) is listed as
// the desktop's print dialogs list it and prints with its options, as
// `lp -d Abierta/dos` does; its queue alone keeps its own.
TEST_F(PrintCredentials, AnInstancePrintsWithItsOptionsAsLpDoes)
{
    ASSERT_TRUE(server.run({"lpoptions", "-p", "Abierta/dos", "-o", "copies=2"})) << "lpoptions failed";
    // Made the default, the instance itself is marked, as lpstat -d says.
    ASSERT_TRUE(server.run({"lpoptions", "-d", "Abierta/dos"})) << "lpoptions -d failed";
    const std::optional<std::string> lpDefault = server.run({"lpstat", "-d"});
    ASSERT_TRUE(lpDefault);
    EXPECT_NE(lpDefault->find("Abierta/dos"), std::string::npos) << *lpDefault;
    std::vector<std::string> listed, defaults;
    for (const PrintQueue &q : printQueues()) {
        listed.push_back(q.name);
        if (q.isDefault)
            defaults.push_back(q.name);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Abierta", "Abierta/dos", "Ajena", "Clave", "Firmada"}));
    EXPECT_EQ(defaults, std::vector<std::string>{"Abierta/dos"});

    const std::optional<std::string> said = server.run({"lp", "-d", "Abierta/dos", pdf});
    ASSERT_TRUE(said) << "lp did not print on the instance";
    const std::size_t dash = said->find("Abierta-");
    ASSERT_NE(dash, std::string::npos) << *said;
    const int lpJob = std::atoi(said->c_str() + dash + 8);
    const std::string lpCopies = server.jobAttribute(lpJob, "copies");
    EXPECT_EQ(lpCopies, "2");

    for (const auto &[name, copies] : {std::pair<std::string, std::string>{"Abierta/dos", lpCopies},
                                       std::pair<std::string, std::string>{"abierta/DOS", lpCopies},
                                       std::pair<std::string, std::string>{"Abierta", ""}}) {
        SCOPED_TRACE(name);
        const Outcome outcome = submit(name, pdf);
        ASSERT_EQ(outcome.error, "");
        const std::string given = server.jobAttribute(outcome.job, "copies");
        EXPECT_EQ(given.empty() ? "1" : given, copies.empty() ? "1" : copies);
    }
    EXPECT_TRUE(server.waitPrinted("Abierta")) << server.error();
}

// A password the server refused is forgotten: after a wrong one and
// Cancel, the next job asks again in a window that says nothing of a
// refusal, and nothing is sent for it before (a password kept would have
// gone first, been refused, and the window would say so).
TEST_F(PrintCredentials, ARefusedPasswordIsNeverSentAgain)
{
    const ServerNamed central(server.tcpAddress());
    std::vector<WindowShown> first;
    answerWindows(*dialogs, {{"cajero", "malo"}, Cancel}, first);
    EXPECT_EQ(submit("Clave", pdf).error, "20530 No se pudo imprimir el reporte en Clave: el servidor de impresión "
                                          "no aceptó el usuario y la contraseña; no se imprimió");
    EXPECT_EQ(first.size(), 2u);
    std::vector<WindowShown> second;
    answerWindows(*dialogs, {{"cajero", "secreto"}}, second);
    const Outcome outcome = submit("Clave", pdf);
    EXPECT_EQ(outcome.error, "");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].notice, "");
    EXPECT_EQ(server.jobs("Clave"), 1);
    EXPECT_EQ(server.jobAttribute(outcome.job, "job-originating-user-name"), "cajero");
}

// A class of two printers under a <Location> of its own that wants a user
// and password: the program meets it as `lp -d` does, at the class's own
// address, on the socket and over the network: refused where lp is refused
// (no password given), asked where lp asks, printing as the user who gave
// the password where lp prints.
class ClassCredentials : public PrintCredentials
{
protected:
    void SetUp() override
    {
        server.configure("<Location /classes/oficinas>\n  AuthType Basic\n  Require valid-user\n  Order allow,deny\n"
                         "  Allow all\n</Location>\n");
        PrintCredentials::SetUp();
        if (!ready() || HasFatalFailure())
            return;
        ASSERT_TRUE(server.addQueue("Uno") && server.addQueue("Dos"));
        ASSERT_TRUE(server.addClass("oficinas", {"Uno", "Dos"})) << "the class was not made";
    }
};

TEST_F(ClassCredentials, AClassUnderItsOwnLocationIsMetAsLpMeetsIt)
{
    int jobs = 0;
    for (const bool overTcp : {false, true}) {
        SCOPED_TRACE(overTcp ? "over the network" : "on the socket");
        std::optional<ServerNamed> central;
        if (overTcp)
            central.emplace(server.tcpAddress());
        // No password given: lp without a terminal, the program's window cancelled.
        const ChildRun oracle = lp(Terminal::None, "oficinas", pdf, runningUser(), std::nullopt);
        ASSERT_TRUE(oracle.ended) << oracle.output;
        const bool lpPrints = oracle.exitCode == 0;
        jobs += lpPrints;
        ASSERT_EQ(server.jobs("oficinas"), jobs) << oracle.output;
        std::vector<WindowShown> shown;
        answerWindows(*dialogs, {Cancel}, shown);
        const Outcome outcome = submit("oficinas", pdf);
        EXPECT_EQ(outcome.job > 0, lpPrints) << "lp: " << oracle.output << "; the program: " << outcome.error;
        jobs += outcome.job > 0;
        EXPECT_EQ(server.jobs("oficinas"), jobs);
        if (!lpPrints) {
            EXPECT_EQ(shown.size(), 1u);
            EXPECT_EQ(outcome.error, "20530 No se pudo imprimir el reporte en oficinas: no se dio la contraseña que "
                                     "pide el servidor de impresión; no se imprimió");
        }
        dialogs->forgetForm("frmClaveImpresion");
        if (!overTcp)
            continue;
        // The password given: both print, the program's job as that user.
        const ChildRun answered =
            lp(Terminal::Own, "oficinas", pdf, "cajero", std::vector<std::string>{"secreto", "secreto"});
        ASSERT_TRUE(answered.ended && answered.exitCode == 0) << "lp: " << answered.output;
        EXPECT_TRUE(answered.askedOnTerminal()) << answered.output;
        std::vector<WindowShown> asked;
        answerWindows(*dialogs, {{"cajero", "secreto"}}, asked);
        const Outcome printed = submit("oficinas", pdf);
        EXPECT_EQ(printed.error, "");
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(server.jobAttribute(printed.job, "job-originating-user-name"), "cajero");
        jobs += 2;
        EXPECT_EQ(server.jobs("oficinas"), jobs);
    }
}

// Every kind of destination over the network, each with the password given
// and with Cancel, in an order shuffled from seed 147 (what one round leaves
// on the server, the next meets): a queue, an instance of it, an open class,
// the class under its own <Location>, an instance of that class, and a
// queue under the "password" policy. The program prints exactly where
// `lp -d` on the same destination, answered alike on its terminal (or left
// without one), prints, and asks exactly where lp asks.
TEST_F(ClassCredentials, EveryDestinationPrintsAndAsksWhereLpDoes)
{
    ASSERT_TRUE(server.addClass("libre", {"Uno", "Dos"}));
    ASSERT_TRUE(server.run({"lpoptions", "-p", "Uno/dos", "-o", "copies=2"}));
    ASSERT_TRUE(server.run({"lpoptions", "-p", "oficinas/dos", "-o", "copies=2"}));
    const ServerNamed central(server.tcpAddress());
    const char *destinations[] = {"Uno", "Uno/dos", "libre", "oficinas", "oficinas/dos", "Clave"};
    std::vector<std::pair<std::string, bool>> rounds;
    for (const char *destination : destinations)
        for (const bool gives : {true, false})
            rounds.emplace_back(destination, gives);
    std::mt19937 random(147);
    std::shuffle(rounds.begin(), rounds.end(), random);
    std::map<std::string, int> jobs;
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        const auto &[destination, gives] = rounds[round];
        const std::string queue = destination.substr(0, destination.find('/'));
        SCOPED_TRACE("round " + std::to_string(round) + ": " + destination + (gives ? ", password given" : ", Cancel"));
        forgetPrintPasswords();
        const ChildRun oracle =
            gives ? lp(Terminal::Own, destination, pdf, "cajero", std::vector<std::string>{"secreto", "secreto"})
                  : lp(Terminal::None, destination, pdf, runningUser(), std::nullopt);
        ASSERT_TRUE(oracle.ended) << oracle.output;
        const bool lpPrints = oracle.exitCode == 0;
        jobs[queue] += lpPrints;
        ASSERT_EQ(server.jobs(queue), jobs[queue]) << oracle.output;
        std::vector<WindowShown> shown;
        answerWindows(*dialogs, {gives ? Login{"cajero", "secreto"} : Cancel}, shown);
        const Outcome outcome = submit(destination, pdf);
        EXPECT_EQ(outcome.job > 0, lpPrints) << "lp: " << oracle.output << "; the program: " << outcome.error;
        // Asked exactly where lp was asked on its terminal.
        EXPECT_EQ(shown.size(), std::size_t(gives ? oracle.askedOnTerminal() : !lpPrints));
        jobs[queue] += outcome.job > 0;
        EXPECT_EQ(server.jobs(queue), jobs[queue]);
        dialogs->forgetForm("frmClaveImpresion");
    }
}

// A server that gives its list of printers only for a user and password:
// Cancel in the window is told as that, once (the window does not come
// back), never as a workstation without printers, and nothing is printed;
// the password given, the list comes and a job prints without asking
// again.
class ListCredentials : public PrintCredentials
{
protected:
    void SetUp() override
    {
        server.protectList();
        PrintCredentials::SetUp();
    }
};

TEST_F(ListCredentials, ACancelledPasswordForTheListIsToldOnceAndPrintsNothing)
{
    const ServerNamed central(server.tcpAddress());
    const std::string cancelled = "20530 No se pudo saber qué impresoras hay: el servidor de impresión pide usuario y "
                                  "contraseña para dar la lista de sus impresoras y no se dieron; no se imprimió nada";
    {
        std::vector<WindowShown> shown;
        answerWindows(*dialogs, {Cancel}, shown);
        std::string error;
        try {
            const std::vector<PrintQueue> queues = printQueues();
            error = "listed " + std::to_string(queues.size()) + " queues";
        } catch (const rt::Error &e) {
            error = std::to_string(e.number()) + " " + e.description();
        }
        EXPECT_EQ(error, cancelled);
        EXPECT_EQ(shown.size(), 1u);
    }
    {
        std::vector<WindowShown> shown;
        answerWindows(*dialogs, {Cancel}, shown);
        EXPECT_EQ(submit("Abierta", pdf).error, cancelled);
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(server.jobs("Abierta"), 0);
    }
    std::vector<WindowShown> shown;
    answerWindows(*dialogs, {{"cajero", "secreto"}}, shown);
    std::vector<std::string> names;
    for (const PrintQueue &q : printQueues())
        names.push_back(q.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Abierta"), names.end());
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(submit("Abierta", pdf).error, "");
    EXPECT_EQ(server.jobs("Abierta"), 1);
    EXPECT_EQ(shown.size(), 1u);
}

// A printer the print library finds on the network without a queue (a
// temporary destination, a driverless printer announced by DNS-SD): the
// library makes its queue, as for `lp -d`, and the job prints there.
TEST_F(PrintCredentials, ATemporaryDestinationGetsItsQueueAsForLp)
{
    if (!std::filesystem::exists("/run/avahi-daemon/socket"))
        GTEST_SKIP() << "no DNS-SD service runs on this machine (avahi-daemon): the print library finds no printer on "
                        "the network without a queue, so there is no temporary destination to print on";
    const std::string program = testsupport::tool("ippeveprinter");
    if (program.empty())
        GTEST_SKIP() << "ippeveprinter is not installed (Debian: cups-ipp-utils): no driverless printer to announce";
    const std::string name = "Temporal" + std::to_string(::getpid());
    const int port = testsupport::freePort();
    ASSERT_GT(port, 0);
    const pid_t printer = ::fork();
    if (printer == 0) {
        const int none = ::open("/dev/null", O_RDWR);
        ::dup2(none, STDOUT_FILENO);
        ::dup2(none, STDERR_FILENO);
        std::vector<std::string> words{program, "-p", std::to_string(port), "-f", "application/pdf",
                                       "-k",    "-d", folder->path(),       name};
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ASSERT_GT(printer, 0);
    struct Ended
    {
        pid_t pid;
        ~Ended()
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    } ended{printer};
    bool listed = false;
    for (int tries = 0; tries < 240 && !listed; ++tries) {
        for (const PrintQueue &q : printQueues())
            listed = listed || q.name == name;
        if (!listed)
            ::usleep(250000);
    }
    if (!listed)
        GTEST_SKIP() << "the print library did not find the printer announced on the network (DNS-SD) within a minute";
    const Outcome outcome = submit(name, pdf);
    EXPECT_EQ(outcome.error, "");
    EXPECT_GT(outcome.job, 0);
    // The queue the library made is one the server lists now, as lp finds it.
    EXPECT_TRUE(server.run({"lpstat", "-p", name})) << "no queue was made for " << name;
    const ChildRun oracle = lp(Terminal::None, name, pdf, runningUser(), std::nullopt);
    EXPECT_EQ(oracle.exitCode, 0) << oracle.output;
}

// A server that takes requests of 64 KiB at the most: a larger job is told
// as such, where `lp` refuses it too; a smaller one prints.
class PrintSizeLimit : public testsupport::WithPrintServer<::testing::Test>
{
protected:
    void SetUp() override
    {
        server.limitRequests(65536);
        WithPrintServer::SetUp();
    }
};

TEST_F(PrintSizeLimit, AJobLargerThanTheServerTakesIsToldSo)
{
    if (!ready())
        return;
    ASSERT_TRUE(server.addQueue("Laser"));
    const testsupport::ScratchFolder folder("print-size-");
    const std::string large = blankPdf(folder.file("grande.pdf"), 200000);
    const std::string small = blankPdf(folder.file("chica.pdf"));
    const ChildRun oracle = lp(Terminal::None, "Laser", large, runningUser(), std::nullopt);
    // lp sends the document in pieces: it says "Request Entity Too Large",
    // or, when the server closed before it read that, "Broken pipe" or even
    // "Success" (the write's errno): its words race, its refusal does not.
    EXPECT_NE(oracle.exitCode, 0) << oracle.output;
    // lp's job was made before its document was refused.
    const int before = server.jobs("Laser");
    const Outcome outcome = submit("Laser", large);
    EXPECT_EQ(outcome.error, "20530 No se pudo imprimir el reporte en Laser: el trabajo es más grande de lo que acepta "
                             "el servidor de impresión; no se imprimió");
    EXPECT_EQ(server.jobs("Laser"), before);
    const Outcome fits = submit("Laser", small);
    EXPECT_EQ(fits.error, "");
    EXPECT_EQ(server.jobs("Laser"), before + 1);
}

} // namespace
} // namespace report
