// The list of the programs: the C++ table names what the build builds, and
// each entry starts its program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/headless/headless.h"
#include "pc/host.h"
#include "tools/programs.h"

namespace {

TEST(Programs, TheTableNamesTheBuildsProgramsInItsOrder) {
    std::string table;
    for (const pc::Program* p : ring::programs()) {
        ASSERT_NE(p, nullptr) << "a viewer's find_program does not know a program that programs.cmake gives it";
        table += (table.empty() ? "" : ",") + std::string(p->name);
    }
    EXPECT_EQ(table, RING_BUILD_PROGRAMS) << "the C++ list and programs.cmake disagree";
    EXPECT_EQ(ring::program_names(","), RING_BUILD_PROGRAMS);
}

// The scripts' list (programs.list, written by the configure): the first
// word of each line, the program's name, in the table's order.
TEST(Programs, TheScriptsListNamesTheSamePrograms) {
    std::ifstream in(RING_PROGRAMS_LIST);
    ASSERT_TRUE(in) << RING_PROGRAMS_LIST;
    std::string line, names;
    while (std::getline(in, line)) {
        std::string name, folder;
        std::istringstream(line) >> name >> folder;
        EXPECT_FALSE(folder.empty()) << "no folder on the line of " << name;
        names += (names.empty() ? "" : ",") + name;
    }
    EXPECT_EQ(names, RING_BUILD_PROGRAMS);
}

TEST(Programs, FoundByNameOnly) {
    for (const pc::Program* p : ring::programs()) EXPECT_EQ(ring::find_program(p->name), p);
    for (const char* name : {"", "wire", "Wirering", "wirering ", "solidring-b"})
        EXPECT_EQ(ring::find_program(name), nullptr) << '"' << name << '"';
}

TEST(Programs, CamelCaseNamesAsBenchmarksAre) {
    const struct {
        const char* name;
        const char* camel;
    } cases[] = {{"wirering", "Wirering"}, {"wirering-b", "WireringB"}, {"a_b-c", "ABC"}, {"", ""}, {"x--y", "XY"}};
    for (const auto& c : cases) EXPECT_EQ(ring::camel_case(c.name), c.camel) << c.name;
}

// Each entry runs its own program: its start keys lead to a first frame,
// and q ends it with status 0.
TEST(Programs, EachEntryStartsItsProgramAndQuits) {
    setenv("BGIPATH", RING_BIN_DIR, 1);
    for (const pc::Program* p : ring::programs()) {
        SCOPED_TRACE(p->name);
        EXPECT_NE(p->summary[0], '\0');
        pc::HeadlessHost host;
        host.keys(p->start_keys).wait(1).keys("q");
        EXPECT_EQ(pc::run_program(&host, [p] { return p->main(*p); }), 0);
        EXPECT_GE(host.shown(), 1);
    }
}

}  // namespace
