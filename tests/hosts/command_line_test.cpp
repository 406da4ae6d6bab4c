// The desktop programs' command line: argument lists and what each gives
// (status, standard output, standard error, the options), in-process.
#include "hosts/cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/cli/install_paths.h"

namespace {

// Checks the command line parser by running it on argument lists and comparing the four things it
// hands back: a status, the two output texts and the options record. The tests go through one
// helper that supplies the program name and marks the options beforehand, so a line that was
// accepted can be told from one that left the record alone. Accepted and refused lines are kept in
// tables, each walked by one loop, so a new case is a new row. The last test covers how the data
// folder is derived from a program's path.
const pc::ProgramAbout kAbout = {"demo", "A demo program.", "  q  quit\n"};

struct Parsed {
    // -1 means go on and start the program, 0 that help or the version was asked for and the
    // program should end, 2 that the line was refused.
    int status;
    std::string out, err;
    pc::WindowOptions options;
};

Parsed parse(std::vector<const char*> args) {
    // The parser gets a list shaped like main's argv, with the program name in front, so
    // parse({"-f"}) passes two arguments.
    args.insert(args.begin(), "demo");
    Parsed p;
    p.options.width = -7;  // a mark: refused lines leave the options alone
    // Both texts come back as strings instead of being printed, which lets the tests compare them
    // exactly.
    p.status = pc::parse_command_line(static_cast<int>(args.size()), args.data(), kAbout, &p.options,
                                      &p.out, &p.err);
    return p;
}

// Ends the error text of a refused line, after the reason. The comparison is exact, so a change of
// wording in the parser has to be made here too.
const char kUsage[] = "Usage: demo [OPTION]...\nTry 'demo --help' for more information.\n";

TEST(CommandLine, NoArgumentsStartWithTheDefaults) {
    const Parsed p = parse({});
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "");
    // A fresh record supplies the expected value for full_screen and record_limit, so those
    // defaults may change without touching this test. The other fields are pinned to the values
    // written here.
    const pc::WindowOptions d;
    EXPECT_EQ(p.options.full_screen, d.full_screen);
    // Zero and not the -7 set beforehand: an accepted line overwrites the whole width, even when
    // no size was given.
    EXPECT_EQ(p.options.width, 0);
    EXPECT_EQ(p.options.height, 0);
    EXPECT_EQ(p.options.filter, pc::Filter::Sharp);
    EXPECT_EQ(p.options.presenter, pc::Presenter::Auto);
    // -1 stands for no --refresh at all, and must stay distinct from 0, which the option accepts
    // as a value.
    EXPECT_EQ(p.options.refresh_hz, -1);
    EXPECT_EQ(p.options.shot, pc::ShotKind::Page);
    EXPECT_EQ(p.options.record_path, "");
    EXPECT_EQ(p.options.record_limit, d.record_limit);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
    for (const char* arg : {"--help", "-h"}) {
        const Parsed p = parse({arg});
        EXPECT_EQ(p.status, 0) << arg;
        EXPECT_EQ(p.err, "") << arg;
        // rfind with position 0 can match only at the very start, so this asks whether the help
        // begins with these two lines.
        EXPECT_EQ(p.out.rfind("Usage: demo [OPTION]...\nA demo program.\n", 0), 0u) << p.out;
        for (const char* part : {"--full-screen", "--size WxH", "--scale N", "--filter", "--presenter",
                                 "--refresh HZ", "--screenshot", "--record FILE", "--record-limit",
                                 "--version", "  q  quit\n", "Ctrl+F5", "demo-NNNN.png", "BGIPATH"})
            EXPECT_NE(p.out.find(part), std::string::npos) << part;
        // A folder is never broken: a longer one than the line stands alone.
        const std::string folder = pc::installed_data_folder() + ".";
        // The folder ends its sentence in the help, hence the full stop joined to it above.
        EXPECT_NE(p.out.find(folder), std::string::npos) << p.out;
        // Walks the help line by line: nl is the newline that ends the current line, and the next
        // one starts just after it. This relies on the text ending in a newline.
        for (size_t at = 0, nl; at < p.out.size(); at = nl + 1) {
            nl = p.out.find('\n', at);
            const std::string line = p.out.substr(at, nl - at);
            // The one exception to the width limit: the indented folder alone on its line, whose
            // length depends on where the program is installed.
            if (line == "           " + folder) continue;
            // The newline is not part of line, so 79 counts the visible characters only.
            EXPECT_LE(line.size(), 79u) << "a line of the help is too long: " << line;
        }
    }
    for (const char* arg : {"--version", "-V"}) {
        const Parsed p = parse({arg});
        EXPECT_EQ(p.status, 0);
        // RING_VERSION has to be a string literal, since it is joined to its neighbours at compile
        // time.
        EXPECT_EQ(p.out, "demo " RING_VERSION "\n");
        EXPECT_EQ(p.err, "");
    }
    // Read left to right: what comes first decides.
    EXPECT_EQ(parse({"--version", "--bogus"}).status, 0);
    // The same two options the other way round: here the unknown one is met first, and the version
    // no longer saves the line.
    EXPECT_EQ(parse({"--bogus", "--version"}).status, 2);
}

