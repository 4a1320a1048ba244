// The proven pars beside a level set (the file both ways, its faults, the shipped sets) and
// the captain's counsel: hints that lead to completion in the moves they promise, the lost
// board, the budget, the worker thread and the level tool's answer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "binary_runner.h"
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "rules/level.h"
#include "rules/level_play.h"
#include "rules/level_set_file.h"
#include "rules/level_source.h"
#include "rules/move.h"
#include "rules/tile.h"
#include "solver/counsel_worker.h"
#include "solver/level_counsel.h"
#include "solver/level_pars.h"
#include "solver/level_solver.h"
#include "solver/proven_pars.h"
#include "test_support.h"

namespace {
// Four equal pieces: two pairs, or a lost board after 9,0,L (three match, one is left).
const char* const kFour = R"(island Test Isle

level Four
par 3
    game
    aa.......a
    ..........
    ..........
    ..........
    ..........
    .....a....
    ..........
    ..........
    ..........
    ..........

level Pair
par 1
    game
    ..........
    .b......b.
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
)";

// Fixture that writes a set together with its proven pars. The pars member collects one entry per
// level index, and later WriteSet calls in the same test overwrite entries with matching indices.
class LevelCounselTest : public ::testing::Test {
  protected:
    void SetUp() override { TTile::Init(); }

    // Compiles the source into a set in a fresh folder and proves its pars beside it.
    std::string WriteSet(const std::string& text, bool withPars = true) {
        TLevelSource source;
        TLevelSourceError error;
        EXPECT_TRUE(ParseLevelSource(text, "case", source, error)) << error.Text();
        // Each call makes a fresh temporary folder, and the pars file path is derived from the set
        // path by LevelParsPath.
        const std::string path = MakeTempDir("counsel") + "/set.cbl";
        const std::string bytes = CompileLevelSource(source);
        EXPECT_TRUE(WriteFileAtomic(path, bytes));
        // The levels are solved from the compiled bytes read back, so each fingerprint is taken
        // from the level exactly as the set file holds it.
        const TLevelSetContents contents = ParseLevelSet(bytes);
        for (size_t n = 0; n < contents.levels.size(); ++n) {
            const TSolverResult result = SolveLevel(*contents.levels[n]);
            EXPECT_EQ(result.result, TSolverResult::SOLVED);
            // The par is the solver's move count, and the solution is the solver's own list of
            // moves, stored under the level's index.
            TLevelPar& entry = pars.levels[int(n)];
            entry.fingerprint = LevelFingerprint(*contents.levels[n]);
            entry.par = result.moves;
            entry.solution = result.solution;
        }
        // With withPars false, the pars are still computed into the member, but no file is written
        // beside the set.
        if (withPars) {
            EXPECT_TRUE(WriteFileAtomic(LevelParsPath(path), WriteLevelPars(pars, "test")));
        }
        return path;
    }

    // The position after the moves, played by the game's rules.
    static TBoardState After(const std::string& path, int index,
                             const std::vector<std::string>& moves) {
        // The set is reopened from disk and every move must be accepted. The returned state is
        // CounselPosition of the level reached after the last move.
        TLevelPlay play;
        std::string error;
        EXPECT_TRUE(OpenLevelPlay(play, path, index, error)) << error;
        for (const std::string& move : moves) {
            std::string why;
            EXPECT_EQ(play.Play(move, why), TLevelPlay::PLAY_OK) << move << ": " << why;
        }
        return CounselPosition(play.Level());
    }

    TLevelPars pars;
};

TEST_F(LevelCounselTest, ParsFileRoundTripsAndNamesTheDamagedLine) {
    TLevelPars written;
    // Each entry is a fingerprint, a par and a solution. The sparse indices, the empty solution
    // and the three kinds of move text all have to survive writing and reading back.
    written.levels[0] = {0x0123456789abcdefull, 2, {"1,4,R", "4,1,D"}};
    written.levels[7] = {0xfull, 0, {}};
    written.levels[12] = {42, 1, {"2,2", "3,3>5,5", "0,0,U"}};
    TLevelPars read;
    std::string error;
    // A header argument that contains a line break must still give a file that parses; only the
    // levels are compared afterwards.
    ASSERT_TRUE(ParseLevelPars(WriteLevelPars(written, "two\nlines"), "x.par", read, error))
        << error;
    EXPECT_EQ(read.levels, written.levels);

    const std::string magic = "bilgewind-pars 1\n";
    const struct {
        std::string text;
        std::string error;
    } damaged[] = {
        {"", "x.par:1: empty pars file"},
        {"# only a comment\n", "x.par:1: empty pars file"},
        {"bilgewind-pars 2\n", "x.par:1: not a pars file"},
        {magic + "level 0 record 1 par 1\n", "x.par:2: expected"},
        {magic + "\n# c\nlevel x record 1 par 1 solution\n", "x.par:4: bad level number"},
        {magic + "level 0 record 1g par 1 solution\n", "x.par:2: bad record fingerprint"},
        {magic + "level 0 record 12345678901234567 par 1 solution\n",
         "x.par:2: bad record fingerprint"},
        {magic + "level 0 record 1 par -1 solution\n", "x.par:2: bad par"},
        {magic + "level 0 record 1 par 1 solution 1,1,X\n", "x.par:2: not a move: \"1,1,X\""},
        {magic + "level 0 record 1 par 0 solution\nlevel 0 record 1 par 0 solution\n",
         "x.par:3: level 0 is listed twice"},
    };
    for (const auto& c : damaged) {
        TLevelPars out;
        // Out starts with an entry so that the empty check shows a failed parse leaves no levels
        // behind, including ones that were there before.
        out.levels[3] = {};
        EXPECT_FALSE(ParseLevelPars(c.text, "x.par", out, error)) << c.text;
        // Find must return 0, meaning the error message starts with the expected file, line and
        // text.
        EXPECT_EQ(error.find(c.error), 0u) << c.text << " -> " << error;
        EXPECT_TRUE(out.levels.empty());
    }
}

