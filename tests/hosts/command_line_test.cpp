// The desktop programs' command line and settings file: argument lists and
// files, and what each gives (status, standard output, standard error, the
// options), in-process.
#include "hosts/cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "hosts/cli/install_paths.h"
#include "hosts/cli/settings_file.h"
#include "hosts/cli/user_folders.h"

namespace {

// The name turns up in the usage line, in front of each command-line error and in the saved files'
// names, so the expected texts below spell "demo". The third text is the list of keys, which the
// help has to contain as it stands.
const pc::ProgramAbout kAbout = {"demo", "A demo program.", "  q  quit\n"};

// Folders of the test's own: nothing of the user's is read.
const pc::UserFolders kNoFolders = {"/nonexistent-home", "/nonexistent-home/.config"};

// What one run of the parser gives: the status (-1 to start the program, 0 after printing, 2 for a
// refusal), both streams as text, and the options record.
struct Parsed {
    int status;
    std::string out, err;
    pc::WindowOptions options;
};

// Takes the arguments without the program's name. The vector comes by value because the name is
// put in front of it. The default folders do not exist, so a test sees a settings file only when
// it passes folders of its own.
Parsed parse(std::vector<const char*> args, const pc::UserFolders& folders = kNoFolders,
             const pc::ProgramAbout& about = kAbout) {
    // The parser expects a C argument list, with the program's name at index 0 and the first real
    // argument at index 1.
    args.insert(args.begin(), about.name);
    Parsed p;
    p.options.width = -7;  // a mark: refused lines leave the options alone
    // The vector holds borrowed pointers, so a caller's strings must outlive this call. No null
    // pointer ends the list: the count alone says where it stops.
    p.status = pc::parse_command_line(static_cast<int>(args.size()), args.data(), about, folders, &p.options,
                                      &p.out, &p.err);
    return p;
}

// What follows the reason when the command line is refused. A mistake in the settings file ends
// without it, as the tests of bad lines check by comparing the whole of standard error.
const char kUsage[] = "Usage: demo [OPTION]...\nTry 'demo --help' for more information.\n";

// A start leaves both streams empty. The width has to come back as 0 although parse() set it to -7
// beforehand, which shows that a successful parse writes the record even when no argument asks for
// anything.
TEST(CommandLine, NoArgumentsStartWithTheDefaults) {
    const Parsed p = parse({});
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "");
    // A record fresh from its constructor. Full screen and the recording limit are compared with
    // it, so their defaults can change without an edit here; the other values are written out and
    // pinned.
    const pc::WindowOptions d;
    EXPECT_EQ(p.options.full_screen, d.full_screen);
    EXPECT_EQ(p.options.width, 0);
    EXPECT_EQ(p.options.height, 0);
    EXPECT_EQ(p.options.filter, pc::Filter::Sharp);
    EXPECT_EQ(p.options.presenter, pc::Presenter::Auto);
    EXPECT_EQ(p.options.refresh_hz, -1);
    EXPECT_EQ(p.options.shot, pc::ShotKind::Page);
    EXPECT_EQ(p.options.record_path, "");
    EXPECT_EQ(p.options.record_limit, d.record_limit);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
    // Both spellings go through the same checks, so the short one cannot drift from the long one.
    for (const char* arg : {"--help", "-h"}) {
        const Parsed p = parse({arg});
        EXPECT_EQ(p.status, 0) << arg;
        EXPECT_EQ(p.err, "") << arg;
        // A search backwards from position 0 can match only at position 0, so this asks whether
        // the text starts with these two lines.
        EXPECT_EQ(p.out.rfind("Usage: demo [OPTION]...\nA demo program.\n", 0), 0u) << p.out;
        // Samples of the text, not the whole of it: the options, the keys taken from the program's
        // record, the names of saved files built from "demo", and the words on folders and the
        // environment.
        for (const char* part : {"--full-screen", "--size WxH", "--scale N", "--filter", "--presenter",
                                 "--refresh HZ", "--screenshot", "--record FILE", "--record-limit",
                                 "--save-to FOLDER", "--from-menu", "--version", "  q  quit\n", "Ctrl+F5",
                                 "demo-NNNN.png", "demo-NNNN.gif", "Pictures", "ringviewers.conf",
                                 "saved NAME", "BGIPATH"})
            EXPECT_NE(p.out.find(part), std::string::npos) << part;
        // The key that reaches a program on every desktop comes first.
        EXPECT_LT(p.out.find("Ctrl+Shift+F5"), p.out.find("Ctrl+Alt+F5"));
        // The comparison above would also hold if Ctrl+Alt+F5 were missing, because npos is the
        // largest size_t. This search makes sure it is there, and pins the place where the line
        // wraps.
        EXPECT_NE(p.out.find("(Ctrl+Alt+F5 too, where the desktop lets it\n"), std::string::npos);
    }
    for (const char* arg : {"--version", "-V"}) {
        const Parsed p = parse({arg});
        EXPECT_EQ(p.status, 0);
        // The three literals are joined at compile time, so RING_VERSION has to be a string
        // literal. Nothing but the name, the version and a newline may be printed.
        EXPECT_EQ(p.out, "demo " RING_VERSION "\n");
        EXPECT_EQ(p.err, "");
    }
    // Read left to right: what comes first decides.
    EXPECT_EQ(parse({"--version", "--bogus"}).status, 0);
    // The same two arguments the other way round: the unknown one is met first and refused, and
    // the version is never reached.
    EXPECT_EQ(parse({"--bogus", "--version"}).status, 2);
}

