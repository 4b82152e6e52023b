// A job goes to the queue of the name given and to no other place of the
// print server: a name that is no queue is refused, whatever characters it
// holds ("/", "?", "#", "%", dots), lands on no other queue, and its request
// is sent to that one queue's address, the name never read as more of the
// address (a folder, a query, a fragment, a step up). Names made at random
// from a fixed seed around the names of the queues there are; the oracles
// are the server's own count of the jobs each queue took and its log of the
// addresses the requests came to.
//
// A queue named in another letter case, non-ASCII letters and the German
// sharp s included, is found and takes the job, and a name that is another
// one takes none: random case variants from a fixed seed, the server's count
// of jobs per queue the oracle. A server stopped where it stands (SIGSTOP)
// is told as not answering, with the notice and its "Cancelar" meanwhile,
// and gets no job to print once it runs again.
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_system.h"
#include "scratch_folder.h"

#include "notice_operator.h"
#include "print_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace report {
namespace {

// The addresses of the print requests the server answered, in order.
std::vector<std::string> printRequests(const std::string &log)
{
    std::vector<std::string> paths;
    std::stringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t post = line.find("\"POST "), end = line.find(" HTTP/", post);
        if (post != std::string::npos && end != std::string::npos && line.find(" Print-Job ") != std::string::npos)
            paths.push_back(line.substr(post + 6, end - post - 6));
    }
    return paths;
}

using PrintSystem = testsupport::WithPrintServer<::testing::Test>;

TEST_F(PrintSystem, AJobGoesToTheQueueNamedAndANameThatIsNoQueueIsRefused)
{
    const std::vector<std::string> queues{"Laser", "HP.Laser-2", "admin"};
    for (const std::string &q : queues)
        ASSERT_TRUE(server.addQueue(q)) << q;
    const testsupport::ScratchFolder scratch("print-system-");
    const std::string pdf = testsupport::blankPdf(scratch.path() + "/blanca.pdf");

    // Names that hold a queue's name and more, each part of an address.
    std::vector<std::string> names{"Laser?x=1",
                                   "Laser#x",
                                   "x/../Laser",
                                   "Laser/",
                                   "../printers/Laser",
                                   "x/../../printers/Laser",
                                   "x/../../admin",
                                   "Laser%3F",
                                   "HP.Laser-2/..",
                                   "Laser?",
                                   "%4Caser"};
    std::mt19937 random(20530);
    const std::string pieces[] = {"/", "?", "#", "%", "%2F", ".", "..", "&", "=", ";", "+", "@", ":", "x"};
    for (int i = 0; i < 30; ++i) {
        std::string name = queues[random() % queues.size()];
        for (int n = 1 + int(random() % 3); n > 0; --n) {
            const std::string &piece = pieces[random() % std::size(pieces)];
            name = random() % 2 ? piece + name : name + piece;
        }
        names.push_back(name);
    }
    for (const std::string &name : names) {
        SCOPED_TRACE("the name \"" + name + "\"");
        bool isQueue = false;
        for (const std::string &q : queues)
            isQueue = isQueue || q == name;
        if (isQueue)
            continue;
        const std::size_t before = printRequests(server.requestLog()).size();
        try {
            const int job = submitPdf(name, pdf, "Prueba", JobOptions{});
            ADD_FAILURE() << "taken as job " << job;
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), errnum::PrintFailed) << e.description();
        }
        // One request, to one queue's address: nothing after "/printers/" starts a folder, query or fragment.
        // The server logs a request once it has answered it: its line may come a moment after the answer.
        std::vector<std::string> paths = printRequests(server.requestLog());
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
             paths.size() <= before && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            paths = printRequests(server.requestLog());
        }
        ASSERT_EQ(paths.size(), before + 1) << "the request did not reach a queue's address";
        const std::string &path = paths.back();
        EXPECT_EQ(path.rfind("/printers/", 0), 0u) << path;
        EXPECT_EQ(path.find_first_of("/?#", 10), std::string::npos) << path;
    }

    for (const std::string &q : queues)
        EXPECT_EQ(server.jobs(q), 0) << "a job on " << q;

    // The queues' own names, dot and dash included, still print.
    for (const std::string &q : queues) {
        SCOPED_TRACE(q);
        EXPECT_GT(submitPdf(q, pdf, "Prueba", JobOptions{}), 0);
        EXPECT_EQ(server.jobs(q), 1);
    }
}

