// ring-corpus: runs the key scripts of the frame corpus headless and hashes
// every page the viewer shows, with its palette; holds them to the kept hashes.
//
//   ring-corpus hash SCRIPTS [SHARD/SHARDS]         the hash lines, on standard output
//   ring-corpus check SCRIPTS PAGES OUTDIR [SHARD/SHARDS]
//   ring-corpus dump SCRIPTS NAME PAGE OUT          one page's colour numbers and palette
//   ring-corpus compare SCRIPTS NAME PAGE OTHER     names the first pixel where a dump differs
//
// A script line is NAME VIEWER PAGES STEP...: the viewer runs until it quits,
// its script ends, or it has shown PAGES pages. A step is keys:TEXT (one key a
// character), line:TEXT (then Enter), ext:N (0, then scan code N), key:N (the
// plain code N), wait:N (N refreshes pass) or close (the user closes the
// window); in TEXT, \s is a space, \\ a backslash and \xHH any code.
// A hash line is NAME STATUS SHOWN HASH..., where HASH*N stands for N pages
// in a row with that hash.
// check writes the first page that differs of each script as a PNG in OUTDIR.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/corpus/corpus_viewer.h"

namespace {

// One 64-bit digest a page: four lanes of a multiply-rotate round over the
// colour numbers, then the palette, folded together.
class PageHash {
  public:
    static uint64_t of(const pc::Page& page, const uint32_t rgb[16]) {
        uint64_t lane[4] = {kSeed + kP1 + kP2, kSeed + kP2, kSeed, kSeed - kP1};
        const auto* bytes = &page.px[0][0];
        constexpr size_t kBytes = sizeof(page.px);
        static_assert(kBytes % 32 == 0);
        for (size_t i = 0; i < kBytes; i += 32)
            for (int l = 0; l < 4; ++l) lane[l] = round(lane[l], word(bytes + i + 8 * l));
        uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18);
        for (int c = 0; c < 16; c += 2)
            h = round(h, static_cast<uint64_t>(rgb[c]) << 32 | rgb[c + 1]);
        h ^= h >> 33;
        h *= kP2;
        h ^= h >> 29;
        h *= kP3;
        return h ^ (h >> 32);
    }

  private:
    static constexpr uint64_t kSeed = 0x52494e47u;  // any fixed value
    static constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full,
                              kP3 = 0x165667B19E3779F9ull;
    static uint64_t rotl(uint64_t v, int r) { return v << r | v >> (64 - r); }
    static uint64_t round(uint64_t acc, uint64_t w) { return rotl(acc + w * kP2, 31) * kP1; }
    static uint64_t word(const uint8_t* p) {
        uint64_t w = 0;
        for (int i = 7; i >= 0; --i) w = w << 8 | p[i];  // the same on any byte order
        return w;
    }
};

struct Script {
    std::string name, viewer;
    long pages = 0;
    std::vector<std::string> steps;
};

struct Kept {  // a script's line of the hash file
    int status = 0;
    long shown = 0;
    std::vector<uint64_t> hashes;
};