// Within 79 columns for the longest program name, wherever the programs lie:
// a data folder longer than the line has a line of its own, the only one
// that may be longer; it is never broken.
TEST(CommandLine, TheHelpKeepsWithin79Columns) {
    // The help puts a full stop straight after the folder, so the two are searched for and
    // measured as one piece.
    const std::string folder = pc::installed_data_folder() + ".";
    for (const char* name : {"demo", "wirering-b"}) {
        const pc::ProgramAbout about = {name, "A demo program.", "  q  quit\n"};
        const Parsed p = parse({"--help"}, kNoFolders, about);
        EXPECT_NE(p.out.find(folder), std::string::npos) << p.out;
        // Walks the help line by line; the step uses the nl that the body has just found. The text
        // must end with a newline: without one nl would be npos, npos + 1 is 0, and the walk would
        // begin again.
        for (size_t at = 0, nl; at < p.out.size(); at = nl + 1) {
            nl = p.out.find('\n', at);
            const std::string line = p.out.substr(at, nl - at);
            // Only the folder alone behind exactly this indent is let off the limit. The folder on
            // a line with other words still has to fit, and so does a line with another indent.
            if (line == "           " + folder) continue;
            EXPECT_LE(line.size(), 79u) << name << ": a line of the help is too long: " << line;
        }
    }
}

TEST(CommandLine, TheHelpNamesTheInstalledDataFolder) {
    const std::string data = pc::installed_data_folder();
    // An empty string is found in any text at position 0, so without this stop the search below
    // would pass and prove nothing.
    ASSERT_FALSE(data.empty());
    EXPECT_NE(parse({"--help"}).out.find(data), std::string::npos);
}

// Lines that start the program, and what they set.
struct Good {
    // The arguments only; parse() adds the program's name.
    std::vector<const char*> args;
    // A plain function pointer, so the lambdas in the table cannot capture anything: what they
    // need comes in through the record.
    bool (*check)(const pc::WindowOptions&);
};

// Each row is parsed on its own from a new record and must start the program with both streams
// empty. A row's check looks only at the fields its arguments concern.
TEST(CommandLine, OptionsFillTheRecord) {
    using O = pc::WindowOptions;
    // The rows hold the limits as well as the usual values. A scale of N means a window of 640N by
    // 480N, so 3 gives 1920x1440, and it fills the same two fields as --size, which is why the
    // later of the two wins. Limits count in powers of 1024: 512k is 524288 and 2GB is 2147483648,
    // written with size_t because the shift would overflow an int.
    const Good cases[] = {
        {{"-f"}, [](const O& o) { return o.full_screen; }},
        {{"--full-screen"}, [](const O& o) { return o.full_screen; }},
        // On and off in every way a settings file writes them; the last wins.
        {{"-f", "--no-full-screen"}, [](const O& o) { return !o.full_screen; }},
        {{"--no-full-screen", "-f"}, [](const O& o) { return o.full_screen; }},
        {{"--full-screen=yes"}, [](const O& o) { return o.full_screen; }},
        {{"--full-screen=Yes"}, [](const O& o) { return o.full_screen; }},
        {{"--full-screen=1"}, [](const O& o) { return o.full_screen; }},
        {{"--full-screen=ON"}, [](const O& o) { return o.full_screen; }},
        {{"--full-screen=true"}, [](const O& o) { return o.full_screen; }},
        {{"-f", "--full-screen=no"}, [](const O& o) { return !o.full_screen; }},
        {{"-f", "--full-screen=0"}, [](const O& o) { return !o.full_screen; }},
        {{"-f", "--full-screen=Off"}, [](const O& o) { return !o.full_screen; }},
        {{"-f", "--full-screen=FALSE"}, [](const O& o) { return !o.full_screen; }},
        {{"--size", "800x600"}, [](const O& o) { return o.width == 800 && o.height == 600; }},
        {{"--size=640x16384"}, [](const O& o) { return o.width == 640 && o.height == 16384; }},
        {{"--size", "16384x480"}, [](const O& o) { return o.width == 16384 && o.height == 480; }},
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
        {{"--save-to", "shots"}, [](const O& o) { return o.save_folder == "shots"; }},
        {{"--save-to=/tmp/a b"}, [](const O& o) { return o.save_folder == "/tmp/a b"; }},
        // No user-dirs.dirs: ~/Pictures.
        {{"--from-menu"}, [](const O& o) { return o.save_folder == "/nonexistent-home/Pictures/ringviewers"; }},
        {{"--from-menu", "--save-to", "x"}, [](const O& o) { return o.save_folder == "x"; }},
        {{"--from-menu=no"}, [](const O& o) { return o.save_folder.empty() && !o.from_menu; }},
        {{"--from-menu", "--no-from-menu"}, [](const O& o) { return o.save_folder.empty() && !o.from_menu; }},
        {{"--no-config", "--size", "800x600"}, [](const O& o) { return o.width == 800; }},
        {{"--"}, [](const O& o) { return !o.full_screen && o.width == 0; }},
        {{"-f", "--refresh", "0", "--filter", "integer", "--"},
         [](const O& o) { return o.full_screen && o.refresh_hz == 0 && o.filter == pc::Filter::Integer; }},
    };
    // A failed expectation does not stop the loop, so one run reports all the rows that are wrong;
    // the joined arguments say which row it was.
    for (const Good& c : cases) {
        const Parsed p = parse(c.args);
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(p.status, -1) << line << p.err;
        EXPECT_EQ(p.out, "") << line;
        EXPECT_EQ(p.err, "") << line;
        EXPECT_TRUE(c.check(p.options)) << line;
    }
}

