/*
 * Tests rt::StepRunner, which runs each step inside a trap and hands any error to a handler whose
 * dialog answer decides what runs next. ThreeStepRoutine records which steps ran, and the
 * parameterized cases pair each answer with its trace: Retry reruns the failing step, Ignore moves
 * on, and Abort or Cancel stop the routine. The other tests cover repeated retries, the runner's
 * state after leaving, foreign exceptions turned into errors and EndProgram passing through the
 * trap.
 */
#include "case_name.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A routine of three statements whose second fails the first time it runs,
// trapped the way the program's routines trap: the error goes to a dialog
// whose answer decides.
struct ThreeStepRoutine
{
    std::vector<std::string> trace;
    // With post-decrement, 1 makes step 2 throw on its first run only; 2 makes it throw on its
    // first two runs.
    int failuresLeft = 1;

    void run()
    {
        // The handler returns the answer from the dialog; the prompt and title built here are the
        // exact strings the test compares.
        rt::StepRunner step([](const rt::Error &e) {
            return ui::dialogs().msgBox("Ha ocurrido el Siguiente Error (" + std::to_string(e.number()) + ") " +
                                            e.description(),
                                        vb::AbortRetryIgnore + vb::Critical, "Rutina - " + e.source());
        });
        step([&] { trace.push_back("1"); });
        step([&] {
            trace.push_back("2");
            if (failuresLeft-- > 0)
                throw rt::Error(5, "Falla de prueba", "Prueba");
        });
        step([&] { trace.push_back("3"); });
    }
};

struct Case
{
    const char *name;
    int answer;
    std::vector<std::string> expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    testsupport::printCase(c.name, os);
}

class StepRunnerAnswers : public ::testing::TestWithParam<Case>
{
};

TEST_P(StepRunnerAnswers, AnswerDecidesWhatRunsNext)
{
    ui::ScopedScriptedDialogs dialogs;
    dialogs->answer(GetParam().answer);
    ThreeStepRoutine routine;
    routine.run();
    EXPECT_EQ(routine.trace, GetParam().expected);
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->last().prompt, "Ha ocurrido el Siguiente Error (5) Falla de prueba");
    EXPECT_EQ(dialogs->last().title, "Rutina - Prueba");
    EXPECT_EQ(dialogs->last().buttons(), vb::AbortRetryIgnore);
    EXPECT_EQ(dialogs->last().icon(), vb::Critical);
}

// The last argument names each generated test after its Case, such as
// AnswerDecidesWhatRunsNext/Retry.
INSTANTIATE_TEST_SUITE_P(Answers, StepRunnerAnswers,
                         ::testing::Values(Case{"Retry", vb::Retry, {"1", "2", "2", "3"}},
                                           Case{"Ignore", vb::Ignore, {"1", "2", "3"}},
                                           Case{"Abort", vb::Abort, {"1", "2"}},
                                           Case{"Cancel", vb::Cancel, {"1", "2"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StepRunner, RetryUntilTheStepSucceeds)
{
    ui::ScopedScriptedDialogs dialogs;
    // Answers are queued, one for each dialog shown, so two failures need two Retry answers.
    dialogs->answer(vb::Retry).answer(vb::Retry);
    ThreeStepRoutine routine;
    routine.failuresLeft = 2;
    routine.run();
    EXPECT_EQ(routine.trace, (std::vector<std::string>{"1", "2", "2", "2", "3"}));
    EXPECT_EQ(dialogs->shown().size(), 2u);
}

TEST(StepRunner, LeftRoutineSkipsEveryLaterStepAndReportsIt)
{
    int runs = 0;
    rt::StepRunner step([](const rt::Error &) { return vb::Abort; });
    // After Abort the step reports false and every later step is skipped without running; the
    // error and answer stay readable afterwards.
    EXPECT_FALSE(step([] { throw rt::Error(13, "Type mismatch"); }));
    EXPECT_FALSE(step([&] { ++runs; }));
    EXPECT_FALSE(static_cast<bool>(step));
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(step.lastError().has_value());
    EXPECT_EQ(step.lastError()->number(), 13);
    EXPECT_EQ(step.lastAnswer(), vb::Abort);
}

TEST(StepRunner, ForeignExceptionsReachTheHandlerAsErrors)
{
    std::string seen;
    rt::StepRunner step([&](const rt::Error &e) {
        seen = e.description();
        return vb::Ignore;
    });
    // Ignore makes a step that threw report true; the runtime_error's what() text reaches the
    // handler as the error's description.
    EXPECT_TRUE(step([] { throw std::runtime_error("disco lleno"); }));
    EXPECT_EQ(seen, "disco lleno");
    int value = step.value<int>([] { return 7; }, -1);
    EXPECT_EQ(value, 7);
    // When the callable throws and the handler ignores the error, value hands back the fallback
    // given, here -1.
    int fallback = step.value<int>([]() -> int { throw rt::Error(6, "Overflow"); }, -1);
    EXPECT_EQ(fallback, -1);
}

TEST(EndProgram, ObservableWithoutEndingTheTestProcess)
{
    // This makes EndProgram throw ProgramEnded instead of ending the process; the Ignore handler
    // below does not stop it from escaping the step.
    rt::setEndProgramThrows(true);
    bool ended = false;
    rt::StepRunner step([](const rt::Error &) { return vb::Ignore; });
    try {
        // The end of the program passes through any error trap.
        step([] { rt::EndProgram(3); });
    } catch (const rt::ProgramEnded &e) {
        ended = true;
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_TRUE(ended);
}

} // namespace
