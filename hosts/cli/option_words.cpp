// The options' names and the words of their values, read and written.
#include "hosts/cli/option_words.h"

#include <utility>

#include "hosts/cli/settings_file.h"
#include "pc/printable.h"

namespace pc::cli {

namespace {

// Below this the panel's 8-pixel text loses columns or rows.
constexpr int kMinWidth = 640, kMinHeight = 480;

// A whole number in [lo, hi], digits only.
bool parse_int(std::string_view s, long lo, long hi, long* out) {
    // Nine digits at most keep v within 999,999,999, which fits even a 32-bit long, so the loop
    // needs no overflow check. Leading zeros count towards the nine.
    if (s.empty() || s.size() > 9) return false;
    long v = 0;
    for (char c : s) {
        // A sign or a blank is refused here too, so no negative number gets through.
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // The range is checked before *out is written: a refused number leaves the caller's variable
    // as it was.
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool parse_size(std::string_view s, WindowOptions* o) {
    // The first x splits the text. In "800x600x2" the second part is "600x2", which parse_int
    // refuses; a missing side is empty and refused as well.
    const size_t x = s.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string_view::npos) return false;
    if (!parse_int(s.substr(0, x), kMinWidth, 16384, &w) ||
        !parse_int(s.substr(x + 1), kMinHeight, 16384, &h))
        return false;
    // Both sides have passed by now, so width and height change together or not at all.
    o->width = static_cast<int>(w);
    o->height = static_cast<int>(h);
    return true;
}

constexpr size_t kKilo = size_t{1} << 10, kMega = size_t{1} << 20, kGiga = size_t{1} << 30;

// Bytes, with an optional K, M or G (powers of 1024) and an optional B.
bool parse_bytes(std::string_view s, size_t* out) {
    size_t unit = 1;
    // The B goes first so that a unit letter, if there is one, is last: "256MB" becomes "256M",
    // then "256" with a unit of 1048576. "256MiB" is left ending in i and is refused.
    if (!s.empty() && (s.back() == 'B' || s.back() == 'b')) s.remove_suffix(1);
    if (!s.empty()) {
        switch (s.back()) {
            case 'K': case 'k': unit = kKilo; break;
            case 'M': case 'm': unit = kMega; break;
            case 'G': case 'g': unit = kGiga; break;
            default: break;
        }
        if (unit != 1) s.remove_suffix(1);
    }
    // The upper limit is divided by the unit before the number is compared, so the product cannot
    // pass 64 G: with M the number may be at most 65536.
    long v = 0;
    // At most 64 G whatever the unit: a file size, not an address space.
    if (!parse_int(s, 1, static_cast<long>((size_t{64} << 30) / unit), &v)) return false;
    *out = static_cast<size_t>(v) * unit;
    return true;
}

// One table of these serves both directions, parse_name for reading and name_of for writing, so a
// word that is written reads back as the same value.
template <class E>
struct Name {
    const char* word;
    E value;
};

template <class E, size_t N>
bool parse_name(std::string_view s, const Name<E> (&names)[N], E* out) {
    // The comparison is exact, so "Sharp" is refused where "sharp" is taken; only the on/off words
    // ignore case.
    for (const Name<E>& n : names)
        if (s == n.word) {
            *out = n.value;
            return true;
        }
    return false;
}

template <class E, size_t N>
const char* name_of(E value, const Name<E> (&names)[N]) {
    for (const Name<E>& n : names)
        if (n.value == value) return n.word;
    // A value without a table entry gives an empty word, which --print-settings would write as an
    // empty setting. A new enumerator therefore needs its entry in the table.
    return "";
}

constexpr Name<Filter> kFilters[] = {
    {"sharp", Filter::Sharp}, {"nearest", Filter::Nearest}, {"integer", Filter::Integer}};
constexpr Name<Presenter> kPresenters[] = {
    {"auto", Presenter::Auto}, {"surface", Presenter::Surface}, {"renderer", Presenter::Renderer}};
constexpr Name<ShotKind> kShots[] = {{"page", ShotKind::Page}, {"window", ShotKind::Window}};
// On and off as settings files write them, in any case.
constexpr Name<bool> kOnOff[] = {{"yes", true}, {"no", false},    {"on", true}, {"off", false},
                                 {"true", true}, {"false", false}, {"1", true},  {"0", false}};

bool parse_on_off(std::string_view s, bool* out) {
    for (const Name<bool>& n : kOnOff)
        if (same_word(s, n.word)) {
            *out = n.value;
            return true;
        }
    return false;
}

// A valued option needs a branch of the same name in set_value as well, or each value given for it
// is refused. find_option hands out pointers into this table, which lasts as long as the program.
constexpr Option kOptions[] = {
    {"full-screen", Kind::OnOff, Where::Both, "yes or no"},
    {"size", Kind::Value, Where::Both, "WIDTHxHEIGHT, from 640x480 to 16384x16384"},
    {"scale", Kind::Value, Where::Both, "a whole number from 1 to 16"},
    {"filter", Kind::Value, Where::Both, "sharp, nearest or integer"},
    {"presenter", Kind::Value, Where::Both, "auto, surface or renderer"},
    {"refresh", Kind::Value, Where::Both, "a whole number from 0 to 1000"},
    {"screenshot", Kind::Value, Where::Both, "page or window"},
    {"record", Kind::Value, Where::OneRun, "a file name"},
    {"record-limit", Kind::Value, Where::Both, "a size from 1 to 64G, in bytes or with K, M or G"},
    {"save-to", Kind::Value, Where::Both, "a folder"},
    {"from-menu", Kind::OnOff, Where::CommandLine, "yes or no"},
    {"config", Kind::Value, Where::CommandLine, "a file name"},
    {"no-config", Kind::Flag, Where::CommandLine, ""},
    {"print-settings", Kind::Flag, Where::CommandLine, ""},
    {"help", Kind::Flag, Where::CommandLine, ""},
    {"version", Kind::Flag, Where::CommandLine, ""},
};

// A folder for screenshots and recordings: in a settings file absolute or
// under ~, as a relative one would depend on where the menu starts it.
bool set_save_folder(std::string_view value, const Source& from, WindowOptions* o) {
    // An empty save_folder means the current folder, so an empty value cannot be stored as a
    // choice.
    if (value.empty()) return false;
    std::string folder(value);
    if (from.file) {
        // Only "~" alone or before a slash is the home folder. "~name/x" is not, and as it does
        // not start with a slash it is refused below.
        const bool home = value == "~" || value.substr(0, 2) == "~/";
        // With no home folder known, "~/shots" would turn into "/shots" at the root.
        if (home && from.folders->home.empty()) return false;
        // Only the ~ is dropped: with home "/home/u", "~/shots" gives "/home/u/shots".
        if (home) folder = from.folders->home + folder.substr(1);
        else if (value.front() != '/') return false;
    }
    o->save_folder = folder;
    return true;
}

}  // namespace

const Option* find_option(std::string_view name, bool any_case) {
    for (const Option& o : kOptions)
        if (any_case ? same_word(name, o.name) : name == o.name) return &o;
    return nullptr;
}

// The names are compared exactly, so name has to be spelled as in kOptions, not as a settings file
// wrote it. A refused value leaves o unchanged.
bool set_value(std::string_view name, std::string_view value, const Source& from, WindowOptions* o) {
    long n = 0;
    if (name == "full-screen") return parse_on_off(value, &o->full_screen);
    if (name == "from-menu") return parse_on_off(value, &o->from_menu);
    if (name == "size") return parse_size(value, o);
    // This fills the same two fields as size, so whichever is applied later wins. A scale of 2
    // gives 1280x960.
    if (name == "scale") {
        if (!parse_int(value, 1, 16, &n)) return false;
        o->width = static_cast<int>(640 * n);
        o->height = static_cast<int>(480 * n);
        return true;
    }
    if (name == "filter") return parse_name(value, kFilters, &o->filter);
    if (name == "presenter") return parse_name(value, kPresenters, &o->presenter);
    // 0 is a real choice here, unpaced drawing; the default of -1 cannot be asked for, as
    // parse_int takes no sign.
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
    if (name == "save-to") return set_save_folder(value, from, o);
    // Options without a field of their own in WindowOptions, such as config and help, end here.
    return false;
}

// The closing parenthesis must stay the last character: apply_setting inserts its extra words for
// save-to just before it.
std::string invalid(std::string_view value, std::string_view name, const Option& option) {
    return "invalid value " + quoted(value) + " for " + std::string(name) + " (" + option.takes + ")";
}

const char* word_of(Filter filter) { return name_of(filter, kFilters); }
const char* word_of(Presenter presenter) { return name_of(presenter, kPresenters); }
const char* word_of(ShotKind shot) { return name_of(shot, kShots); }

std::string bytes_text(size_t v) {
    // The largest unit is tried first: 268435456 is no whole number of G and gives "256M", and
    // 1572864 gives "1536K".
    for (const auto& [unit, letter] : {std::pair{kGiga, "G"}, std::pair{kMega, "M"}, std::pair{kKilo, "K"}})
        if (v % unit == 0) return std::to_string(v / unit) + letter;
    return std::to_string(v);
}

std::string quoted(std::string_view s) { return "'" + printable(s, kQuoted) + "'"; }
std::string path_shown(std::string_view path) { return printable(path, kPathShown); }

}  // namespace pc::cli