TEST(CommandLine, TheHelpNamesTheInstalledDataFolder) {
    const std::string data = pc::installed_data_folder();
    // Must stop the test here, because an empty string is found in any text and the search below
    // would then prove nothing.
    ASSERT_FALSE(data.empty());
    EXPECT_NE(parse({"--help"}).out.find(data), std::string::npos);
}

// Lines that start the program, and what they set.
struct Good {
    std::vector<const char*> args;
    // A plain function pointer, so the checks in the table can be lambdas only as long as they
    // capture nothing.
    bool (*check)(const pc::WindowOptions&);
};

TEST(CommandLine, OptionsFillTheRecord) {
    using O = pc::WindowOptions;
    // --scale N stands for N times 640 x 480, so 3 gives 1920 x 1440, and it fills the same width
    // and height as --size. Suffixes of --record-limit are powers of 1024: 512k is 524288 bytes
    // and 64M is 67108864. Options with a value are tried both as two arguments and joined by an
    // equals sign.
    const Good cases[] = {
        {{"-f"}, [](const O& o) { return o.full_screen; }},
        {{"--full-screen"}, [](const O& o) { return o.full_screen; }},
        {{"--size", "800x600"}, [](const O& o) { return o.width == 800 && o.height == 600; }},
        {{"--size=1x16384"}, [](const O& o) { return o.width == 1 && o.height == 16384; }},
        {{"--size", "1024X768"}, [](const O& o) { return o.width == 1024 && o.height == 768; }},
        {{"--scale", "1"}, [](const O& o) { return o.width == 640 && o.height == 480; }},
        {{"--scale=3"}, [](const O& o) { return o.width == 1920 && o.height == 1440; }},
        // The last of --size and --scale wins.
        {{"--scale", "2", "--size", "700x500"}, [](const O& o) { return o.width == 700 && o.height == 500; }},
        {{"--size", "700x500", "--scale", "2"}, [](const O& o) { return o.width == 1280 && o.height == 960; }},
        {{"--filter", "sharp"}, [](const O& o) { return o.filter == pc::Filter::Sharp; }},
        {{"--filter", "nearest"}, [](const O& o) { return o.filter == pc::Filter::Nearest; }},
        {{"--filter=integer"}, [](const O& o) { return o.filter == pc::Filter::Integer; }},
        {{"--presenter", "auto"}, [](const O& o) { return o.presenter == pc::Presenter::Auto; }},
        {{"--presenter", "surface"}, [](const O& o) { return o.presenter == pc::Presenter::Surface; }},
        {{"--presenter=renderer"}, [](const O& o) { return o.presenter == pc::Presenter::Renderer; }},
        {{"--refresh", "0"}, [](const O& o) { return o.refresh_hz == 0; }},
        {{"--refresh", "60"}, [](const O& o) { return o.refresh_hz == 60; }},
        {{"--refresh=1000"}, [](const O& o) { return o.refresh_hz == 1000; }},
        {{"--screenshot", "window"}, [](const O& o) { return o.shot == pc::ShotKind::Window; }},
        {{"--screenshot=page"}, [](const O& o) { return o.shot == pc::ShotKind::Page; }},
        {{"--record", "out.gif"}, [](const O& o) { return o.record_path == "out.gif"; }},
        // A value that looks like an option is still the value.
        {{"--record", "--help"}, [](const O& o) { return o.record_path == "--help"; }},
        {{"--record=a=b.gif"}, [](const O& o) { return o.record_path == "a=b.gif"; }},
        {{"--record-limit", "1000"}, [](const O& o) { return o.record_limit == 1000; }},
        {{"--record-limit", "64M"}, [](const O& o) { return o.record_limit == 64u << 20; }},
        {{"--record-limit=512k"}, [](const O& o) { return o.record_limit == 512u << 10; }},
        {{"--record-limit", "2GB"}, [](const O& o) { return o.record_limit == size_t{2} << 30; }},
        {{"--"}, [](const O& o) { return !o.full_screen && o.width == 0; }},
        {{"-f", "--refresh", "0", "--filter", "integer", "--"},
         [](const O& o) { return o.full_screen && o.refresh_hz == 0 && o.filter == pc::Filter::Integer; }},
    };
    for (const Good& c : cases) {
        const Parsed p = parse(c.args);
        std::string line;
        // The arguments are joined only to name the failing row in the messages.
        for (const char* a : c.args) line += std::string(a) + " ";
        // The parser's own error text is added, so a row refused by mistake shows why.
        EXPECT_EQ(p.status, -1) << line << p.err;
        EXPECT_EQ(p.out, "") << line;
        EXPECT_EQ(p.err, "") << line;
        EXPECT_TRUE(c.check(p.options)) << line;
    }
}

// Lines that are refused: status 2, the reason and the usage on standard
// error, nothing on standard output.
struct Bad {
    std::vector<const char*> args;
    // Only the middle of the error text; the program name before it and the usage after it are
    // added in the loop.
    const char* reason;
};

