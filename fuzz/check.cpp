// fuzz/check.cpp -- korvite check on a damaged disk: the host file with its
// archive, each of the eighteen pictures gathered through the engine's own
// archive, loading and readers (inside the harness, where korvite uses a
// process of its own per picture), then judged and written out as korvite
// prints it. Every finding must be one line, and every picture that did not
// load must have an error of its own.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/archive.h"
#include "fuzz/harness.h"
#include "tools/korvite/check.h"

namespace {

struct gathering {
    const char* disk;
    const char* name;  // null: only open the archive
    picture_facts* facts;
};

void gather(void* context) {
    gathering* g = static_cast<gathering*>(context);
    if (g->name)
        gather_picture(g->disk, g->name, g->facts);
    else
        open_archive(g->disk);
}

void take_message(char* message, size_t size) {
    snprintf(message, size, "%s", fuzz_last_message());
}

void gather_disk(const char* path, disk_facts* d) {
    picture_facts opened{};
    gathering g{path, nullptr, &opened};
    if (!fuzz_run(gather, &g)) {
        d->archive_message = fuzz_last_message();
        return;
    }
    for (int32_t i = 0; i < picture_count; ++i) {
        d->pictures[i] = picture_facts{};
        g = {path, picture_names[i], &d->pictures[i]};
        if (!fuzz_run(gather, &g))
            take_message(d->pictures[i].message, sizeof d->pictures[i].message);
    }
}

size_t lines_of(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Every picture that did not load has an error line under its own name.
void check_every_failure_reported(const disk_facts& d, const std::string& report) {
    if (!d.archive_message.empty()) return;
    for (int32_t i = 0; i < picture_count; ++i) {
        if (d.pictures[i].loaded) continue;
        std::string line = std::string(picture_names[i]) + ": error: ";
        if (report.compare(0, line.size(), line) != 0 &&
            report.find("\n" + line) == std::string::npos)
            fuzz_fail("a picture that did not load has no error of its own");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto d = std::make_unique<disk_facts>();
    d->disk = "disk";
    d->archive = find_archive(data, size);
    gather_disk(fuzz_file(data, size, ".exe"), d.get());
    verdict v = judge_disk(*d);
    std::string report = verdict_text(v);
    // One line a finding, names from the archive included, and the count.
    if (lines_of(report) != size_t(v.errors) + size_t(v.warnings) + 1)
        fuzz_fail("the findings are not one line each");
    check_every_failure_reported(*d, report);
    return 0;
}