// Lines that are refused: status 2, the reason and the usage on standard
// error, nothing on standard output.
struct Bad {
    // As in Good, without the program's name.
    std::vector<const char*> args;
    // The text between "demo: " and the end of the first line, compared exactly.
    const char* reason;
};

// Option names have to be exact: no shortened names, no other case, no short options run together.
// The --no- form exists for on/off options and for --config, so --no-size is an unknown option,
// while --no-full-screen=yes is a known one given a value it cannot take.
TEST(CommandLine, AnythingElseIsRefusedWithTheUsage) {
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
        {{"--no-full-screen=yes"}, "option '--no-full-screen' takes no value"},
        {{"--no-size"}, "unknown option '--no-size'"},
        {{"--no-help"}, "unknown option '--no-help'"},
        {{"--no-no-config"}, "unknown option '--no-no-config'"},
        {{"--Full-Screen"}, "unknown option '--Full-Screen'"},
        {{"--no-config=yes"}, "option '--no-config' takes no value"},
        {{"--print-settings=1"}, "option '--print-settings' takes no value"},
        {{"--config"}, "option '--config' needs a value"},
        {{"--config="}, "invalid value '' for --config (a file name)"},
        {{"--size"}, "option '--size' needs a value"},
        {{"--record"}, "option '--record' needs a value"},
        {{"--save-to"}, "option '--save-to' needs a value"},
        {{"--from-menu=maybe"}, "invalid value 'maybe' for --from-menu (yes or no)"},
        // Control characters are not echoed to the terminal.
        {{"--\x1b[2J"}, "unknown option '--?[2J'"},
    };
    // The quotes around each argument in the failure text keep an empty one visible.
    for (const Bad& c : cases) {
        const Parsed p = parse(c.args);
        std::string line;
        for (const char* a : c.args) line += std::string("'") + a + "' ";
        EXPECT_EQ(p.status, 2) << line;
        EXPECT_EQ(p.out, "") << line;
        // The whole of standard error is compared, so a second message or a missing usage line
        // fails too.
        EXPECT_EQ(p.err, std::string("demo: ") + c.reason + "\n" + kUsage) << line;
        // The mark from parse() is still there: a refused line must not hand back a half-filled
        // record.
        EXPECT_EQ(p.options.width, -7) << line;
    }
}

// A value it does not take: the message names the range or the choices.
TEST(CommandLine, InvalidValuesAreRefusedWithWhatTheOptionTakes) {
    // One option, the values it refuses, and the words in brackets that its message must end with.
    struct Case {
        const char* option;
        std::vector<const char*> values;
        const char* takes;
    };
    // Many values sit just past a limit: 639x480 and 640x479 are one short, 16385x1000 and 1001
    // one over, and 65G is over 64G. The long numbers test overflow: 99999999999 does not fit 32
    // bits, and as a plain count of bytes it exceeds 64G, which is 68719476736. Choices such as
    // "Sharp" fail on their case, though yes and no are taken in any case.
    const Case cases[] = {
        {"--full-screen", {"maybe", "", "y", "2", "yess"}, "yes or no"},
        {"--size",
         {"0x0", "abc", "800", "800x", "x600", "-800x600", "800x600x2", "16385x1000", "639x480", "640x479",
          "99999999999x1", " 800x600"},
         "WIDTHxHEIGHT, from 640x480 to 16384x16384"},
        {"--scale", {"0", "17", "1.5"}, "a whole number from 1 to 16"},
        {"--filter", {"linear", "Sharp", ""}, "sharp, nearest or integer"},
        {"--presenter", {"gpu"}, "auto, surface or renderer"},
        {"--refresh", {"-1", "+60", "60Hz", "1001"}, "a whole number from 0 to 1000"},
        {"--screenshot", {"both"}, "page or window"},
        {"--record", {""}, "a file name"},
        {"--record-limit", {"0", "M", "-5M", "5T", "65G", "99999999999"}, "a size from 1 to 64G, in bytes or with K, M or G"},
        {"--save-to", {""}, "a folder"},
    };
    for (const Case& c : cases)
        for (const char* v : c.values) {
            // --name=VALUE, and --name VALUE where the option takes a value of its own.
            const std::string joined = std::string(c.option) + "=" + v;
            // The inner list points into joined, which therefore has to live until both forms have
            // been parsed.
            std::vector<std::vector<const char*>> forms = {{joined.c_str()}};
            // --full-screen takes a value only after "=". As a separate word, "maybe" would be an
            // argument of its own and get a different message. The string_view makes this a
            // comparison of text, not of pointers.
            if (std::string_view(c.option) != "--full-screen") forms.push_back({c.option, v});
            for (const auto& args : forms) {
                const Parsed p = parse(args);
                EXPECT_EQ(p.status, 2) << joined;
                // The same message is expected for both ways of writing the option, so the wording
                // may not depend on where the value came from. An empty value shows as two quotes
                // with nothing between them.
                EXPECT_EQ(p.err, std::string("demo: invalid value '") + v + "' for " + c.option + " (" + c.takes +
                                     ")\n" + kUsage);
                EXPECT_EQ(p.options.width, -7);
            }
        }
}