TEST(CommandLine, AnythingElseIsRefusedWithTheUsage) {
    // Many rows sit just past a limit: 16385 where 16384 is accepted as a height, 1001 Hz where
    // 1000 passes, -1 Hz though that is the default inside the record. Names must match in full
    // and in case, so --full is no short form of --full-screen, and -fh is not split into -f and
    // -h.
    const Bad cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-fh"}, "unknown option '-fh'"},
        {{"--full"}, "unknown option '--full'"},
        {{"--HELP"}, "unknown option '--HELP'"},
        {{"file.txt"}, "unexpected argument 'file.txt'"},
        {{"-"}, "unexpected argument '-'"},
        {{""}, "unexpected argument ''"},
        {{"--", "-f"}, "unexpected argument '-f'"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--full-screen=1"}, "option '--full-screen' takes no value"},
        {{"--size"}, "option '--size' needs a value"},
        {{"--record"}, "option '--record' needs a value"},
        {{"--size", "0x0"}, "invalid value '0x0' for --size"},
        {{"--size", "abc"}, "invalid value 'abc' for --size"},
        {{"--size", "800"}, "invalid value '800' for --size"},
        {{"--size", "800x"}, "invalid value '800x' for --size"},
        {{"--size", "x600"}, "invalid value 'x600' for --size"},
        {{"--size", "-800x600"}, "invalid value '-800x600' for --size"},
        {{"--size", "800x600x2"}, "invalid value '800x600x2' for --size"},
        {{"--size", "16385x100"}, "invalid value '16385x100' for --size"},
        {{"--size", "99999999999x1"}, "invalid value '99999999999x1' for --size"},
        {{"--size", " 800x600"}, "invalid value ' 800x600' for --size"},
        {{"--scale", "0"}, "invalid value '0' for --scale"},
        {{"--scale", "17"}, "invalid value '17' for --scale"},
        {{"--scale", "1.5"}, "invalid value '1.5' for --scale"},
        {{"--filter", "linear"}, "invalid value 'linear' for --filter"},
        {{"--filter", "Sharp"}, "invalid value 'Sharp' for --filter"},
        {{"--filter="}, "invalid value '' for --filter"},
        {{"--presenter", "gpu"}, "invalid value 'gpu' for --presenter"},
        {{"--refresh", "-1"}, "invalid value '-1' for --refresh"},
        {{"--refresh", "+60"}, "invalid value '+60' for --refresh"},
        {{"--refresh", "60Hz"}, "invalid value '60Hz' for --refresh"},
        {{"--refresh", "1001"}, "invalid value '1001' for --refresh"},
        {{"--screenshot", "both"}, "invalid value 'both' for --screenshot"},
        {{"--record", ""}, "invalid value '' for --record"},
        {{"--record-limit", "0"}, "invalid value '0' for --record-limit"},
        {{"--record-limit", "M"}, "invalid value 'M' for --record-limit"},
        {{"--record-limit", "-5M"}, "invalid value '-5M' for --record-limit"},
        {{"--record-limit", "5T"}, "invalid value '5T' for --record-limit"},
        {{"--record-limit", "65G"}, "invalid value '65G' for --record-limit"},
        {{"--record-limit", "99999999999"}, "invalid value '99999999999' for --record-limit"},
        // Control characters are not echoed to the terminal.
        {{"--\x1b[2J"}, "unknown option '--?[2J'"},
    };
    for (const Bad& c : cases) {
        const Parsed p = parse(c.args);
        std::string line;
        // Quoted here, unlike in the accepted table, so that an empty argument or a leading space
        // can be seen in a failure message.
        for (const char* a : c.args) line += std::string("'") + a + "' ";
        EXPECT_EQ(p.status, 2) << line;
        EXPECT_EQ(p.out, "") << line;
        // Compares the whole text, so exactly one reason is reported: for -x it is "demo: unknown
        // option '-x'", a newline and then the usage.
        EXPECT_EQ(p.err, std::string("demo: ") + c.reason + "\n" + kUsage) << line;
        // The mark from the helper is still there, so the refused line did not write a width, not
        // even the default 0.
        EXPECT_EQ(p.options.width, -7) << line;
    }
}

TEST(InstallPaths, TheDataFolderIsFoundBesideTheProgramsFolder) {
    // The program's name and the folder holding it are dropped and share/ringviewers is put in
    // their place, so an installation moved as a whole still finds its data.
    EXPECT_EQ(pc::data_folder_for("/usr/bin/wirering"), "/usr/share/ringviewers");
    EXPECT_EQ(pc::data_folder_for("/opt/moved/bin/solidring"), "/opt/moved/share/ringviewers");
    // An unknown program path gives an empty folder, not a relative one.
    EXPECT_EQ(pc::data_folder_for(""), "");
    // The running test binary has a path: the folder is found from it.
    EXPECT_NE(pc::installed_data_folder(), "");
}

}  // namespace
