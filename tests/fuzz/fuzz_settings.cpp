// Fuzzes the settings file and the command line together: the input's bytes
// up to its first NUL are the file, the NUL-separated rest the arguments.
// Any input ends in one of the statuses, with messages of one short
// printable line each and options within their ranges; what
// --print-settings prints reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/cli/command_line.h"
#include "hosts/cli/user_folders.h"

namespace {

const pc::ProgramAbout kAbout = {"wirering", "A fuzzed program.", "  q  quit\n"};
constexpr size_t kMaxArgs = 16;
constexpr size_t kMaxLine = 600;  // a path cut to 256 bytes, a value to 64, and the words around them

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// A home and a configuration folder of the fuzzer's own, removed at its end
// (after the statics are gone: the name is in plain memory).
char root[] = "/tmp/fuzz_settings.XXXXXX";

struct Place {
    pc::UserFolders folders;
    std::string conf, again;
};

const Place& place() {
    static const Place p = [] {
        check(mkdtemp(root) != nullptr);
        std::atexit([] { std::filesystem::remove_all(root); });
        const char* tmpl = root;
        Place q;
        q.folders = {std::string(tmpl) + "/home", std::string(tmpl) + "/config"};
        check(pc::make_folders(q.folders.config_home + "/ringviewers"));
        q.conf = pc::settings_file_path(q.folders);
        q.again = std::string(tmpl) + "/again.conf";
        return q;
    }();
    return p;
}

void write_file(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Whether s holds a control character that a terminal would obey (C0 but
// those in allowed; DEL; C1 in UTF-8).
bool controls(const std::string& s, std::string_view allowed) {
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c < 32 && allowed.find(static_cast<char>(c)) == std::string_view::npos) || c == 127) return true;
        if (c == 0xC2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80) return true;
    }
    return false;
}

// At most max_lines lines of at most kMaxLine bytes, each ended by a
// newline, without controls.
bool message_form(const std::string& s, size_t max_lines) {
    size_t lines = 0;
    for (size_t at = 0; at < s.size(); ++lines) {
        const size_t nl = s.find('\n', at);
        if (nl == std::string::npos || nl - at > kMaxLine) return false;
        at = nl + 1;
    }
    return lines >= 1 && lines <= max_lines && !controls(s, "\n");
}

int parse(const std::vector<std::string>& args, pc::WindowOptions* o, std::string* out, std::string* err) {
    std::vector<const char*> argv = {kAbout.name};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return pc::parse_command_line(static_cast<int>(argv.size()), argv.data(), kAbout, place().folders, o, out, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    write_file(place().conf, input.substr(0, nul));
    std::vector<std::string> args;
    for (std::string_view rest = nul == std::string_view::npos ? "" : input.substr(nul + 1);
         !rest.empty() && args.size() < kMaxArgs;) {
        const size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
    }

    pc::WindowOptions o;
    std::string out, err;
    const int status = parse(args, &o, &out, &err);
    check(status == -1 || status == 0 || status == 2);
    if (status == 2) {
        // The reason, then the usage and the hint when it was the command line.
        check(out.empty() && message_form(err, 3));
        return 0;
    }
    check(err.empty());
    check(!out.empty() == (status == 0));
    check(!controls(out, "\n\t"));  // a folder may hold a tab
    if (status == 0) return 0;
    check((o.width == 0 && o.height == 0) ||
          (o.width >= 640 && o.width <= 16384 && o.height >= 480 && o.height <= 16384));
    check(o.refresh_hz >= -1 && o.refresh_hz <= 1000);
    check(o.record_limit >= 1 && o.record_limit <= (size_t{64} << 30));

    // What --print-settings prints for the same start, read back as the
    // settings file, gives the same settings. After "--" it is no option.
    for (const std::string& a : args)
        if (a == "--") return 0;
    args.push_back("--print-settings");
    std::string printed, unused;
    pc::WindowOptions ignored;
    check(parse(args, &ignored, &printed, &unused) == 0 && printed.rfind("# The settings ", 0) == 0);
    write_file(place().again, printed);
    pc::WindowOptions back;
    check(parse({"--config", place().again}, &back, &unused, &unused) == -1);
    check(back.full_screen == o.full_screen && back.width == o.width && back.height == o.height &&
          back.filter == o.filter && back.presenter == o.presenter && back.refresh_hz == o.refresh_hz &&
          back.shot == o.shot && back.record_limit == o.record_limit);
    // A folder is written absolute, and one with control characters not at all.
    if (controls(o.save_folder, "\t")) {
        check(back.save_folder.empty());
    } else if (o.save_folder.empty() || o.save_folder[0] == '/') {
        check(back.save_folder == o.save_folder);
    } else {
        check(back.save_folder.size() > o.save_folder.size() && back.save_folder[0] == '/' &&
              back.save_folder.compare(back.save_folder.size() - o.save_folder.size(), std::string::npos,
                                       o.save_folder) == 0);
    }
    return 0;
}