// A huge argument is quoted in part: the message stays one short line.
TEST(CommandLine, MessagesQuoteAtMostAShortPartOfAValue) {
    // A million bytes, far beyond what a message may repeat.
    const std::string huge(1000000, 'x');
    const std::string size = "--size=" + huge, unknown = "--" + huge;
    // Three paths to a message: a bad value, an unknown option and a stray argument. The first
    // list names its type so that the loop's type can be deduced; the bare braces after it then
    // follow.
    for (const std::vector<const char*>& args : {std::vector<const char*>{size.c_str()}, {unknown.c_str()},
                                                 {huge.c_str()}}) {
        const Parsed p = parse(args);
        EXPECT_EQ(p.status, 2);
        // Only the first line quotes the argument; the usage lines after it are of fixed length.
        const std::string first = p.err.substr(0, p.err.find('\n'));
        EXPECT_LT(first.size(), 200u) << first;
        // The dots stand inside the closing quote, so a reader sees that the quoted part was cut.
        EXPECT_NE(first.find("xxx...'"), std::string::npos) << first;
    }
}

// A home and a configuration folder of the test's own, in a temporary folder.
class SettingsFile : public ::testing::Test {
  protected:
    // Makes a new folder for each test, so that tests running side by side do not share a settings
    // file.
    void SetUp() override {
        // An array, not a pointer to a literal: mkdtemp writes the name it chose over the six X's.
        char tmpl[] = "/tmp/ringconf.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        // The home folder is only named here, not made. The tests compare paths below it, and
        // those need not exist.
        folders_ = {root_ + "/home", root_ + "/config"};
        // write() creates files but not folders, so the settings file's folder has to be there
        // first.
        std::filesystem::create_directories(folders_.config_home + "/ringviewers");
    }
    // Takes away everything a test wrote, including folders it made deeper down.
    void TearDown() override { std::filesystem::remove_all(root_); }
    // Replaces what the file held. Binary mode keeps the bytes as given, so a carriage return in a
    // case reaches the parser. The stream is a temporary that closes at the end of the statement,
    // so the text is complete on disk before the next parse() reads it.
    void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Built anew at each call, because a test may change config_home after SetUp. It has to agree
    // with the path the parser derives from the same folders.
    std::string conf() const { return folders_.config_home + "/ringviewers/ringviewers.conf"; }

    std::string root_;
    pc::UserFolders folders_;
};