TEST_F(LevelCounselTest, BadParFilesLeaveTheLevelWithoutAProvenPar) {
    const std::string path = WriteSet(kFour);
    const std::string parsPath = LevelParsPath(path);
    const std::string good = WriteLevelPars(pars, "");
    TLevelPars wrongWay = pars;
    wrongWay.levels[0].solution = {"9,0,L"};  // refused nowhere, but it loses the level
    TLevelPars wrongPar = pars;
    wrongPar.levels[1].par = 2;
    TLevelPars changed = pars;
    // Flipping the lowest fingerprint bit makes level 1 look changed while its par and solution
    // stay the same.
    changed.levels[1].fingerprint ^= 1;
    const struct {
        const char* name;
        std::string file;  // empty: no file at all
        int par0, par1;
        const char* says;
    } cases[] = {
        {"whole", good, 3, 1, ""},
        {"missing", "", -1, -1, "set.par: cannot read the proven pars"},
        {"damaged", "bilgewind-pars 1\nlevel 0 oops\n", -1, -1, "set.par:2: expected"},
        {"a way that does not complete", WriteLevelPars(wrongWay, ""), -1, 1,
         "set.par: level 0: the solution does not complete the level; no par for it"},
        {"a par the way does not take", WriteLevelPars(wrongPar, ""), 3, -1,
         "level 1: the solution takes 1 moves, not the par of 2"},
        {"a changed level", WriteLevelPars(changed, ""), 3, -1,
         "level 1: the level has changed since its par was proven"},
    };
    for (const auto& c : cases) {
        // The file is removed before every case, so the missing case finds nothing and no case
        // sees an earlier case's file.
        std::remove(parsPath.c_str());
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteFileAtomic(parsPath, c.file));
        }
        TProvenPars proven;
        ::testing::internal::CaptureStderr();
        // A fault in one level's entry drops only that level's par (-1) and keeps the other's. A
        // missing or damaged file drops both.
        EXPECT_EQ(proven.Par(path, 0), c.par0) << c.name;
        EXPECT_EQ(proven.Par(path, 1), c.par1) << c.name;
        EXPECT_EQ(proven.Par(path, 2), -1) << c.name;  // beyond the set
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        // Stderr must be silent exactly when no message is expected, which is only the whole-file
        // case.
        EXPECT_EQ(said.empty(), std::string(c.says).empty()) << c.name << ": " << said;
    }
}

