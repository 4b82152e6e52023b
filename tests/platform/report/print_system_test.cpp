// A job goes to the queue of the name given and to no other place of the
// print server: a name that is no queue is refused, whatever characters it
// holds ("/", "?", "#", "%", dots), lands on no other queue, and its request
// is sent to that one queue's address, the name never read as more of the
// address (a folder, a query, a fragment, a step up). Names made at random
// from a fixed seed around the names of the queues there are; the oracles
// are the server's own count of the jobs each queue took and its log of the
// addresses the requests came to.
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_system.h"

#include "print_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// A one-page PDF of nothing: the print system takes a job before it reads it.
std::string blankPdf(const std::string &folder)
{
    const std::string path = folder + "/blanca.pdf";
    std::ofstream(path) << "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
                           "trailer<</Root 1 0 R>>\n%%EOF\n";
    return path;
}

TEST_F(PrintSystem, AJobGoesToTheQueueNamedAndANameThatIsNoQueueIsRefused)
{
    const std::vector<std::string> queues{"Laser", "HP.Laser-2", "admin"};
    for (const std::string &q : queues)
        ASSERT_TRUE(server.addQueue(q)) << q;
    const std::string folder = testing::TempDir();
    const std::string pdf = blankPdf(folder);

    // Names that hold a queue's name and more, each part of an address.
    std::vector<std::string> names{"Laser?x=1", "Laser#x", "x/../Laser", "Laser/", "../printers/Laser",
                                   "x/../../printers/Laser", "x/../../admin", "Laser%3F", "HP.Laser-2/..",
                                   "Laser?", "%4Caser"};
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

} // namespace
} // namespace report
