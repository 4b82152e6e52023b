// What a job comes to when the print server took it and its answer did not
// come as it should: the private print server takes every job (it prints
// it), and a relay before it cuts the answer short or sends it slowly. The
// job's number is the server's word that it took the job: once all of it
// came, the job counts, however the answer ends; before it, whether the job
// prints is not known, and the error says so. A server still sending its
// answer, however slowly, is waited for, with the notice's "Cancelar" as the
// operator's way out. The oracle of the random cuts is the answer's own
// bytes: the end of its encoded "job-id" attribute, found by the relay.
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_system.h"

#include "notice_operator.h"
#include "print_relay.h"
#include "print_server.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>

namespace report {
namespace {

using testsupport::AnswerDelivery;

class PrintOutcome : public testsupport::WithPrintServer<::testing::Test>
{
protected:
    void SetUp() override
    {
        WithPrintServer::SetUp();
        if (!ready())
            return;
        ASSERT_TRUE(server.addQueue("Laser"));
        relay = std::make_unique<testsupport::PrintRelay>(server.socket());
        ASSERT_TRUE(relay->start()) << relay->error();
        // The cuts end each job, not a silence: however slowly a loaded
        // machine lets the server answer, the program waits for it.
        before = setPrintServerWait({std::chrono::seconds(1), std::chrono::minutes(10)});
        folder.emplace("print-outcome-");
        pdf = testsupport::blankPdf(folder->file("blanca.pdf"));
    }
    void TearDown() override
    {
        if (before)
            setPrintServerWait(*before);
        relay.reset();
        folder.reset();
        WithPrintServer::TearDown();
    }

    // The job's number the answer carries, read from its bytes.
    static int jobNumberIn(const std::string &answer)
    {
        const std::size_t end = testsupport::jobIdEnd(answer);
        int number = 0;
        for (std::size_t i = end - 4; i < end; ++i)
            number = number << 8 | static_cast<unsigned char>(answer[i]);
        return number;
    }

    // The job handed over: its number, or the error it ended in.
    struct Outcome
    {
        int job = 0;
        std::optional<rt::Error> error;
    };
    Outcome submit()
    {
        try {
            return {submitPdf("Laser", pdf, "Prueba", JobOptions{}), std::nullopt};
        } catch (const rt::Error &e) {
            return {0, e};
        }
    }

    // What the outcome was, for a message.
    static std::string told(const Outcome &outcome)
    {
        return outcome.error ? "the program said: " + outcome.error->description()
                             : "the program counted job " + std::to_string(outcome.job);
    }

    std::unique_ptr<testsupport::PrintRelay> relay;
    std::optional<testsupport::ScratchFolder> folder;
    std::optional<PrintServerWait> before;
    std::string pdf;
};

const std::string NotKnown = testsupport::notKnownText("Laser");

TEST_F(PrintOutcome, AnAnswerCutShortCountsTheJobOnceItsNumberCame)
{
    struct Case
    {
        const char *name;
        std::function<std::size_t(const std::string &)> cut; // bytes of the answer passed
        bool counted;
    };
    const Case cases[] = {
        {"before any answer", [](const std::string &) { return std::size_t(0); }, false},
        {"in the status line", [](const std::string &) { return std::size_t(9); }, false},
        {"after the headers", testsupport::answerHeadersEnd, false},
        {"inside the job's number", [](const std::string &a) { return testsupport::jobIdEnd(a) - 1; }, false},
        {"after the job's number", testsupport::jobIdEnd, true},
        {"one byte before the end", [](const std::string &a) { return a.size() - 1; }, true},
        {"whole", [](const std::string &a) { return a.size(); }, true},
    };
    int taken = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        relay->shapeNextAnswer([&](const std::string &answer) { return AnswerDelivery{.cutAt = c.cut(answer)}; });
        const Outcome outcome = submit();
        const std::vector<std::string> answers = relay->shapedAnswers();
        ASSERT_EQ(answers.size(), std::size_t(++taken)) << "the server did not answer the job; " << told(outcome);
        const std::string &answer = answers.back();
        ASSERT_NE(testsupport::jobIdEnd(answer), std::string::npos) << answer;
        if (c.counted) {
            EXPECT_FALSE(outcome.error) << outcome.error->description();
            EXPECT_EQ(outcome.job, jobNumberIn(answer));
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->number(), errnum::PrintServerSilent);
            EXPECT_TRUE(outcomeUnknown(*outcome.error));
            EXPECT_FALSE(cutOffByServer(*outcome.error));
            EXPECT_EQ(outcome.error->description(), NotKnown);
        }
        // The server took every one of them.
        EXPECT_EQ(server.jobs("Laser"), taken);
    }
    EXPECT_TRUE(server.waitPrinted("Laser")) << server.error();
}

