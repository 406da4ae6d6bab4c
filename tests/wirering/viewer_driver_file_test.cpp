// Where the viewer looks for its driver file, and what it says when none is found.
#include "tests/wirering/viewer_fixture.h"

namespace viewer_test {

class ErrorPath : public Viewer {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("wirering_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        pc::set_driver_folder("");
        std::filesystem::current_path(saved_);
        std::filesystem::remove_all(dir_);
    }
    std::string expected_text() const {
        return std::string("Graphics error: ") + pc::grapherrormsg(pc::grFileNotFound) +
               "\nPress any key to halt:";
    }
    std::filesystem::path dir_;
    std::filesystem::path saved_ = std::filesystem::current_path();
};

TEST_F(ErrorPath, DriverFileMissingFromBgiPath) {
    setenv("BGIPATH", dir_.c_str(), 1);
    host.keys("xq");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(host.text_output(), expected_text());
    EXPECT_NE(host.text_output().find(dir_.string()), std::string::npos);
    EXPECT_FALSE(host.display_open());
    EXPECT_TRUE(shots.empty());
    // Exactly one key was taken: 'q' is still there.
    EXPECT_FALSE(host.script_done());
}

TEST_F(ErrorPath, NoBgiPathAndNoDriverFileInTheCurrentDirectory) {
    unsetenv("BGIPATH");
    std::filesystem::current_path(dir_);
    EXPECT_EQ(run(), 1);  // no key at all: the halt does not hang
    EXPECT_EQ(host.text_output(), expected_text());
    EXPECT_NE(host.text_output().find("current directory"), std::string::npos);
}

TEST_F(ErrorPath, NoBgiPathFindsTheDriverFileInTheCurrentDirectory) {
    unsetenv("BGIPATH");
    std::filesystem::current_path(RING_BIN_DIR);
    host.keys("q");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(host.text_output(), "");
}

// An installed program's data folder is looked in last, and only without BGIPATH.
TEST_F(ErrorPath, NoBgiPathFallsBackToTheDriverFolder) {
    unsetenv("BGIPATH");
    std::filesystem::current_path(dir_);
    pc::set_driver_folder(RING_BIN_DIR);
    host.keys("q");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(host.text_output(), "");
}

TEST_F(ErrorPath, TheCurrentDirectoryComesBeforeTheDriverFolder) {
    // A damaged file in the current directory is the one used and reported.
    unsetenv("BGIPATH");
    std::filesystem::current_path(dir_);
    std::FILE* f = std::fopen(pc::kDriverFileName, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a driver file", f);
    std::fclose(f);
    pc::set_driver_folder(RING_BIN_DIR);
    host.keys("x");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(host.text_output().find("RINGGFX.DRV in the current directory is damaged"), std::string::npos)
        << host.text_output();
}

TEST_F(ErrorPath, BgiPathAloneIsSearchedEvenWithADriverFolder) {
    setenv("BGIPATH", dir_.c_str(), 1);
    std::filesystem::current_path(RING_BIN_DIR);  // has a driver file: not looked at
    pc::set_driver_folder(RING_BIN_DIR);
    host.keys("x");
    EXPECT_EQ(run(), 1);
    const std::string& out = host.text_output();
    EXPECT_EQ(out, expected_text());
    EXPECT_NE(out.find("not found in " + dir_.string() + "; point BGIPATH at the folder"),
              std::string::npos) << out;
}

TEST_F(ErrorPath, TheErrorNamesEveryFolderTried) {
    unsetenv("BGIPATH");
    std::filesystem::create_directories(dir_ / "cwd");
    std::filesystem::current_path(dir_ / "cwd");
    const std::string data = (dir_ / "share").string();
    pc::set_driver_folder(data.c_str());
    host.keys("x");
    EXPECT_EQ(run(), 1);
    const std::string& out = host.text_output();
    EXPECT_EQ(out, expected_text());
    EXPECT_NE(out.find("not found in the current directory or in " + data +
                       "; point BGIPATH at the folder that holds it"),
              std::string::npos) << out;
}

}  // namespace viewer_test
