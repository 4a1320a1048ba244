// Profiles and the profile file: the queries and their orderings, the byte layout, what
// Load makes current, and that a damaged or interrupted file never costs the old data.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "test_support.h"

namespace {

const std::string ISLAND = "Dodezi Zizu Vuvido";
const std::string NELL = "Rescue Nell Harlow";

class UserProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TUserProfile::Reset();
        dir = MakeTempDir("profiles");
        TSystemFullaccess::SetOverride(dir);
        TUserProfile::notifyPlayer = [this](const std::string& text) { notices.push_back(text); };
    }
    void TearDown() override {
        ResetUserProfiles();
        TSystemFullaccess::Reset();
    }
    std::string FilePath() const { return dir + "/users.cfg"; }
    std::string FileBytes() const {
        std::string bytes;
        ReadFile(FilePath(), bytes);
        return bytes;
    }
    void WriteBytes(const std::string& bytes) const {
        ASSERT_TRUE(WriteFileAtomic(FilePath(), bytes));
    }
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& p : TUserProfile::GetProfiles()) {
            names.push_back(p->name);
        }
        return names;
    }

    std::string dir;
    std::vector<std::string> notices;
};

// Files may grow no larger than the limit while it lives: writes beyond it fail as on a
// full disk.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

  private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

std::string Int(int32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(char(uint8_t(uint32_t(value) >> (8 * i))));
    }
    return out;
}

// Another copy of the game, in a process of its own: it starts (reads the file), plays,
// saves and ends.
void OtherCopy(const std::function<void()>& play) {
    const pid_t pid = fork();
    if (pid == 0) {
        TUserProfile::Reset();
        TUserProfile::Load();
        play();
        std::_Exit(TUserProfile::Save() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy failed";
}

TUserProfile& Profile(const std::string& name) {
    for (const auto& p : TUserProfile::GetProfiles()) {
        if (p->name == name) {
            return *p;
        }
    }
    ADD_FAILURE() << "no profile " << name;
    return *TUserProfile::GetProfiles().front();
}

void MakeCurrent(const std::string& name) {
    TUserProfile::SetCurrent(&Profile(name));
}

// What a copy of the game run by an ordinary account (root may write anything) says and
// whether its save lands; the folder is prepared by the caller.
struct TOutcome {
    std::vector<std::string> notices;
    std::vector<std::string> names;
    bool saved = false;
};

TOutcome AsPlayer() {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            std::_Exit(2);
        }
        std::string report;
        TUserProfile::Reset();
        TUserProfile::notifyPlayer = [&report](const std::string& text) {
            report += "notice " + text + "\n";
        };
        TUserProfile::Load();
        for (const auto& p : TUserProfile::GetProfiles()) {
            report += "name " + p->name + "\n";
        }
        TUserProfile::AddNewUser().name = "Played";
        report += TUserProfile::Save() ? "saved\n" : "";
        const ssize_t wrote = write(out[1], report.data(), report.size());
        std::_Exit(wrote == ssize_t(report.size()) ? 0 : 3);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TOutcome outcome;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("notice ", 0) == 0) {
            outcome.notices.push_back(line.substr(7));
        } else if (line.rfind("name ", 0) == 0) {
            outcome.names.push_back(line.substr(5));
        } else if (line == "saved") {
            outcome.saved = true;
        }
    }
    return outcome;
}

}  // namespace

