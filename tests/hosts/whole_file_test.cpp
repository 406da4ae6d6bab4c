// A file under its name only when whole: the temporary file beside it, the
// rename, and every failure leaving the folder as it was.
#include "hosts/files/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a new empty folder of its own, so names() can be compared with exact sets: a
// temporary file left behind shows up as an extra name.
class WholeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ring-whole-XXXXXX";
        // mkdtemp writes the name it chose over the X's in place, so tmpl has to be a writable
        // array and dir_ is taken from it afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
        return out;
    }
    // A missing file reads as an empty string here, so an expected non-empty text also proves that
    // the file exists.
    std::string content(const char* name) const {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
};

TEST_F(WholeFileTest, TheNameAppearsOnlyWhenTheFileIsWholeAndNothingElseStays) {
    {
        pc::WholeFile f;
        ASSERT_TRUE(f.open(path("shot.png")));
        std::fputs("whole", f.stream());
        EXPECT_EQ(names().count("shot.png"), 0u);  // only the temporary file, beside it
        EXPECT_EQ(names().size(), 1u);
        ASSERT_TRUE(f.finish());
        ASSERT_TRUE(f.place(path("shot.png"), false));
    }
    EXPECT_EQ(names(), std::set<std::string>{"shot.png"});
    EXPECT_EQ(content("shot.png"), "whole");
    {
        // Ends its scope without finish() or place(), so the destructor does the clean-up, and the
        // shot.png placed before must survive it.
        pc::WholeFile f;  // never placed: removed when it goes
        ASSERT_TRUE(f.open(path("shot.png")));
        std::fputs("part", f.stream());
    }
    EXPECT_EQ(names(), std::set<std::string>{"shot.png"});
}

TEST_F(WholeFileTest, ATakenNameIsKeptUnlessReplacing) {
    { std::ofstream(dir_ / "a") << "old"; }
    // The stream is a temporary and closes at the end of the statement, so "old" is on disk before
    // the name is contested.
    pc::WholeFile f;
    ASSERT_TRUE(f.open(path("a")));
    std::fputs("new", f.stream());
    ASSERT_TRUE(f.finish());
    EXPECT_FALSE(f.place(path("a"), false));
    EXPECT_EQ(f.error(), EEXIST);
    EXPECT_EQ(content("a"), "old");
    ASSERT_TRUE(f.place(path("b"), false));  // the finished file is still there for another name
    EXPECT_EQ(content("b"), "new");

    pc::WholeFile g;
    ASSERT_TRUE(g.open(path("a")));
    std::fputs("newer", g.stream());
    ASSERT_TRUE(g.finish());
    ASSERT_TRUE(g.place(path("a"), true));
    EXPECT_EQ(content("a"), "newer");
    // Both f and g are still alive here, so the temporary names are gone through place() and not
    // through the destructors.
    EXPECT_EQ(names(), (std::set<std::string>{"a", "b"}));
}

TEST_F(WholeFileTest, FailuresLeaveTheFolderAsItWas) {
    pc::WholeFile none;
    EXPECT_FALSE(none.open(path("no/such/folder/x")));
    EXPECT_EQ(none.error(), ENOENT);
    // Past the file-size limit, in a child (the limit is the process's).
    const pid_t pid = fork();
    if (pid == 0) {
        // Crossing the limit raises SIGXFSZ, which by default kills the process; ignored, the
        // write fails with EFBIG instead, which is what the child checks for.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {1000, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        pc::WholeFile f;
        if (!f.open(path("big"))) _exit(2);
        // 2000 bytes against a soft limit of 1000. stdio may buffer them, so the results of fputc
        // prove nothing and finish() has to report the failure.
        for (int i = 0; i < 2000; ++i) std::fputc('x', f.stream());
        if (f.finish()) _exit(3);
        // _exit runs no destructors, so the empty folder expected below means that the failed
        // finish() had already removed the temporary file.
        _exit(f.error() == EFBIG ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(names().empty());
}

}  // namespace