// The settings come in layers: the defaults, the file's lines for all programs, its section for
// this program, then the command line. A later layer wins option by option and leaves the others
// as they were.
TEST_F(SettingsFile, LinesSetTheOptionsAndTheCommandLineWins) {
    using O = pc::WindowOptions;
    struct Case {
        // The name the parser runs under, which decides the section of the file that applies.
        const char* program;
        const char* text;
        std::vector<const char*> args;
        // Gets the home folder as well, since ~ in the file stands for a path that is known only
        // at run time.
        bool (*check)(const O&, const std::string& home);
    };
    // With filter = nearest on top, integer under [wirering] and sharp under [solidring], wirering
    // gets integer, solidring gets sharp, and wirering-b keeps nearest, because a section's name
    // has to match in full. A window size on the command line also undoes the file's full screen,
    // but a size in the file does not, and -f beside the size brings full screen back. Double
    // quotes keep a blank at the end of a folder's name.
    const Case cases[] = {
        {"wirering", "size = 800x600\nfilter = integer\nfull-screen = yes\n", {},
         [](const O& o, const std::string&) {
             return o.width == 800 && o.height == 600 && o.filter == pc::Filter::Integer && o.full_screen;
         }},
        {"wirering", "# a comment\n\n   # indented\n\tsize=1024x768\r\n  refresh =  0  \n", {},
         [](const O& o, const std::string&) { return o.width == 1024 && o.height == 768 && o.refresh_hz == 0; }},
        {"wirering", "", {}, [](const O& o, const std::string&) { return o.width == 0 && !o.full_screen; }},
        {"wirering", "\xEF\xBB\xBFsize = 800x600\n", {}, [](const O& o, const std::string&) { return o.width == 800; }},
        // Sections: lines for one program, after the lines for all.
        {"wirering", "filter = nearest\n[wirering]\nfilter = integer\n[solidring]\nfilter = sharp\n", {},
         [](const O& o, const std::string&) { return o.filter == pc::Filter::Integer; }},
        {"solidring", "filter = nearest\n[wirering]\nfilter = integer\n[solidring]\nfilter = sharp\n", {},
         [](const O& o, const std::string&) { return o.filter == pc::Filter::Sharp; }},
        {"wirering-b", "filter = nearest\n[wirering]\nfilter = integer\n[ solidring ]\nfilter = sharp\n", {},
         [](const O& o, const std::string&) { return o.filter == pc::Filter::Nearest; }},
        {"wirering", "full-screen = yes\n[wirering]\nfull-screen = no\n", {},
         [](const O& o, const std::string&) { return !o.full_screen; }},
        // The command line wins, whatever the order of size and scale.
        {"wirering", "size = 800x600\nfilter = integer\n", {"--scale", "2", "--filter", "sharp"},
         [](const O& o, const std::string&) {
             return o.width == 1280 && o.height == 960 && o.filter == pc::Filter::Sharp;
         }},
        {"wirering", "scale = 2\nfull-screen = no\n", {"--size", "700x500", "-f"},
         [](const O& o, const std::string&) { return o.width == 700 && o.height == 500 && o.full_screen; }},
        {"wirering", "record-limit = 1M\nscreenshot = window\npresenter = renderer\n", {"--record-limit", "2M"},
         [](const O& o, const std::string&) {
             return o.record_limit == 2u << 20 && o.shot == pc::ShotKind::Window &&
                    o.presenter == pc::Presenter::Renderer;
         }},
        // Folders: ~ is the home folder (no shell expands it here).
        {"wirering", "save-to = ~/shots\n", {},
         [](const O& o, const std::string& home) { return o.save_folder == home + "/shots"; }},
        {"wirering", "save-to = \"/srv/my shots \"\n", {},
         [](const O& o, const std::string&) { return o.save_folder == "/srv/my shots "; }},
        // The file's folder is the user's choice: it wins over the menu's default.
        {"wirering", "save-to = /srv/shots\n", {"--from-menu"},
         [](const O& o, const std::string&) { return o.save_folder == "/srv/shots"; }},
        {"wirering", "save-to = /srv/shots\n", {"--save-to", "here"},
         [](const O& o, const std::string&) { return o.save_folder == "here"; }},
        // Names in any case, on and off as such files write them, ';' comments.
        {"wirering", "Full-Screen = YES\nFILTER = nearest\n", {},
         [](const O& o, const std::string&) { return o.full_screen && o.filter == pc::Filter::Nearest; }},
        {"wirering", "; a comment\n  ; indented\nfull-screen = 1\n", {},
         [](const O& o, const std::string&) { return o.full_screen; }},
        {"wirering", "full-screen = on\n[WireRing]\nfull-screen = Off\n", {},
         [](const O& o, const std::string&) { return !o.full_screen; }},
        {"wirering", "full-screen = true\n[ SOLIDRING ]\nfull-screen = false\n", {},
         [](const O& o, const std::string&) { return o.full_screen; }},
        // The file's full screen undone on the command line, or by a window's size there.
        {"wirering", "full-screen = yes\n", {"--no-full-screen"},
         [](const O& o, const std::string&) { return !o.full_screen; }},
        {"wirering", "full-screen = yes\n", {"--full-screen=no"},
         [](const O& o, const std::string&) { return !o.full_screen; }},
        {"wirering", "full-screen = yes\nsize = 800x600\n", {"--size", "700x500"},
         [](const O& o, const std::string&) { return !o.full_screen && o.width == 700; }},
        {"wirering", "full-screen = yes\n", {"--scale", "1", "-f"},
         [](const O& o, const std::string&) { return o.full_screen && o.width == 640; }},
        {"wirering", "full-screen = yes\nsize = 800x600\n", {},
         [](const O& o, const std::string&) { return o.full_screen && o.width == 800; }},
        // Another program's lines are that program's, mistakes and all.
        {"wirering", "size = 800x600\n[solidring]\nfilter = blurry\nnonsense\nbogus = 1\n\x01\n", {},
         [](const O& o, const std::string&) { return o.width == 800 && o.filter == pc::Filter::Sharp; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.program << ": " << c.text);
        // The same file is written over for each row, so nothing carries over from the one before.
        write(conf(), c.text);
        const pc::ProgramAbout about = {c.program, "A demo program.", ""};
        const Parsed p = parse(c.args, folders_, about);
        EXPECT_EQ(p.status, -1);
        EXPECT_EQ(p.err, "");
        EXPECT_TRUE(c.check(p.options, folders_.home));
    }
}

// The parser stops at the first bad line and prints the path, the line's number and the reason on
// one line, without the usage, since the command line was not at fault.
TEST_F(SettingsFile, ABadLineEndsWithItsNumberAndWhy) {
    struct Case {
        // A std::string, because some rows build texts of up to a million bytes at run time.
        std::string text;
        int line;
        std::string reason;
    };
    // Names and values are cut at 64 bytes before the dots: "800x600x" is 8 bytes, so 56 nines
    // follow it. The literal with \x9b is split in two because a hex escape would take the
    // following 2 as one of its digits. Checks on section lines apply even below another program's
    // section, whose other lines are skipped.
    const Case cases[] = {
        {"size = 800x600\nbogus = 1\n", 2, "unknown option 'bogus'"},
        {"--size = 800x600\n", 1, "unknown option '--size' (write it without --)"},
        {"record = out.gif\n", 1, "'record' is for one run: give it on the command line"},
        {"Record = out.gif\n", 1, "'Record' is for one run: give it on the command line"},
        {"help = yes\n", 1, "'help' is for the command line only"},
        {"from-menu = yes\n", 1, "'from-menu' is for the command line only"},
        {"config = /etc/x.conf\n", 1, "'config' is for the command line only"},
        {"no-config = yes\n", 1, "'no-config' is for the command line only"},
        {"print-settings = yes\n", 1, "'print-settings' is for the command line only"},
        {"Full-Screen = maybe\n", 1, "invalid value 'maybe' for full-screen (yes or no)"},
        {"--SIZE = 800x600\n", 1, "unknown option '--SIZE' (write it without --)"},
        {"# fine\n\nsize 800x600\n", 3, "a setting is written 'option = value'"},
        {" = 3\n", 1, "no option before '='"},
        {"[wirering\n", 1, "a section is written [name]"},
        {"[wirering]\n[bogus]\n", 2, "unknown section [bogus] (sections: " RING_SECTIONS ")"},
        {"full-screen = maybe\n", 1, "invalid value 'maybe' for full-screen (yes or no)"},
        {"full-screen =\n", 1, "invalid value '' for full-screen (yes or no)"},
        {"scale = 17\n", 1, "invalid value '17' for scale (a whole number from 1 to 16)"},
        {"size = 800x600 # big\n", 1,
         "invalid value '800x600 # big' for size (WIDTHxHEIGHT, from 640x480 to 16384x16384)"},
        {"save-to = shots\n", 1, "invalid value 'shots' for save-to (a folder that starts with / or ~/)"},
        {"filter = sharp\x01\n", 1, "a control character in the line"},
        {"save-to = /a\xc2\x9b" "2J\n", 1, "a control character in the line"},
        // A section line decides whose the lines are: every program reads it.
        {"[solidring]\nsize = 800x600\n[solidring\n", 3, "a section is written [name]"},
        {"[solidring]\n[solid\x1b]\n", 2, "a control character in the line"},
        // A long value or name is quoted in part.
        {"size = 800x600x" + std::string(1000000, '9') + "\n", 1,
         "invalid value '800x600x" + std::string(56, '9') + "...' for size (WIDTHxHEIGHT, from 640x480 to 16384x16384)"},
        {std::string(1000000, 'o') + " = 1\n", 1, "unknown option '" + std::string(64, 'o') + "...'"},
        {"[" + std::string(1000, 's') + "]\n", 1,
         "unknown section [" + std::string(64, 's') + "...] (sections: " RING_SECTIONS ")"},
    };
    for (const Case& c : cases) {
        // Cut short, so that a failure in a row with a huge text stays readable.
        SCOPED_TRACE(c.text.substr(0, 80));
        write(conf(), c.text);
        // The argument is valid, which shows that a good command line does not make up for a bad
        // file.
        const Parsed p = parse({"--filter", "nearest"}, folders_);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, conf() + ":" + std::to_string(c.line) + ": " + c.reason + "\n");
        EXPECT_EQ(p.options.width, -7);
        // --help and --version still answer.
        EXPECT_EQ(parse({"--help"}, folders_).status, 0);
        EXPECT_EQ(parse({"-V"}, folders_).status, 0);
    }
}