TEST_F(UserProfileTest, IdsCurrentProfileAndRemoval) {
    TUserProfile& a = TUserProfile::AddNewUser();
    TUserProfile& b = TUserProfile::AddNewUser();
    TUserProfile& c = TUserProfile::AddNewUser();
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(c.id, 2);
    EXPECT_EQ(a.name, "Player");
    EXPECT_EQ(a.lanId, TUserProfile::LAN_ENGLISH);
    EXPECT_EQ(a.tutorialSmashHint, 1);
    EXPECT_EQ(a.achievements.size(), 8u);
    EXPECT_EQ(TUserProfile::GetCurrent(), &c);

    // Removing in the middle makes the follower current; removing the last, the new last.
    TUserProfile::FindUserById(1);
    EXPECT_EQ(TUserProfile::GetCurrent(), &b);
    TUserProfile::RemoveCurrentUser();
    EXPECT_EQ(TUserProfile::GetCurrent(), &c);
    TUserProfile::RemoveCurrentUser();
    EXPECT_EQ(TUserProfile::GetCurrent(), &a);

    // A new profile's id is the count before it: it can repeat one still in use.
    TUserProfile& d = TUserProfile::AddNewUser();
    EXPECT_EQ(d.id, 1);
    TUserProfile& e = TUserProfile::AddNewUser();
    d.name = "D";
    e.name = "E";
    e.id = 1;
    EXPECT_EQ(TUserProfile::FindUserById(1), &d);
    EXPECT_EQ(TUserProfile::FindUserById(9), nullptr);
    EXPECT_EQ(TUserProfile::GetCurrent(), &d);

    // On the next start the last profile holding the stored id becomes current.
    TUserProfile::SetCurrent(&e);
    ASSERT_TRUE(TUserProfile::Save());
    TUserProfile::Reset();
    TUserProfile::Load();
    ASSERT_EQ(TUserProfile::GetProfiles().size(), 3u);
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "E");

    // A stored id no profile holds: the first profile of the file.
    std::string bytes = FileBytes();
    bytes.replace(4, 4, Int(42));
    WriteBytes(bytes);
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Player");

    // Removing the only profile leaves none; the file then says current 0, count 0. (A fresh
    // folder: a save keeps the profiles of a file this copy never read.)
    std::filesystem::remove(FilePath());
    TUserProfile::Reset();
    TUserProfile::AddNewUser();
    TUserProfile::RemoveCurrentUser();
    EXPECT_EQ(TUserProfile::GetCurrent(), nullptr);
    ASSERT_TRUE(TUserProfile::Save());
    EXPECT_EQ(FileBytes().substr(0, 12), Int(40) + Int(0) + Int(0));
}

TEST_F(UserProfileTest, LevelRecordsAndQueries) {
    TUserProfile& p = TUserProfile::AddNewUser();
    for (int level = 0; level <= 20; ++level) {
        p.AddLevelScore(ISLAND, level, 100 + level, 0, 0, 1, 2);
    }
    p.AddLevelScore(NELL, 0, 1000, 5000, 10, 7, 3);
    // Only the levels below 12 count, 2 to 9 included although they sort after "12".
    int expected = 1000;
    for (int level = 0; level < 12; ++level) {
        expected += 100 + level;
    }
    EXPECT_EQ(p.GetGameScore(ISLAND, 12), expected);
    EXPECT_EQ(p.GetLevelSetScore(NELL), 1000);
    EXPECT_EQ(p.CompletedLevels(ISLAND), 21);
    EXPECT_EQ(p.CompletedLevels("Nowhere"), 0);
    const std::vector<std::string> keys = [&] {
        std::vector<std::string> k;
        for (const auto& [key, record] : p.levelsets.at(ISLAND)) {
            k.push_back(key);
        }
        return k;
    }();
    EXPECT_EQ(keys[1], "1");
    EXPECT_EQ(keys[2], "10");
    EXPECT_EQ(keys[12], "2");

    // A worse replay keeps the high score; a faster time and fewer moves replace theirs.
    p.AddLevelScore(NELL, 0, 900, 4000, 12, 5, 4);
    const TLevelData* record = p.FindLevel(NELL, 0);
    EXPECT_EQ(*record, (TLevelData{1000, 4000, 10, 7, 4, 0, 0}));
    // A 0 means no value yet: the first real value replaces it.
    p.AddLevelScore(ISLAND, 3, 0, 2500, 8, 0, 0);
    EXPECT_EQ(p.GetLevelTime(ISLAND, 3), 2500);
    EXPECT_EQ(p.GetBestMoves(ISLAND, 3), 8);

    // Only paid levels count as unlocked; a bought level counts as completed.
    EXPECT_EQ(p.IsLevelLocked(NELL, 0), 1);
    EXPECT_EQ(p.IsLevelLocked(NELL, 5), 1);
    p.SetPayed(NELL, 5, 11, 28);
    p.SetPayed(NELL, 6, 0, 34);
    EXPECT_EQ(p.IsLevelLocked(NELL, 5), 0);
    EXPECT_EQ(p.IsLevelLocked(NELL, 6), 0);
    EXPECT_EQ(p.CompletedLevels(NELL), 3);
    EXPECT_EQ(*p.FindLevel(NELL, 5), (TLevelData{0, 0, 0, 0, 0, 11, 28}));
    EXPECT_EQ(p.GetCoins(), 21 + 7 - 11);
    EXPECT_EQ(p.GetBananas(), 42 + 4 - 28 - 34);
    EXPECT_EQ(p.GetScore(), p.GetLevelSetScore(ISLAND) + 1000);

    p.achievements[2].reached = 1;
    p.achievements[7].reached = 1;
    EXPECT_EQ(p.GetUnlockedAchievements(), 2);
}