TEST_F(LevelCounselTest, ShippedSetsCarryAProvenParForEveryLevel) {
    // For each shipped set, the par written in the source text must equal the proven par found for
    // the compiled set under BILGEWIND_TEST_ROOT, with nothing printed to stderr.
    for (const char* name : {"default", "nellharlow"}) {
        std::string text;
        ASSERT_TRUE(
            ReadFile(std::string(BILGEWIND_SOURCE_DIR) + "/content/levels/" + name + ".txt", text));
        TLevelSource source;
        TLevelSourceError error;
        ASSERT_TRUE(ParseLevelSource(text, name, source, error)) << error.Text();
        const std::string set = std::string(BILGEWIND_TEST_ROOT) + "/" + name + ".cbl";
        TProvenPars proven;
        ::testing::internal::CaptureStderr();
        for (size_t n = 0; n < source.levels.size(); ++n) {
            EXPECT_EQ(proven.Par(set, int(n)), source.levels[n].par) << name << " level " << n;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(LevelCounselTest, HintsFollowedToTheEndTakeExactlyTheMovesTheyPromise) {
    const std::string path = WriteSet(kFour);
    TProvenPars proven;
    const TParWay* way = proven.Find(path, 0);
    ASSERT_NE(way, nullptr);
    // The start, and three positions off the stored way (searched, not read off it).
    const std::vector<std::vector<std::string>> starts = {
        {}, {"5,5,D"}, {"0,0,D"}, {"5,5,U", "9,0,D"}};
    for (const auto& start : starts) {
        std::vector<std::string> moves = start;
        TBoardState position = After(path, 0, moves);
        TCounsel counsel;
        // Advise returns true only for a position on the stored way. Off the way, SearchCounsel
        // with a budget of 60 gives the hint instead, both here and inside the loop.
        const bool onWay = way->Advise(position, counsel);
        EXPECT_EQ(onWay, start.empty());
        if (!onWay) {
            counsel = SearchCounsel(position, 60);
        }
        ASSERT_EQ(counsel.kind, TCounsel::HINT) << testing::PrintToString(start);
        // Remaining is compared with slides only, so moves of other kinds taken on the way do not
        // count toward the promise.
        const int promised = counsel.remaining;
        int slides = 0;
        // Each step replays the whole move list from the start through After, then asks the stored
        // way first and the search second, until the counsel is no longer a hint.
        while (counsel.kind == TCounsel::HINT) {
            TMove move;
            ASSERT_TRUE(TMove::Parse(counsel.move, move));
            slides += move.kind == TMove::SLIDE ? 1 : 0;
            moves.push_back(counsel.move);
            position = After(path, 0, moves);
            if (!way->Advise(position, counsel)) {
                counsel = SearchCounsel(position, 60);
            }
        }
        EXPECT_EQ(counsel.kind, TCounsel::COMPLETE) << testing::PrintToString(moves);
        EXPECT_EQ(slides, promised) << testing::PrintToString(moves);
    }
}

TEST_F(LevelCounselTest, ALostBoardIsProvenAndABudgetThatRunsOutSaysNothing) {
    const std::string path = WriteSet(kFour);
    // The lost board from kFour is proven lost, a budget of 1e-9 gives UNKNOWN rather than any
    // hint, and level Pair after one slide is already complete.
    EXPECT_EQ(SearchCounsel(After(path, 0, {"9,0,L"}), 60).kind, TCounsel::LOST);
    EXPECT_EQ(SearchCounsel(After(path, 0, {}), 1e-9).kind, TCounsel::UNKNOWN);
    EXPECT_EQ(SearchCounsel(After(path, 1, {"1,1,R"}), 60).kind, TCounsel::COMPLETE);
}

TEST_F(LevelCounselTest, WorkerAnswersTheLatestQuestionOnlyAndNeverAfterCancel) {
    // The set is written without its pars file.
    const std::string path = WriteSet(kFour, false);
    const TBoardState lost = After(path, 0, {"9,0,L"});
    const TBoardState start = After(path, 0, {});
    auto wait = [](TCounselWorker& worker, int& serial, TCounsel& answer) {
        // Up to 6000 polls, 10 ms apart, which allows the worker roughly a minute to answer.
        for (int n = 0; n < 6000; ++n) {
            if (worker.Poll(serial, answer)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    TCounselWorker worker;
    EXPECT_FALSE(worker.Busy());
    // Two questions in a row: only the later serial (2) is answered, with the start's hint of 3
    // remaining, and Busy is false once it is taken.
    worker.Ask(1, lost, 60);
    worker.Ask(2, start, 60);
    EXPECT_TRUE(worker.Busy());
    int serial = 0;
    TCounsel answer;
    ASSERT_TRUE(wait(worker, serial, answer));
    EXPECT_EQ(serial, 2);
    EXPECT_EQ(answer.kind, TCounsel::HINT);
    EXPECT_EQ(answer.remaining, 3);
    EXPECT_FALSE(worker.Busy());

    worker.Ask(3, lost, 60);
    // Cancel clears Busy at once, and 200 ms later Poll still returns no answer for serial 3.
    worker.Cancel();
    EXPECT_FALSE(worker.Busy());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(worker.Poll(serial, answer));
    // The worker takes a new question after a cancel and answers it with the lost verdict.
    worker.Ask(4, lost, 60);
    ASSERT_TRUE(wait(worker, serial, answer));
    EXPECT_EQ(serial, 4);
    EXPECT_EQ(answer.kind, TCounsel::LOST);
    worker.Ask(5, start, 60);  // still searching when it is destroyed: no hang, no crash
}

TEST_F(LevelCounselTest, ToolAnswersLikeTheGame) {
    const std::string path = WriteSet(kFour);
    // The set path is shell-quoted because it is passed inside the command line given to RunTool.
    const std::string set = ShellQuote(path);
    const struct {
        std::string arguments;
        int code;
        std::string out;
    } cases[] = {
        {"0 --json", 0, "{\"result\": \"hint\", \"move\": \"1,0,R\", \"remaining\": 3}\n"},
        {"0 5,5,D --json --seconds 30", 0,
         "{\"result\": \"hint\", \"move\": \"0,0,D\", \"remaining\": 3}\n"},
        {"0 9,0,L --json", 0, "{\"result\": \"lost\"}\n"},
        {"1 1,1,R --json", 0, "{\"result\": \"complete\"}\n"},
        {"0 9,0,L", 0, "lost: the level can no longer be completed\n"},
        {"0 5,5,L 9,9,L --json", 2, "move 2 \"9,9,L\" refused"},
        {"0 --seconds x", 2, "usage: level hint"},
    };
    for (const auto& c : cases) {
        // Each case checks the tool's exit code and that its output contains the expected text;
        // the JSON answers match those of the counsel tests above.
        const TRun run = RunTool("level hint " + set + " " + c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments << ": " << run.out;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << c.arguments << ": " << run.out;
    }
}
}  // namespace