// A missing file at the usual place means no settings and is no error, while something there that
// cannot be read stops the start.
TEST_F(SettingsFile, AFileThatCannotBeReadIsRefusedAndNoneIsFine) {
    EXPECT_EQ(parse({}, folders_).status, -1);  // none
    // Makes a folder under the settings file's own name, so the path exists but holds no text.
    std::filesystem::create_directories(conf());
    const Parsed p = parse({}, folders_);
    EXPECT_EQ(p.status, 2);
    // No line number, since no line was read: the system's own words for the error follow the
    // path.
    EXPECT_EQ(p.err, conf() + ": Is a directory\n");
}

// --config and --no-config set the same choice, so the last one wins, as with --size and --scale.
TEST_F(SettingsFile, ConfigNamesAnotherFileAndNoConfigNone) {
    const std::string other = root_ + "/other.conf";
    // Wrong on purpose: a row that starts proves that the usual file was not read, and the row
    // without arguments shows the error it would give.
    write(conf(), "bogus = 1\n");
    write(other, "size = 800x600\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        int width;  // when it starts
        std::string err;
    };
    // The file's 800 gives way to 1280 when --scale 2 is on the command line, and a width of 0
    // means that no file was read at all. A path is shown with a question mark for each control
    // byte.
    const Case cases[] = {
        {{"--config", other}, -1, 800, ""},
        {{"--config=" + other, "--scale", "2"}, -1, 1280, ""},
        {{"--no-config"}, -1, 0, ""},
        {{"--config", other, "--no-config"}, -1, 0, ""},
        {{"--no-config", "--config", other}, -1, 800, ""},
        {{}, 2, 0, conf() + ":1: unknown option 'bogus'\n"},
        // A file named on the command line has to be there.
        {{"--config", root_ + "/missing.conf"}, 2, 0, root_ + "/missing.conf: No such file or directory\n"},
        {{"--config", root_}, 2, 0, root_ + ": Is a directory\n"},
        {{"--config", "/dev/null"}, 2, 0, "/dev/null: not a regular file\n"},
        // Control characters of a path are not sent to the terminal.
        {{"--config", root_ + "/\x1b]0;x\a.conf"}, 2, 0, root_ + "/?]0;x?.conf: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        // The pointers lead into the row's own strings, which live as long as the table.
        std::vector<const char*> args;
        for (const std::string& a : c.args) args.push_back(a.c_str());
        const Parsed p = parse(args, folders_);
        EXPECT_EQ(p.status, c.status) << p.err;
        EXPECT_EQ(p.err, c.err);
        // After a refusal the width is still parse()'s mark of -7, so the row's width counts only
        // for a start.
        if (c.status == -1) {
            EXPECT_EQ(p.options.width, c.width);
        }
    }
}

TEST_F(SettingsFile, ALongPathIsQuotedInPartAndEscaped) {
    // Changed after SetUp, so the folder below has to be made again for the new path; conf()
    // follows by itself.
    folders_.config_home = root_ + "/\x1b[2J";
    // Three names of 150 bytes with their slashes add 453 bytes, enough to pass the limit on a
    // quoted path while each name stays within the file system's own limit.
    for (int i = 0; i < 3; ++i) folders_.config_home += "/" + std::string(150, 'd');  // a name's limit is 255
    std::filesystem::create_directories(folders_.config_home + "/ringviewers");
    write(conf(), "size = big\n");
    const Parsed p = parse({}, folders_);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err.find('\x1b'), std::string::npos) << p.err;
    // The beginning of the path is what is kept, with the escape byte shown as a question mark.
    EXPECT_EQ(p.err.rfind(root_ + "/?[2J/ddd", 0), 0u) << p.err;
    // The line number and the reason come after the dots, so cutting the path does not cost the
    // reader either of them.
    EXPECT_NE(p.err.find("...:1: invalid value 'big' for size"), std::string::npos) << p.err;
    // Room for the shortened path and the reason, but less than the full path of over 453 bytes
    // would take.
    EXPECT_LT(p.err.size(), 400u);
}