TEST_F(UserProfileTest, RecordsAcrossProfiles) {
    TUserProfile& a = TUserProfile::AddNewUser();
    TUserProfile& b = TUserProfile::AddNewUser();
    TUserProfile::AddNewUser();  // no records at all
    EXPECT_EQ(TUserProfile::GetLevelBestMoves(ISLAND, 0), 999);
    EXPECT_EQ(TUserProfile::GetBestLevelTime(ISLAND, 0), 0);
    EXPECT_EQ(TUserProfile::GetLevelHighScore(ISLAND, 0), 0);
    a.AddLevelScore(ISLAND, 0, 300, 9000, 14, 0, 0);
    b.AddLevelScore(ISLAND, 0, 500, 12000, 11, 0, 0);
    b.SetPayed(ISLAND, 1, 3, 0);  // a record with no moves and no time yet
    EXPECT_EQ(TUserProfile::GetLevelHighScore(ISLAND, 0), 500);
    EXPECT_EQ(TUserProfile::GetLevelBestMoves(ISLAND, 0), 11);
    EXPECT_EQ(TUserProfile::GetBestLevelTime(ISLAND, 0), 9000);
    EXPECT_EQ(TUserProfile::GetLevelBestMoves(ISLAND, 1), 999);
    EXPECT_EQ(TUserProfile::GetBestLevelTime(ISLAND, 1), 0);
}

TEST_F(UserProfileTest, FileLayoutSettingsAndLatin1Name) {
    TUserProfile::Load();  // no file: the defaults
    const TProfileSettings& s = TUserProfile::Settings();
    EXPECT_EQ(s.musicVolume, 80);
    EXPECT_EQ(s.sfxVolume, 100);
    EXPECT_EQ(s.highQuality, 1);
    EXPECT_EQ(s.customPointer, 1);
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 0u);

    TUserProfile& p = TUserProfile::AddNewUser();
    p.name = "Jos\xe9";
    p.AddLevelScore(ISLAND, 0, 120, 15000, 9, 1, 0);
    TUserProfile::AddNewUser().name = "Second";
    TUserProfile::SetCurrent(&p);
    TUserProfile::Settings() = {1, 35, 64, 0, 0};
    ASSERT_TRUE(TUserProfile::Save());

    const std::string bytes = FileBytes();
    const std::string xml = p.ToXml();
    ASSERT_GT(bytes.size(), 12u + 4 + xml.size());
    EXPECT_EQ(bytes.substr(0, 12), Int(40) + Int(0) + Int(2));
    EXPECT_EQ(bytes.substr(12, 4), Int(int32_t(xml.size())));
    EXPECT_EQ(bytes.substr(16, xml.size()), xml);
    EXPECT_NE(xml.find("Jos\xe9<"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 11), std::string(1, '\1') + Int(35) + Int(64) +
                                                   std::string(1, '\0') + std::string(1, '\0'));

    bool pointerApplied = true;
    TUserProfile::applyCustomPointer = [&](bool on) { pointerApplied = on; };
    TUserProfile::Reset();
    TUserProfile::Load();
    TUserProfile::applyCustomPointer = nullptr;
    EXPECT_FALSE(pointerApplied);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Jos\xe9", "Second"}));
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Jos\xe9");
    EXPECT_EQ(TUserProfile::GetCurrent()->GetLevelScore(ISLAND, 0), 120);
    EXPECT_EQ(TUserProfile::Settings().musicVolume, 35);
    EXPECT_EQ(TUserProfile::Settings().fullscreen, 1);
    EXPECT_EQ(TUserProfile::Settings().highQuality, 0);
    // The file is as private as its folder: the player's own, or shared with the group of a
    // folder set up for all accounts.
    for (const auto& [folderMode, fileMode] : {std::pair{0700u, 0600u}, std::pair{0775u, 0664u}}) {
        chmod(dir.c_str(), folderMode);
        ASSERT_TRUE(TUserProfile::Save());
        struct stat info {};
        ASSERT_EQ(stat(FilePath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, fileMode);
    }
    // Saving what was loaded gives the same bytes.
    ASSERT_TRUE(TUserProfile::Save());
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_TRUE(notices.empty());
}