bool unescape(const std::string& in, std::string* out) {
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            *out += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        if (in[i] == 's') {
            *out += ' ';
        } else if (in[i] == '\\') {
            *out += '\\';
        } else if (in[i] == 'x' && i + 2 < in.size()) {
            const std::string hex = in.substr(i + 1, 2);
            char* end = nullptr;
            const long v = std::strtol(hex.c_str(), &end, 16);
            if (!std::isxdigit(static_cast<unsigned char>(hex[0])) || *end != '\0') return false;
            *out += static_cast<char>(v);
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool number(const std::string& s, long lo, long hi, long* out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool add_step(pc::HeadlessHost* host, const std::string& step) {
    if (step == "close") {
        host->close_window();
        return true;
    }
    const size_t colon = step.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = step.substr(0, colon), arg = step.substr(colon + 1);
    std::string text;
    long n = 0;
    if (kind == "keys" && unescape(arg, &text)) {
        host->keys(text);
    } else if (kind == "line" && unescape(arg, &text)) {
        host->line(text);
    } else if (kind == "ext" && number(arg, 0, 255, &n)) {
        host->ext(static_cast<uint8_t>(n));
    } else if (kind == "key" && number(arg, 1, 255, &n)) {
        host->key(static_cast<uint8_t>(n));
    } else if (kind == "wait" && number(arg, 0, 1000000, &n)) {
        host->wait(static_cast<int>(n));
    } else {
        return false;
    }
    return true;
}

// Hands each line of path that is not empty or a comment to parse; false,
// with a message, when the file cannot be read or parse refuses a line.
template <class F>
bool read_lines(const char* path, const char* what, F&& parse) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "ring-corpus: cannot read %s\n", path);
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        if (!parse(words)) {
            std::fprintf(stderr, "%s:%d: not a %s line\n", path, n, what);
            return false;
        }
    }
    return true;
}

bool read_scripts(const char* path, std::vector<Script>* out) {
    return read_lines(path, "script", [out](std::istringstream& words) {
        Script s;
        std::string pages;
        words >> s.name >> s.viewer >> pages;
        for (std::string step; words >> step;) s.steps.push_back(step);
        pc::HeadlessHost probe;
        bool ok = corpus::has_viewer(s.viewer) && number(pages, 1, 100000, &s.pages);
        for (const std::string& step : s.steps) ok = ok && add_step(&probe, step);
        if (ok) out->push_back(std::move(s));
        return ok;
    });
}

bool read_kept(const char* path, std::map<std::string, Kept>* out) {
    return read_lines(path, "hash", [out](std::istringstream& words) {
        std::string name;
        Kept k;
        words >> name >> k.status >> k.shown;
        bool ok = !words.fail();
        for (std::string w; ok && words >> w;) {
            const size_t star = w.find('*');
            long count = 1;
            if (star != std::string::npos) ok = number(w.substr(star + 1), 1, 100000, &count);
            char* end = nullptr;
            const std::string hex = w.substr(0, star);
            const uint64_t h = std::strtoull(hex.c_str(), &end, 16);
            ok = ok && hex.size() == 16 && *end == '\0';
            k.hashes.insert(k.hashes.end(), static_cast<size_t>(count), h);
        }
        ok = ok && static_cast<long>(k.hashes.size()) == k.shown;
        if (ok) (*out)[name] = std::move(k);
        return ok;
    });
}

struct Shown {  // a copy of a page as shown
    pc::Page page;
    uint32_t rgb[16];
};

// What one run of a script gives: the hashes of its pages, and a copy of
// the page numbered keep (when it was shown).
struct Run {
    int status = 0;
    std::vector<uint64_t> hashes;
    long keep = -1;
    std::unique_ptr<Shown> page;
    // With the kept hashes: keep is the first page that differs, and the
    // pages that match a kept one that comes again later are copied, so
    // that the page that differs can be held to its kept picture.
    const std::vector<uint64_t>* expected = nullptr;
    std::map<uint64_t, int> repeats;  // kept hash: how often it comes
    std::map<uint64_t, std::unique_ptr<Shown>> seen_before;
};

std::unique_ptr<Shown> copy(const pc::Page& page, const uint32_t rgb[16]) {
    auto s = std::make_unique<Shown>();
    s->page = page;
    std::memcpy(s->rgb, rgb, sizeof s->rgb);
    return s;
}