// What --print-settings says: each line in force, where it comes from above it.
TEST_F(SettingsFile, PrintSettingsTellsWhereEachComesFrom) {
    write(conf(), "# mine\nfilter = integer\nsave-to = ~/shots\n[solidring]\nrefresh = 30\n");
    const pc::ProgramAbout about = {"wirering", "A demo program.", ""};
    // The scale has no line of its own in the output: 2 is printed as the size it stands for,
    // 1280x960.
    const Parsed p = parse({"--print-settings", "--scale", "2"}, folders_, about);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.err, "");
    // A part begins with the newline before its origin and runs on to the setting, so it matches
    // only when the origin stands directly above that setting. ~ has been replaced by the home
    // folder by then.
    for (const std::string& part : std::vector<std::string>{
             "# Settings file: " + conf() + "\n", "\n# default\nfull-screen = no\n",
          "\n# the command line\nsize = 1280x960\n", "\n# " + conf() + ":2\nfilter = integer\n",
          "\n# default\npresenter = auto\n", "\n# refresh: not set, so the driver's rate",
          "\n# default\nscreenshot = page\n", "\n# default\nrecord-limit = 256M\n",
          "\n# " + conf() + ":3\nsave-to = " + folders_.home + "/shots\n"})
        EXPECT_NE(p.out.find(part), std::string::npos) << part << "\nin\n" << p.out;
    // Compares positions: "none" has to stand where the path stood in the first output. Two failed
    // searches would be equal as well, but the first part in the list above has already shown that
    // p.out has this line.
    EXPECT_EQ(parse({"--print-settings", "--no-config"}, folders_, about).out.find("# Settings file: none"),
              p.out.find("# Settings file: "));
    // Nothing printed for a line it does not take.
    const Parsed bad = parse({"--print-settings", "--size", "1x1"}, folders_, about);
    // A bad argument after --print-settings still refuses the whole line, so the settings cannot
    // be printed before the last argument has been read.
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
}

// Its output is a settings file that gives what was in force.
TEST_F(SettingsFile, PrintSettingsReadBackGivesTheSame) {
    // A settings file and the arguments given with it; together they make the settings that have
    // to survive the round trip.
    struct Case {
        const char* text;
        std::vector<const char*> args;
    };
    // Rows chosen for what is hard to write back: a folder that ends in a blank, one whose name
    // itself has quotes, one with a tab, a relative one, and a limit of 1000 bytes that is no
    // whole number of K. The recording's file name is for one run only, so it is given in one row
    // but not compared.
    const Case cases[] = {
        {"", {}},
        {"full-screen = yes\nsize = 700x500\nfilter = nearest\npresenter = surface\nrefresh = 0\n"
         "screenshot = window\nrecord-limit = 1000\nsave-to = \"/srv/a b \"\n",
         {}},
        {"full-screen = yes\n", {"--size", "800x600", "--record-limit", "512K", "--refresh", "60"}},
        {"record-limit = 3G\n", {"--save-to", "relative/shots", "--from-menu"}},
        {"", {"--from-menu", "--record", "x.gif"}},
        {"", {"--save-to", "\"/quoted\""}},
        {"", {"--save-to", "/tab\tin it"}},
    };
    const pc::ProgramAbout about = {"wirering", "A demo program.", ""};
    const std::string again = root_ + "/again.conf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(conf(), c.text);
        // A copy, since the row is constant and one more argument is added for the second parse.
        std::vector<const char*> args = c.args;
        // The run without --print-settings gives the options to compare with; the run that prints
        // ends with 0 instead of starting.
        const Parsed first = parse(args, folders_, about);
        ASSERT_EQ(first.status, -1) << first.err;
        args.push_back("--print-settings");
        const Parsed printed = parse(args, folders_, about);
        ASSERT_EQ(printed.status, 0) << printed.err;
        write(again, printed.out);
        // --config takes the place of the usual file, so what comes back can stem only from the
        // printed text and the defaults, not from the row's own file.
        const Parsed back = parse({"--config", again.c_str()}, folders_, about);
        // Stops here if the output is refused, and shows it, as the comparisons below would mean
        // nothing.
        ASSERT_EQ(back.status, -1) << back.err << printed.out;
        const pc::WindowOptions &a = first.options, &b = back.options;
        EXPECT_EQ(a.full_screen, b.full_screen);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.filter, b.filter);
        EXPECT_EQ(a.presenter, b.presenter);
        EXPECT_EQ(a.refresh_hz, b.refresh_hz);
        EXPECT_EQ(a.shot, b.shot);
        EXPECT_EQ(a.record_limit, b.record_limit);
        // A relative folder is the current one's.
        const std::string folder = !a.save_folder.empty() && a.save_folder[0] != '/'
                                       ? std::filesystem::current_path().string() + "/" + a.save_folder
                                       : a.save_folder;
        // For "relative/shots" that is the current folder, a slash and "relative/shots". A folder
        // whose name begins with a quote is relative too, and an empty one stays empty.
        EXPECT_EQ(folder, b.save_folder);
    }
}