TEST_F(UserProfileTest, UnreadableFilesAreKeptBesideTheNewOne) {
    TUserProfile::AddNewUser().name = "Old";
    ASSERT_TRUE(TUserProfile::Save());
    std::string good = FileBytes();
    std::string version39 = good;
    version39.replace(0, 4, Int(39));

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 39", version39},
        {"truncated in a record", good.substr(0, 200)},
        {"truncated settings", good.substr(0, good.size() - 3)},
        {"absurd count", Int(40) + Int(0) + Int(0x7fffffff) + Int(5)},
        {"negative length", Int(40) + Int(0) + Int(1) + Int(-8) + std::string(11, '\0')},
        {"damaged XML",
         [&] {
             std::string b = good;
             b[b.find("</TUserProfile>") + 2] = 'X';
             return b;
         }()},
        {"unresolvable ref",
         [&] {
             std::string b = good;
             const size_t at = b.find("ref=\"000003\" type=\"TNode\"");
             b.replace(at, 12, "ref=\"ZZZZZZ\"");
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((FilePath() + ".bak").c_str());
        std::remove((FilePath() + ".bak2").c_str());
        notices.clear();
        WriteBytes(c.bytes);
        TUserProfile::Reset();
        TUserProfile::Load();
        // Ignored: defaults and no profiles, as on a first start.
        EXPECT_EQ(TUserProfile::GetProfiles().size(), 0u);
        EXPECT_EQ(TUserProfile::GetCurrent(), nullptr);
        EXPECT_EQ(TUserProfile::Settings().musicVolume, 80);
        TUserProfile::AddNewUser().name = "New";
        ASSERT_TRUE(TUserProfile::Save());
        std::string kept;
        ASSERT_TRUE(ReadFile(FilePath() + ".bak", kept));
        EXPECT_EQ(kept, c.bytes);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("users.cfg.bak"), std::string::npos);
        // Told once; the next save just saves.
        ASSERT_TRUE(TUserProfile::Save());
        EXPECT_EQ(notices.size(), 1u);
        TUserProfile::Reset();
        TUserProfile::Load();
        EXPECT_EQ(Names(), std::vector<std::string>{"New"});
    }
    // With a backup there already, the next one gets a number.
    WriteBytes(version39);
    TUserProfile::Reset();
    TUserProfile::Load();
    ASSERT_TRUE(TUserProfile::Save());
    std::string kept;
    ASSERT_TRUE(ReadFile(FilePath() + ".bak2", kept));
    EXPECT_EQ(kept, version39);
}

TEST_F(UserProfileTest, ASaveCutShortLeavesTheOldFileWhole) {
    TUserProfile::AddNewUser().name = "Keeper";
    ASSERT_TRUE(TUserProfile::Save());
    const std::string before = FileBytes();
    TUserProfile::GetCurrent()->name = "Changed";
    // The process dies after the new file is written, before it replaces the old one.
    TUserProfile::beforeReplace = [] { std::_Exit(3); };
    EXPECT_EXIT(TUserProfile::Save(), ::testing::ExitedWithCode(3), "");
    TUserProfile::beforeReplace = nullptr;
    EXPECT_EQ(FileBytes(), before);

    // A write that fails (here: the disk takes no more than 100 bytes) changes nothing
    // either, leaves no temporary file, and the player hears of it once.
    {
        const TFileSizeLimit full(100);
        EXPECT_FALSE(TUserProfile::Save());
        EXPECT_FALSE(TUserProfile::Save());
    }
    EXPECT_EQ(FileBytes(), before);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("larger than the game may write"), std::string::npos) << notices[0];
    EXPECT_EQ(FolderEntries(),
              (std::set<std::string>{"comfort.ini", "users.cfg", "users.cfg.lock"}));
    EXPECT_TRUE(TUserProfile::Save());
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), std::vector<std::string>{"Changed"});
}