void seen(const pc::Page& page, const uint32_t rgb[16], long number, void* ctx) {
    Run* run = static_cast<Run*>(ctx);
    const uint64_t h = PageHash::of(page, rgb);
    run->hashes.push_back(h);
    if (run->expected != nullptr && run->keep < 0) {
        const auto& kept = *run->expected;
        if (number >= static_cast<long>(kept.size())) {
            // More pages than kept: the count says so.
        } else if (kept[number] != h) {
            run->keep = number;
        } else if (const auto r = run->repeats.find(h); r != run->repeats.end() && r->second > 1 &&
                   run->seen_before.count(h) == 0 && run->seen_before.size() < 32) {
            run->seen_before[h] = copy(page, rgb);
        }
    }
    if (number == run->keep && run->page == nullptr) run->page = copy(page, rgb);
}

void run_script(const Script& s, Run* run) {
    pc::HeadlessHost host;
    host.keep_frames(0);
    for (const std::string& step : s.steps) add_step(&host, step);
    host.wait(1000000000);  // then nothing more is typed
    host.limit_frames(s.pages);
    host.on_frame(seen, run);
    run->status = corpus::run_viewer(&host, s.viewer);
}

std::string hash_line(const Script& s, const Run& run) {
    std::string out = s.name + " " + std::to_string(run.status) + " " + std::to_string(run.hashes.size());
    char hex[40];
    for (size_t i = 0; i < run.hashes.size();) {
        size_t j = i;
        while (j < run.hashes.size() && run.hashes[j] == run.hashes[i]) ++j;
        std::snprintf(hex, sizeof hex, " %016llx", static_cast<unsigned long long>(run.hashes[i]));
        out += hex;
        if (j - i > 1) out += "*" + std::to_string(j - i);
        i = j;
    }
    return out;
}

// SHARD/SHARDS: which of the scripts this run takes (every SHARDS-th).
bool shard(const char* arg, long* index, long* count) {
    const std::string s = arg;
    const size_t slash = s.find('/');
    return slash != std::string::npos && number(s.substr(slash + 1), 1, 1000, count) &&
           number(s.substr(0, slash), 0, *count - 1, index);
}

const Script* find(const std::vector<Script>& scripts, const std::string& name) {
    for (const Script& s : scripts)
        if (s.name == name) return &s;
    std::fprintf(stderr, "ring-corpus: no script named %s\n", name.c_str());
    return nullptr;
}

// A dump: the page's rows of colour numbers, then 16 palette words.
bool dump(const Shown& page, const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(page.page.px, sizeof page.page.px, 1, f) == 1;
    ok = std::fwrite(page.rgb, sizeof page.rgb, 1, f) == 1 && ok;
    return std::fclose(f) == 0 && ok;
}

// Says where a (shown here) and b (kept, or there) differ; 0 when nowhere.
long first_difference(const Shown& a, const Shown& b) {
    long differ = 0;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x) {
            if (a.page.px[y][x] == b.page.px[y][x]) continue;
            if (differ++ == 0)
                std::printf("first differing pixel (%d, %d): colour %d here, %d there; ", x, y, a.page.px[y][x],
                            b.page.px[y][x]);
        }
    std::printf("%ld pixels differ\n", differ);
    for (int c = 0; c < 16; ++c)
        if (a.rgb[c] != b.rgb[c]) {
            std::printf("  colour %d: %06x here, %06x there\n", c, a.rgb[c], b.rgb[c]);
            ++differ;
        }
    return differ;
}

int compare(const Shown& page, const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "ring-corpus: cannot read %s\n", path);
        return 2;
    }
    Shown other;
    bool ok = std::fread(other.page.px, sizeof other.page.px, 1, f) == 1;
    ok = std::fread(other.rgb, sizeof other.rgb, 1, f) == 1 && ok;
    std::fclose(f);
    if (!ok) {
        std::fprintf(stderr, "ring-corpus: %s is not a dump\n", path);
        return 2;
    }
    return first_difference(page, other) == 0 ? 0 : 1;
}