// Each letter of the name in either case, at random; "ß" also as "SS", "ss"
// or "ẞ", and "ñ" also decomposed (n and the combining tilde). Letters from
// a table of the test's own, apart from the program's folding.
std::string caseVariant(const std::string &name, std::mt19937 &random)
{
    static const std::vector<std::pair<std::string, std::vector<std::string>>> letters{
        {"ß", {"ß", "SS", "ss", "Ss", "ẞ"}},
        {"ñ", {"ñ", "Ñ", "n\u0303", "N\u0303"}},
        {"Ñ", {"ñ", "Ñ"}},
        {"ü", {"ü", "Ü"}},
        {"é", {"é", "É"}},
        {"ø", {"ø", "Ø"}}};
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        bool done = false;
        for (const auto &[letter, forms] : letters)
            if (name.compare(i, letter.size(), letter) == 0) {
                out += forms[random() % forms.size()];
                i += letter.size();
                done = true;
                break;
            }
        if (done)
            continue;
        const char c = name[i++];
        out += char(random() % 2 ? std::toupper(static_cast<unsigned char>(c))
                                 : std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

TEST_F(PrintSystem, AQueueNamedInAnyLetterCaseTakesTheJobAndAnotherNameNone)
{
    const std::vector<std::string> queues{"h7ñ", "Straße", "Müller-Büro", "café_ø"};
    for (const std::string &q : queues)
        ASSERT_TRUE(server.addQueue(q)) << q;
    const testsupport::ScratchFolder scratch("print-system-");
    const std::string pdf = testsupport::blankPdf(scratch.path() + "/blanca.pdf");
    std::map<std::string, int> expected;
    std::mt19937 random(117);
    for (int round = 0; round < 24; ++round) {
        const std::string &queue = round == 0 ? queues[0] : queues[random() % queues.size()];
        const std::string name = round == 0 ? "H7Ñ" : caseVariant(queue, random);
        SCOPED_TRACE("\"" + name + "\" for the queue \"" + queue + "\"");
        EXPECT_GT(submitPdf(name, pdf, "Prueba", JobOptions{}), 0);
        EXPECT_EQ(server.jobs(queue), ++expected[queue]);
    }
    for (const std::string &q : queues)
        EXPECT_EQ(server.jobs(q), expected[q]) << q;
    // Another letter, or a letter more, is another name: refused, no job anywhere.
    for (const std::string name : {"h7n", "h7ñx", "Strase", "Müller-Buro", "cafe_ø"}) {
        SCOPED_TRACE(name);
        try {
            submitPdf(name, pdf, "Prueba", JobOptions{});
            ADD_FAILURE() << "taken";
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), errnum::PrintFailed) << e.description();
        }
    }
    for (const std::string &q : queues)
        EXPECT_EQ(server.jobs(q), expected[q]) << q;

    // Two queues that differ only in letter case: their own names print on
    // each, a third form of the name on neither.
    ASSERT_TRUE(server.addQueue("añb") && server.addQueue("aÑb"));
    EXPECT_GT(submitPdf("añb", pdf, "Prueba", JobOptions{}), 0);
    EXPECT_GT(submitPdf("aÑb", pdf, "Prueba", JobOptions{}), 0);
    try {
        submitPdf("AÑB", pdf, "Prueba", JobOptions{});
        ADD_FAILURE() << "taken";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::PrintFailed) << e.description();
        EXPECT_NE(e.description().find("varias impresoras"), std::string::npos) << e.description();
    }
    EXPECT_EQ(server.jobs("añb"), 1);
    EXPECT_EQ(server.jobs("aÑb"), 1);
}

TEST_F(PrintSystem, AServerThatDoesNotAnswerIsToldAsSuchWithTheNoticeMeanwhileAndGetsNoJob)
{
    ASSERT_TRUE(server.addQueue("Laser") && server.setDefault("Laser"));
    const testsupport::ScratchFolder scratch("print-system-");
    const std::string pdf = testsupport::blankPdf(scratch.path() + "/blanca.pdf");
    ASSERT_TRUE(server.freeze());
    struct Caso
    {
        const char *nombre;
        bool cancels;         // the operator presses "Cancelar"
        bool queues;          // the list of queues, else a job
        const char *expected; // the start of the error's text
    };
    const Caso casos[] = {
        {"the queues, the operator stops waiting", true, true,
         "El servidor de impresión no respondía y se dejó de esperarlo: no se pudo saber qué impresoras hay"},
        {"a job, the operator stops waiting", true, false,
         "El servidor de impresión no respondía y se dejó de esperarlo: no se imprimió el reporte en Laser"},
        {"the queues, silent past the limit", false, true,
         "El servidor de impresión no responde: no se pudo saber qué impresoras hay"},
        {"a job, silent past the limit", false, false,
         "El servidor de impresión no responde: no se imprimió el reporte en Laser"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Waiting without the operator ends at the limit; with the operator,
        // a limit the test never reaches.
        const PrintServerWait before =
            setPrintServerWait({std::chrono::milliseconds(0),
                                c.cancels ? std::chrono::milliseconds(60000) : std::chrono::milliseconds(1500)});
        testsupport::ScopedNoticeOperator operador;
        operador->cancels = c.cancels;
        try {
            if (c.queues)
                printQueues();
            else
                submitPdf("Laser", pdf, "Prueba", JobOptions{});
            ADD_FAILURE() << "an answer";
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), errnum::PrintServerSilent);
            EXPECT_EQ(e.description().rfind(c.expected, 0), 0u) << e.description();
        }
        setPrintServerWait(before);
        // The notice came up with its way out, and went.
        EXPECT_EQ(operador->opened(), 1);
        EXPECT_EQ(operador->closed(), 1);
        ASSERT_FALSE(operador->calls().empty());
        EXPECT_EQ(operador->calls().front().what, "CartelInicio");
        EXPECT_EQ(operador->calls().front().args, (std::vector<std::string>{"Impresión", "True"}));
        EXPECT_FALSE(operador->isOpen());
    }
    ASSERT_TRUE(server.thaw());
    // Running again, the server had no job to print from the waits above:
    // the next job is its first.
    EXPECT_GT(submitPdf("Laser", pdf, "Prueba", JobOptions{}), 0);
    ASSERT_TRUE(server.waitPrinted("Laser")) << server.error();
    EXPECT_EQ(server.jobs("Laser"), 1);
    std::vector<std::string> jobs = printRequests(server.requestLog());
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
         jobs.empty() && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        jobs = printRequests(server.requestLog());
    }
    EXPECT_EQ(jobs.size(), 1u);
}

} // namespace
} // namespace report