TEST_F(UserProfileTest, PlantedLinksAreNeverFollowed) {
    // Everything a group member could point the game at: files it must not touch.
    const std::string outside = MakeTempDir("profiles-victim");
    const std::vector<std::string> names = {"users.cfg", "users.cfg.tmp", "users.cfg.lock",
                                            "users.cfg.bak", "users.cfg.tmp-abcdef"};
    for (const std::string& name : names) {
        const std::string target = outside + "/" + name;
        ASSERT_TRUE(WriteFileAtomic(target, "precious " + name, {0640, nullptr}));
        ASSERT_EQ(symlink(target.c_str(), (dir + "/" + name).c_str()), 0);
    }
    chmod(dir.c_str(), 02775);

    TUserProfile::Load();  // a link is not read: a first start, the link kept aside
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 0u);
    TUserProfile::AddNewUser().name = "Mine";
    ASSERT_TRUE(TUserProfile::Save());
    ASSERT_TRUE(TUserProfile::Save());

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string text;
        ASSERT_TRUE(ReadFile(outside + "/" + name, text));
        EXPECT_EQ(text, "precious " + name);
        struct stat info {};
        ASSERT_EQ(stat((outside + "/" + name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
    struct stat info {};
    ASSERT_EQ(lstat(FilePath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0664u);
    ASSERT_EQ(lstat((FilePath() + ".lock").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The planted link itself is what was kept aside, still a link, never copied through.
    ASSERT_EQ(lstat((FilePath() + ".bak2").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("users.cfg.bak2"), std::string::npos);
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), std::vector<std::string>{"Mine"});
}

TEST_F(UserProfileTest, TwoGamesSavingAtOnceAlwaysLeaveAWholeFile) {
    TUserProfile::AddNewUser().name = "Start";
    ASSERT_TRUE(TUserProfile::Save());
    // Each copy of the game saves again and again, a name that grows with every save.
    auto startGame = [this](int game) {
        const pid_t pid = fork();
        if (pid != 0) {
            return pid;
        }
        std::mt19937 jitter{unsigned(game)};
        TUserProfile::Reset();
        TSystemFullaccess::SetOverride(dir);
        TUserProfile::AddNewUser().name = "Game" + std::to_string(game);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        int failed = 0;
        for (int save = 0; std::chrono::steady_clock::now() < end; ++save) {
            TUserProfile::AddNewUser().name = std::to_string(save);
            // A save that finds the other copy saving is made later, as the game does on its
            // next frames and at the latest when it ends.
            failed += TUserProfile::Save() || TUserProfile::FinishPendingSave() ? 0 : 1;
            usleep(useconds_t(jitter() % 3000));
        }
        std::_Exit(failed == 0 ? 0 : 1);
    };
    const pid_t games[2] = {startGame(1), startGame(2)};
    int reads = 0;
    auto expectWholeFile = [&] {
        std::string bytes;
        ASSERT_TRUE(ReadFile(FilePath(), bytes));
        TProfileFileContents contents;
        EXPECT_NO_THROW(ReadProfileFile(bytes, contents)) << "after " << reads << " reads";
        EXPECT_GE(contents.profiles.size(), 1u);
        ++reads;
    };
    for (int running = 2; running > 0;) {
        expectWholeFile();
        int status = 0;
        for (pid_t game : games) {
            if (waitpid(game, &status, WNOHANG) == game) {
                --running;
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
            }
        }
    }

    // Games killed at any moment of their saves, while another keeps saving.
    const pid_t steady = startGame(3);
    std::mt19937 jitter{7};
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t victim = startGame(10 + kill);
        usleep(useconds_t(jitter() % 20000));
        ::kill(victim, SIGKILL);
        waitpid(victim, nullptr, 0);
        expectWholeFile();
    }
    int status = 0;
    waitpid(steady, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    expectWholeFile();
    // The next save clears what the killed games left.
    ASSERT_TRUE(TUserProfile::Save());
    EXPECT_EQ(FolderEntries(),
              (std::set<std::string>{"comfort.ini", "users.cfg", "users.cfg.lock"}));
}

TEST_F(UserProfileTest, ASaveWaitsForAnotherGameAndKeepsTheDataWhenItCannot) {
    TUserProfile::AddNewUser().name = "First";
    ASSERT_TRUE(TUserProfile::Save());
    const std::string before = FileBytes();
    TUserProfile::GetCurrent()->name = "Second";
    TUserProfile::saveLockWaitMs = 50;
    {
        TFileLock other;  // another copy of the game, stuck in the middle of its save
        ASSERT_TRUE(other.Acquire(FilePath() + ".lock", 0));
        EXPECT_FALSE(TUserProfile::Save());
        EXPECT_FALSE(TUserProfile::Save());
    }
    EXPECT_EQ(FileBytes(), before);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("another copy of the game is saving"), std::string::npos);
    // Nothing was lost: the next save writes what the player did meanwhile.
    EXPECT_TRUE(TUserProfile::Save());
    TUserProfile::saveLockWaitMs = 2000;
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), std::vector<std::string>{"Second"});
}

// Bob starts, Alice starts and saves her new profile, Bob saves: both are in the file, and
// each copy's current profile stays its own.
TEST_F(UserProfileTest, TwoCopiesSavingNewProfilesKeepBoth) {
    TUserProfile::AddNewUser().name = "Start";
    ASSERT_TRUE(TUserProfile::Save());
    TUserProfile::Reset();
    TUserProfile::Load();
    OtherCopy([] { TUserProfile::AddNewUser().name = "Alice"; });
    TUserProfile::AddNewUser().name = "Bob";
    ASSERT_TRUE(TUserProfile::Save());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Bob", "Alice"}));
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Bob");
    EXPECT_NE(Profile("Bob").id, Profile("Alice").id);

    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Bob", "Alice"}));
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Bob");
    OtherCopy([] {});  // Alice's copy sees Bob, and its save loses nobody
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Bob", "Alice"}));
}

// One profile played in both copies keeps the better of each result and the higher of each
// counter; a profile only the other copy played is taken as it saved it; a removal in
// either copy stands when the other did not play that profile since.
TEST_F(UserProfileTest, ASaveMergesWhatAnotherCopySavedMeanwhile) {
    for (const char* name : {"Anne", "Cid", "Dora", "Eve"}) {
        TUserProfile::AddNewUser().name = name;
    }
    Profile("Anne").AddLevelScore(ISLAND, 0, 100, 5000, 10, 3, 1);
    MakeCurrent("Anne");
    ASSERT_TRUE(TUserProfile::Save());

    OtherCopy([] {
        TUserProfile& anne = Profile("Anne");
        anne.AddLevelScore(ISLAND, 0, 150, 4000, 9, 5, 0);
        anne.AddLevelScore(ISLAND, 2, 70, 3000, 4, 1, 0);
        anne.SetPayed(NELL, 0, 10, 2);
        anne.achievements[0].data = 7;
        anne.achievements[0].reached = 1;
        anne.tutorialSmashHint = 0;
        Profile("Cid").AddLevelScore(NELL, 0, 40, 2000, 5, 2, 2);
        MakeCurrent("Eve");
        TUserProfile::RemoveCurrentUser();
        MakeCurrent("Cid");
    });
    TUserProfile& anne = Profile("Anne");
    anne.AddLevelScore(ISLAND, 0, 200, 6000, 12, 3, 1);
    anne.AddLevelScore(ISLAND, 1, 90, 3500, 6, 0, 0);
    anne.achievements[0].data = 5;
    MakeCurrent("Dora");
    TUserProfile::RemoveCurrentUser();
    MakeCurrent("Anne");
    ASSERT_TRUE(TUserProfile::Save());

    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anne", "Cid"}));
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Anne");
    const TUserProfile& merged = Profile("Anne");
    const TLevelData* first = merged.FindLevel(ISLAND, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->highScore, 200);
    EXPECT_EQ(first->bestTime, 4000);
    EXPECT_EQ(first->moves, 9);
    EXPECT_EQ(first->coins, 5);
    EXPECT_EQ(first->bananas, 1);
    EXPECT_EQ(merged.CompletedLevels(ISLAND), 3);
    EXPECT_EQ(merged.IsLevelLocked(NELL, 0), 0);
    EXPECT_EQ(merged.achievements[0].data, 7);
    EXPECT_EQ(merged.achievements[0].reached, 1);
    EXPECT_EQ(merged.tutorialSmashHint, 0);
    EXPECT_EQ(Profile("Cid").GetLevelScore(NELL, 0), 40);
}

// Each way the folder can refuse a save has its own message naming the folder and the
// reason, and a save that finds another copy saving does not wait for it.
TEST_F(UserProfileTest, AFolderThatRefusesSavesSaysWhyAndNothingWaits) {
    TUserProfile::AddNewUser().name = "Kept";
    ASSERT_TRUE(TUserProfile::Save());
    const std::string before = FileBytes();
    // An ordinary account must reach the test's folder.
    chmod(std::filesystem::path(dir).parent_path().c_str(), 0711);
    chmod(FilePath().c_str(), 0644);
    const std::string notAFolder = dir + "-file";
    ASSERT_TRUE(WriteFileAtomic(notAFolder, "x", {0644, nullptr}));
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> names;  // read at the start
        std::vector<std::string> says;   // in the notices, in order
    } cases[] = {
        {"a folder the player may read but not write",
         [&] {
             std::filesystem::remove(FilePath() + ".lock");
             chmod(dir.c_str(), 0555);
         },
         {"Kept"},
         {"cannot be saved in the folder " + dir + "/ (no permission to use it)"}},
        {"a folder the player may not enter",
         [&] { chmod(dir.c_str(), 0); },
         {},
         {"The profile file " + FilePath() + " cannot be read (no permission to use it)",
          "cannot be saved in the folder " + dir + "/ (no permission to use it)"}},
        {"a data folder that is a file",
         [&] { TSystemFullaccess::SetOverride(notAFolder); },
         {},
         {"cannot be saved in the folder " + notAFolder +
          "/ (the folder is missing and cannot be made)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const TOutcome outcome = AsPlayer();
        chmod(dir.c_str(), 0755);
        TSystemFullaccess::SetOverride(dir);
        EXPECT_EQ(outcome.names, c.names);
        EXPECT_FALSE(outcome.saved);
        ASSERT_EQ(outcome.notices.size(), c.says.size());
        for (size_t i = 0; i < c.says.size(); ++i) {
            EXPECT_NE(outcome.notices[i].find(c.says[i]), std::string::npos) << outcome.notices[i];
        }
        EXPECT_EQ(FileBytes(), before);
    }

    // Another copy in the middle of its save: even a long wait allowed for the end of the
    // game is not spent in a save, which would freeze the frame it was made in.
    TUserProfile::Reset();
    TUserProfile::Load();
    TUserProfile::GetCurrent()->name = "Changed";
    TUserProfile::saveLockWaitMs = 3600 * 1000;
    TFileLock other;
    ASSERT_TRUE(other.Acquire(FilePath() + ".lock", 0));
    EXPECT_FALSE(TUserProfile::Save());
    EXPECT_TRUE(TUserProfile::HasPendingSave());
    TUserProfile::SavePending();  // the next frame: still taken
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("another copy of the game is saving in " + dir + "/"),
              std::string::npos)
        << notices[0];
    EXPECT_EQ(FileBytes(), before);
    other.Release();
    TUserProfile::SavePending();  // a later frame: free, and the save is made
    EXPECT_FALSE(TUserProfile::HasPendingSave());
    TUserProfile::saveLockWaitMs = 2000;
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), std::vector<std::string>{"Changed"});
}

