// tools/korvite/main.cpp -- korvite, the disk builder and inspector: the list
// of its verbs, the help drawn from it, and the dispatch on the first argument.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/korvite/options.h"
#include "tools/korvite/picture_in.h"
#include "tools/korvite/tool.h"

// Each row is defined in its verb's own file.
extern const command pack_verb, list_verb, cat_verb, decode_verb, fit_verb, check_verb, show_verb,
    make_verb, web_verb;

namespace {

// One row a verb, in the order the help lists them: adding a verb is adding
// its file and its row.
const command* const verbs[] = {&pack_verb,  &list_verb, &cat_verb,  &decode_verb, &fit_verb,
                                &check_verb, &show_verb, &make_verb, &web_verb};

const command* find_verb(const char* name) {
    for (const command* c : verbs)
        if (strcmp(c->name, name) == 0) return c;
    return nullptr;
}

void print_usage(FILE* to) {
    fputs("usage:\n", to);
    for (const command* c : verbs)
        fprintf(to, "  korvite %s %s\n      %s\n", c->name, c->usage, c->summary);
    fputs("  korvite help VERB, korvite VERB --help\n      show what VERB does in full\n"
          "  korvite --help, korvite --version\n      show this text, or the version\n",
          to);
}

void print_version() {
    printf("korvite %s\npictures read and written through %s\n", KORVITE_VERSION,
           picture_libraries().c_str());
}

bool help_word(const char* arg) {
    return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0;
}

// A word that is no verb (or, with a dash, no option of korvite's own): the
// nearest that is, or the whole list.
int unknown(const char* word) {
    bool option = word[0] == '-';
    std::vector<const char*> names{"--help", "--version"};
    if (!option) {
        names = {"help"};
        for (const command* c : verbs) names.push_back(c->name);
    }
    const char* what = option ? "option" : "command";
    if (const char* near = nearest_word(word, names)) {
        fprintf(stderr, "korvite: unknown %s %s; did you mean %s?\n", what, word, near);
    } else {
        fprintf(stderr, "korvite: unknown %s %s\n", what, word);
        print_usage(stderr);
    }
    return 1;
}

int help(int argc, char** argv) {
    if (argc == 0 || (argc == 1 && help_word(argv[0]))) {
        print_usage(stdout);
        return 0;
    }
    if (argc > 1) {
        fprintf(stderr, "korvite help: takes one verb's name, not %d words\n", argc);
        return 1;
    }
    const command* c = find_verb(argv[0]);
    if (!c) return unknown(argv[0]);
    print_help(*c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return 1;
    }
    if (help_word(argv[1])) {
        print_usage(stdout);
        return 0;
    }
    if (strcmp(argv[1], "--version") == 0) {
        print_version();
        return 0;
    }
    if (strcmp(argv[1], "help") == 0) return help(argc - 2, argv + 2);
    const command* c = find_verb(argv[1]);
    if (!c) return unknown(argv[1]);
    enter_verb(*c);
    return c->run(argc - 2, argv + 2);
}