int check(const std::vector<Script>& scripts, const std::map<std::string, Kept>& kept,
          const std::string& outdir, long index, long count) {
    int failed = 0, ran = 0;
    long pages = 0;
    for (size_t i = static_cast<size_t>(index); i < scripts.size(); i += static_cast<size_t>(count)) {
        const Script& s = scripts[i];
        const auto k = kept.find(s.name);
        if (k == kept.end()) {
            std::printf("%s: no kept hashes (refresh them after adding a script)\n", s.name.c_str());
            ++failed;
            continue;
        }
        Run run;
        run.expected = &k->second.hashes;
        for (const uint64_t h : k->second.hashes) ++run.repeats[h];
        run_script(s, &run);
        ++ran;
        pages += static_cast<long>(run.hashes.size());
        const long shown = static_cast<long>(run.hashes.size());
        if (run.keep < 0 && shown == k->second.shown && run.status == k->second.status) continue;
        ++failed;
        if (run.keep < 0) {
            std::printf("%s: %ld pages, ending with status %d; kept: %ld pages, status %d\n", s.name.c_str(),
                        shown, run.status, k->second.shown, k->second.status);
            continue;
        }
        const std::string png = outdir + "/" + s.name + "-" + std::to_string(run.keep) + ".png";
        std::string error;
        const bool written = pc::write_page_png(png.c_str(), run.page->page, run.page->rgb, &error);
        std::printf("%s: page %ld of %ld differs from the kept one; it is %s\n", s.name.c_str(), run.keep,
                    k->second.shown, written ? png.c_str() : ("not written: " + error).c_str());
        const auto before = run.seen_before.find(k->second.hashes[run.keep]);
        if (before != run.seen_before.end()) {
            std::printf("  the kept page is one shown before: ");
            first_difference(*run.page, *before->second);
        } else {
            std::printf("  its first differing pixel: ring-corpus dump SCRIPTS %s %ld OUT on a good build,\n"
                        "  then ring-corpus compare SCRIPTS %s %ld OUT on this one\n",
                        s.name.c_str(), run.keep, s.name.c_str(), run.keep);
        }
    }
    std::printf("%d scripts, %ld pages, %d differ\n", ran, pages, failed);
    return failed == 0 ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: ring-corpus hash SCRIPTS [SHARD/SHARDS]\n"
                 "       ring-corpus check SCRIPTS PAGES OUTDIR [SHARD/SHARDS]\n"
                 "       ring-corpus dump SCRIPTS NAME PAGE OUT\n"
                 "       ring-corpus compare SCRIPTS NAME PAGE OTHER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    std::vector<Script> scripts;
    if (!read_scripts(argv[2], &scripts)) return 2;
    long index = 0, count = 1;
    if (mode == "hash" && (argc == 3 || (argc == 4 && shard(argv[3], &index, &count)))) {
        for (size_t i = static_cast<size_t>(index); i < scripts.size(); i += static_cast<size_t>(count)) {
            Run run;
            run_script(scripts[i], &run);
            std::printf("%s\n", hash_line(scripts[i], run).c_str());
        }
        return 0;
    }
    if (mode == "check" && (argc == 5 || (argc == 6 && shard(argv[5], &index, &count)))) {
        std::map<std::string, Kept> kept;
        if (!read_kept(argv[3], &kept)) return 2;
        return check(scripts, kept, argv[4], index, count);
    }
    long page = 0;
    if ((mode == "dump" || mode == "compare") && argc == 6 && number(argv[4], 0, 100000, &page)) {
        const Script* s = find(scripts, argv[3]);
        if (s == nullptr) return 2;
        Run run;
        run.keep = page;
        run_script(*s, &run);
        if (run.page == nullptr) {
            std::fprintf(stderr, "ring-corpus: %s shows %zu pages\n", s->name.c_str(), run.hashes.size());
            return 2;
        }
        if (mode == "compare") return compare(*run.page, argv[5]);
        if (dump(*run.page, argv[5])) return 0;
        std::fprintf(stderr, "ring-corpus: cannot write %s\n", argv[5]);
        return 2;
    }
    return usage();
}