// A temporary file a killed copy left is cleared at the next start, but not while another
// copy is saving (it may be that copy's own).
TEST_F(UserProfileTest, AStartClearsWhatAKilledCopyLeft) {
    TUserProfile::AddNewUser().name = "Start";
    ASSERT_TRUE(TUserProfile::Save());
    ASSERT_TRUE(WriteFileAtomic(FilePath() + ".tmp-k1lled", "half a file"));
    {
        TFileLock other;
        ASSERT_TRUE(other.Acquire(FilePath() + ".lock", 0));
        TUserProfile::Reset();
        TUserProfile::Load();
        EXPECT_TRUE(PathTaken(FilePath() + ".tmp-k1lled"));
    }
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(FolderEntries(),
              (std::set<std::string>{"comfort.ini", "users.cfg", "users.cfg.lock"}));
    EXPECT_EQ(Names(), std::vector<std::string>{"Start"});
}

TEST_F(UserProfileTest, AKillWhileSavingOverADamagedFileLeavesOneOfTheTwo) {
    const std::string damaged = Int(40) + "damaged";
    WriteBytes(damaged);
    TUserProfile::Load();
    TUserProfile::AddNewUser().name = "New";
    // The damaged file is kept aside, the new one is on disk, and the game dies before the
    // new one takes the name.
    TUserProfile::beforeReplace = [] { std::_Exit(3); };
    EXPECT_EXIT(TUserProfile::Save(), ::testing::ExitedWithCode(3), "");
    TUserProfile::beforeReplace = nullptr;
    EXPECT_EQ(FileBytes(), damaged);
    std::string kept;
    ASSERT_TRUE(ReadFile(FilePath() + ".bak", kept));
    EXPECT_EQ(kept, damaged);

    // The next start finds the same damaged file; it is not kept a second time.
    TUserProfile::Reset();
    TUserProfile::Load();
    TUserProfile::AddNewUser().name = "New";
    ASSERT_TRUE(TUserProfile::Save());
    EXPECT_FALSE(PathTaken(FilePath() + ".bak2"));
    ASSERT_TRUE(ReadFile(FilePath() + ".bak", kept));
    EXPECT_EQ(kept, damaged);
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(Names(), std::vector<std::string>{"New"});
}