// Cut points at random over the whole answer, headers and body (seed 134):
// the job counts exactly when the answer's "job-id" came whole.
TEST_F(PrintOutcome, RandomCutsCountTheJobExactlyWhenItsNumberCameWhole)
{
    std::mt19937 random(134);
    int counted = 0, unknown = 0;
    for (int round = 0; round < 40; ++round) {
        std::size_t cut = 0;
        relay->shapeNextAnswer([&](const std::string &answer) {
            // Half the rounds near the job's number, where the edge is.
            const std::size_t edge = testsupport::jobIdEnd(answer);
            cut = round % 2 == 0 || edge == std::string::npos
                      ? std::uniform_int_distribution<std::size_t>(0, answer.size())(random)
                      : std::uniform_int_distribution<std::size_t>(edge - 8, std::min(edge + 4, answer.size()))(random);
            return AnswerDelivery{.cutAt = cut};
        });
        const Outcome outcome = submit();
        const std::vector<std::string> answers = relay->shapedAnswers();
        ASSERT_EQ(answers.size(), std::size_t(round + 1))
            << "round " << round << ": the server did not answer the job; " << told(outcome);
        const std::string &answer = answers.back();
        const std::size_t edge = testsupport::jobIdEnd(answer);
        ASSERT_NE(edge, std::string::npos) << answer;
        const bool oracle = cut >= edge;
        SCOPED_TRACE("round " + std::to_string(round) + ": the answer cut after " + std::to_string(cut) + " of its " +
                     std::to_string(answer.size()) + " bytes, the job's number ending at " + std::to_string(edge));
        if (oracle) {
            ++counted;
            EXPECT_FALSE(outcome.error) << outcome.error->description();
            EXPECT_EQ(outcome.job, jobNumberIn(answer));
        } else {
            ++unknown;
            ASSERT_TRUE(outcome.error);
            EXPECT_TRUE(outcomeUnknown(*outcome.error)) << outcome.error->description();
            EXPECT_EQ(outcome.error->description(), NotKnown);
        }
    }
    // Both sides of the edge were met.
    EXPECT_GT(counted, 0);
    EXPECT_GT(unknown, 0);
    EXPECT_EQ(server.jobs("Laser"), 40);
}

// The answer slowly (a byte every 0.3 s), in stretches far longer than
// the silence the program waits out (3 s here).
TEST_F(PrintOutcome, AServerStillSendingItsAnswerIsWaitedFor)
{
    const PrintServerWait before = setPrintServerWait({std::chrono::milliseconds(0), std::chrono::seconds(3)});
    testsupport::ScopedNoticeOperator operador;
    relay->shapeNextAnswer(testsupport::slowlyToTheJobNumber);
    const Outcome outcome = submit();
    setPrintServerWait(before);
    ASSERT_EQ(relay->shapedAnswers().size(), 1u);
    EXPECT_FALSE(outcome.error) << outcome.error->description();
    EXPECT_EQ(outcome.job, jobNumberIn(relay->shapedAnswers().back()));
    // The notice with its way out was there all along, and went.
    EXPECT_EQ(operador->opened(), 1);
    EXPECT_EQ(operador->closed(), 1);
    EXPECT_FALSE(operador->isOpen());
    EXPECT_EQ(server.jobs("Laser"), 1);
}

// The operator stops waiting while the server still sends its answer: it
// had the job, so whether it prints is not known.
class CancelsOnceTheAnswerTrickles : public testsupport::NoticeOperator
{
public:
    explicit CancelsOnceTheAnswerTrickles(const testsupport::PrintRelay &relay) : relay_(relay) {}
    void CartelMostrar(bool &Cancelado, const ui::NoticeLine &L1, const ui::NoticeLine &l2,
                       const ui::NoticeLine &l3) override
    {
        cancels = relay_.slowStretchBegun();
        NoticeOperator::CartelMostrar(Cancelado, L1, l2, l3);
    }

private:
    const testsupport::PrintRelay &relay_;
};

TEST_F(PrintOutcome, TheOperatorStopsWaitingForAnAnswerStillComing)
{
    const PrintServerWait before = setPrintServerWait({std::chrono::milliseconds(0), std::chrono::seconds(60)});
    auto previous = ui::setNoticeDisplay(std::make_unique<CancelsOnceTheAnswerTrickles>(*relay));
    relay->shapeNextAnswer(testsupport::slowlyToTheJobNumber);
    const Outcome outcome = submit();
    ui::setNoticeDisplay(std::move(previous));
    setPrintServerWait(before);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->number(), errnum::PrintServerSilent);
    EXPECT_TRUE(outcomeUnknown(*outcome.error));
    EXPECT_EQ(outcome.error->description(), "El servidor de impresión no respondía y se dejó de esperarlo: no se sabe "
                                            "si imprimirá el reporte en Laser");
    EXPECT_EQ(server.jobs("Laser"), 1);
}

} // namespace
} // namespace report
