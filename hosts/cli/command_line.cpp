// The command line of a desktop program, parsed by hand: long options with
// "--name value" or "--name=value", a few short ones, "--" to end them.
#include "hosts/cli/command_line.h"

#include <cstdio>
#include <string_view>

#include "hosts/cli/install_paths.h"

#ifndef RING_VERSION
#error "RING_VERSION comes from the build"
#endif

namespace pc {

namespace {

std::string usage_line(const ProgramAbout& about) {
    return std::string("Usage: ") + about.name + " [OPTION]...\n";
}

std::string help_text(const ProgramAbout& about) {
    std::string t = usage_line(about);
    t += about.summary;
    t += "\n\nOptions:\n"
         "  -f, --full-screen        start in full screen (Alt+Enter toggles it)\n"
         "      --size WxH           window size in pixels (default 960x720 where the\n"
         "                           screen has room, else 640x480)\n"
         "      --scale N            a window of N x 640 by N x 480 pixels\n"
         "      --filter KIND        scaling to 4:3: sharp (default), nearest or integer\n"
         "      --presenter KIND     auto (default), surface or renderer\n"
         "      --refresh HZ         the emulated display's refresh rate (default the\n"
         "                           driver's: 70, EGA 60); 0 draws as fast as it can\n"
         "      --screenshot KIND    what a screenshot keeps: page (the exact 640 x 350\n"
         "                           page, default) or window (the 4:3 picture)\n"
         "      --record FILE        record an animated GIF into FILE from the start\n"
         "      --record-limit SIZE  end a recording at this file size (K, M or G;\n"
         "                           default 256M)\n"
         "  -h, --help               show this help and exit\n"
         "  -V, --version            show the version and exit\n"
         "\nKeys:\n";
    t += about.keys;
    t += "\nIn the window: Print Screen or Ctrl+F5 saves a screenshot ";
    t += about.name;
    t += "-NNNN.png\nin the current folder, Ctrl+Alt+F5 or Ctrl+Shift+F5 starts and stops a\n"
         "recording (an animated GIF beside them), Alt+Enter toggles full screen, Pause\n"
         "holds the program until another key.\n"
         "\nEnvironment:\n"
         "  BGIPATH  the folder of the driver file RINGGFX.DRV. Unset: the current\n"
         "           folder, then";
    std::string data = installed_data_folder();
    if (data.empty()) data = "the installed data folder";
    // A long folder (a build tree, a deep prefix) takes a line of its own.
    constexpr size_t kSaid = 24;  // "           folder, then "
    t += kSaid + data.size() + 1 <= 79 ? " " : "\n           ";
    t += data;
    t += ".\n";
    return t;
}

// A whole number in [lo, hi], digits only.
bool parse_int(std::string_view s, long lo, long hi, long* out) {
    if (s.empty() || s.size() > 9) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool parse_size(std::string_view s, WindowOptions* o) {
    const size_t x = s.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string_view::npos) return false;
    if (!parse_int(s.substr(0, x), 1, 16384, &w) || !parse_int(s.substr(x + 1), 1, 16384, &h))
        return false;
    o->width = static_cast<int>(w);
    o->height = static_cast<int>(h);
    return true;
}

// Bytes, with an optional K, M or G (powers of 1024) and an optional B.
bool parse_bytes(std::string_view s, size_t* out) {
    size_t unit = 1;
    if (!s.empty() && (s.back() == 'B' || s.back() == 'b')) s.remove_suffix(1);
    if (!s.empty()) {
        switch (s.back()) {
            case 'K': case 'k': unit = size_t{1} << 10; break;
            case 'M': case 'm': unit = size_t{1} << 20; break;
            case 'G': case 'g': unit = size_t{1} << 30; break;
            default: break;
        }
        if (unit != 1) s.remove_suffix(1);
    }
    long v = 0;
    // At most 64 G whatever the unit: a file size, not an address space.
    if (!parse_int(s, 1, static_cast<long>((size_t{64} << 30) / unit), &v)) return false;
    *out = static_cast<size_t>(v) * unit;
    return true;
}

template <class E>
struct Name {
    const char* word;
    E value;
};

template <class E, size_t N>
bool parse_name(std::string_view s, const Name<E> (&names)[N], E* out) {
    for (const Name<E>& n : names)
        if (s == n.word) {
            *out = n.value;
            return true;
        }
    return false;
}

constexpr Name<Filter> kFilters[] = {
    {"sharp", Filter::Sharp}, {"nearest", Filter::Nearest}, {"integer", Filter::Integer}};
constexpr Name<Presenter> kPresenters[] = {
    {"auto", Presenter::Auto}, {"surface", Presenter::Surface}, {"renderer", Presenter::Renderer}};
constexpr Name<ShotKind> kShots[] = {{"page", ShotKind::Page}, {"window", ShotKind::Window}};

// Sets the option from its value; false when the value is not one it takes.
bool set_value(std::string_view name, std::string_view value, WindowOptions* o) {
    long n = 0;
    if (name == "size") return parse_size(value, o);
    if (name == "scale") {
        if (!parse_int(value, 1, 16, &n)) return false;
        o->width = static_cast<int>(640 * n);
        o->height = static_cast<int>(480 * n);
        return true;
    }
    if (name == "filter") return parse_name(value, kFilters, &o->filter);
    if (name == "presenter") return parse_name(value, kPresenters, &o->presenter);
    if (name == "refresh") {
        if (!parse_int(value, 0, 1000, &n)) return false;
        o->refresh_hz = static_cast<int>(n);
        return true;
    }
    if (name == "screenshot") return parse_name(value, kShots, &o->shot);
    if (name == "record") {
        if (value.empty()) return false;
        o->record_path = std::string(value);
        return true;
    }
    if (name == "record-limit") return parse_bytes(value, &o->record_limit);
    return false;
}

bool takes_value(std::string_view name) {
    for (const char* n : {"size", "scale", "filter", "presenter", "refresh", "screenshot", "record",
                          "record-limit"})
        if (name == n) return true;
    return false;
}

// Control characters of an argument are not echoed to the terminal as they are.
std::string shown(std::string_view s) {
    std::string r;
    for (char c : s) r += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    return r;
}

}  // namespace

int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options, std::string* out, std::string* err) {
    WindowOptions o;
    auto refuse = [&](const std::string& why) {
        *err += std::string(about.name) + ": " + why + "\n" + usage_line(about) + "Try '" +
                about.name + " --help' for more information.\n";
        return 2;
    };
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-')
            return refuse("unexpected argument '" + shown(arg) + "'");
        if (arg == "--") {
            options_end = true;
            continue;
        }
        std::string_view name;
        if (arg == "-f") name = "full-screen";
        else if (arg == "-h") name = "help";
        else if (arg == "-V") name = "version";
        else if (arg.substr(0, 2) == "--") name = arg.substr(2);
        else return refuse("unknown option '" + shown(arg) + "'");

        std::string_view value;
        bool has_value = false;
        if (const size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        if (name == "help" || name == "version" || name == "full-screen") {
            if (has_value) return refuse("option '--" + shown(name) + "' takes no value");
            if (name == "help") {
                *out += help_text(about);
                return 0;
            }
            if (name == "version") {
                *out += std::string(about.name) + " " RING_VERSION "\n";
                return 0;
            }
            o.full_screen = true;
            continue;
        }
        if (!takes_value(name)) return refuse("unknown option '" + shown(arg) + "'");
        if (!has_value) {
            if (i + 1 >= argc) return refuse("option '--" + std::string(name) + "' needs a value");
            value = argv[++i];
        }
        if (!set_value(name, value, &o))
            return refuse("invalid value '" + shown(value) + "' for --" + std::string(name));
    }
    *options = o;
    return -1;
}

int parse_command_line(int argc, const char* const* argv, const ProgramAbout& about,
                       WindowOptions* options) {
    std::string out, err;
    const int status = parse_command_line(argc, argv, about, options, &out, &err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    std::fflush(stdout);
    return status;
}

}  // namespace pc