// A file with more profiles than the game keeps would be read back as damage: the last place
// is refused, and a full crew saves and loads whole.
TEST_F(UserProfileTest, NoProfileBeyondTheLimitAndAFullCrewComesBackWhole) {
    for (int i = 0; i < TUserProfile::MAX_PROFILES; ++i) {
        ASSERT_NE(TUserProfile::TryAddNewUser(), nullptr) << i;
        TUserProfile::GetCurrent()->name = "Sailor " + std::to_string(i);
    }
    TUserProfile* keeper = TUserProfile::FindUserById(TUserProfile::GetProfiles()[7]->id);
    EXPECT_EQ(TUserProfile::TryAddNewUser(), nullptr);
    EXPECT_EQ(TUserProfile::GetCurrent(), keeper) << "a refused profile changes nothing";
    // Callers that need a profile keep the current one.
    EXPECT_EQ(&TUserProfile::AddNewUser(), keeper);
    ASSERT_EQ(TUserProfile::GetProfiles().size(), size_t(TUserProfile::MAX_PROFILES));

    ASSERT_TRUE(TUserProfile::Save());
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(notices, std::vector<std::string>{});
    EXPECT_FALSE(PathTaken(FilePath() + ".bak"));
    ASSERT_EQ(TUserProfile::GetProfiles().size(), size_t(TUserProfile::MAX_PROFILES));
    EXPECT_EQ(TUserProfile::GetProfiles().back()->name,
              "Sailor " + std::to_string(TUserProfile::MAX_PROFILES - 1));
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Sailor 7");

    // One place freed is one place to fill.
    TUserProfile::RemoveCurrentUser();
    EXPECT_NE(TUserProfile::TryAddNewUser(), nullptr);
    EXPECT_EQ(TUserProfile::TryAddNewUser(), nullptr);
}