// The function gets the file's text and the home folder as arguments, so no file or environment is
// needed here.
TEST(UserFolders, PicturesDirIsReadWithoutAShell) {
    struct Case {
        const char* text;
        // Empty when the text names no folder that can be used; the caller then has to choose one.
        const char* want;
    };
    // The last line for the folder decides, even when it cannot be used: "/srv/p" followed by
    // "$(id)" gives nothing, not "/srv/p". Only $HOME at the start, followed by a slash, is
    // replaced; a backslash before a quote is dropped, and so is a slash at the end.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/My Pictures\"\n",
         "/home/u/My Pictures"},
        {"XDG_PICTURES_DIR=\"/srv/pictures/\"\n", "/srv/pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/a\\\"b\"\n", "/home/u/a\"b"},
        {"XDG_PICTURES_DIR=\"$HOME/one\"\nXDG_PICTURES_DIR=\"$HOME/two\"\n", "/home/u/two"},
        {"", ""},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},  // the home folder itself: not in use
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        // Anything a shell would expand further is not ours to expand.
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", ""},
        {"XDG_PICTURES_DIR=\"`id`\"\n", ""},
        {"XDG_PICTURES_DIR=\"${HOME}/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEX/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/$USER\"\n", ""},
        {"XDG_PICTURES_DIR=\"/srv/p\"\nXDG_PICTURES_DIR=\"$(id)\"\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::pictures_dir_from(c.text, "/home/u"), c.want) << c.text;
}

TEST_F(SettingsFile, TheMenuSendsPicturesToThePicturesFolder) {
    // This file lies directly in the configuration folder, beside the programs' own subfolder and
    // not inside it.
    write(folders_.config_home + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The programs add a folder of their own below the pictures folder that the file names.
    EXPECT_EQ(parse({"--from-menu"}, folders_).options.save_folder, folders_.home + "/Bilder/ringviewers");
    EXPECT_EQ(parse({}, folders_).options.save_folder, "");  // from a terminal: the current folder
    write(folders_.config_home + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$(id)\"\n");
    // The value is not run as a command; it counts as unusable, and the choice falls back to
    // Pictures in the home folder, as when there is no such file.
    EXPECT_EQ(parse({"--from-menu"}, folders_).options.save_folder, folders_.home + "/Pictures/ringviewers");
}

TEST_F(SettingsFile, FoldersAreMadeWhenNeeded) {
    const std::string deep = root_ + "/a/b/c";
    // Makes three levels at once, none of which exists yet.
    EXPECT_TRUE(pc::make_folders(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(pc::make_folders(deep));  // already there
    write(root_ + "/file", "");
    // A successful call need not reset errno, so it is cleared to make sure that the value checked
    // below comes from the call that fails.
    errno = 0;
    // The parent is an ordinary file, so nothing can be made below it, and errno has to keep that
    // reason for the caller.
    EXPECT_FALSE(pc::make_folders(root_ + "/file/x"));
    EXPECT_EQ(errno, ENOTDIR);
    // Something is already there, as with the repeated call above, but it is not a folder, so the
    // answer is no.
    EXPECT_FALSE(pc::make_folders(root_ + "/file"));
}

TEST(UserFolders, TheEnvironmentNamesThemAndRelativePathsAreIgnored) {
    const char* home = std::getenv("HOME");
    // A copy, because setenv may change or release the text that getenv pointed to. After that the
    // pointer only tells whether the variable was set.
    const std::string saved_home = home != nullptr ? home : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_config = config != nullptr ? config : "";
    setenv("HOME", "/home/u", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // The environment is read at the time of the call, so the later calls see the changes made
    // between them.
    pc::UserFolders f = pc::user_folders_from_environment();
    EXPECT_EQ(f.home, "/home/u");
    EXPECT_EQ(f.config_home, "/cfg");
    EXPECT_EQ(pc::settings_file_path(f), "/cfg/ringviewers/ringviewers.conf");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    // A relative path is treated as if the variable were not set, which the next check confirms by
    // removing it: both give .config in the home folder.
    EXPECT_EQ(pc::user_folders_from_environment().config_home, "/home/u/.config");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(pc::user_folders_from_environment().config_home, "/home/u/.config");
    if (home != nullptr) setenv("HOME", saved_home.c_str(), 1);
    if (config != nullptr) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
}

TEST(InstallPaths, TheDataFolderIsFoundBesideTheProgramsFolder) {
    // The program's name and the folder it lies in are taken off, and share/games/ringviewers is
    // put on what is left: /usr/games/wirering leaves /usr. An installation moved as a whole
    // therefore still finds its data.
    EXPECT_EQ(pc::data_folder_for("/usr/games/wirering"), "/usr/share/games/ringviewers");
    EXPECT_EQ(pc::data_folder_for("/opt/moved/games/solidring"), "/opt/moved/share/games/ringviewers");
    // Without a path there is nothing to start from, and the answer is empty rather than a guess.
    EXPECT_EQ(pc::data_folder_for(""), "");
    // The running test binary has a path: the folder is found from it.
    EXPECT_NE(pc::installed_data_folder(), "");
}

}  // namespace