TEST_F(UserProfileTest, AbsurdFilesAreDamageAndKeptAside) {
    TUserProfile::AddNewUser().name = std::string(TUserProfile::MAX_NAME_LENGTH, 'n');
    ASSERT_TRUE(TUserProfile::Save());
    const std::string longestName = FileBytes();
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 1u);  // the longest sane name is fine

    TUserProfile::GetCurrent()->name += "n";
    ASSERT_TRUE(TUserProfile::Save());
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 0u);
    ASSERT_TRUE(TUserProfile::Save());
    EXPECT_TRUE(PathTaken(FilePath() + ".bak"));

    // A file too large to be a profile file is not even read; it is kept by a link, not
    // copied (the test file is sparse, so this stays cheap).
    const std::string huge = dir + "/users.cfg";
    WriteBytes(longestName);
    ASSERT_EQ(truncate(huge.c_str(), TUserProfile::MAX_FILE_BYTES + 1), 0);
    struct stat before {};
    ASSERT_EQ(stat(huge.c_str(), &before), 0);
    TUserProfile::Reset();
    TUserProfile::Load();
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 0u);
    ASSERT_TRUE(TUserProfile::Save());
    struct stat kept {};
    ASSERT_EQ(stat((FilePath() + ".bak2").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino);
    EXPECT_EQ(kept.st_size, TUserProfile::MAX_FILE_BYTES + 1);
}
