// tools/korvite/options.cpp -- the verbs' command-line parser, their messages
// ("korvite VERB: ..."), their help, and the nearest word for a slip.
#include "tools/korvite/options.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cli/cli.h"
#include "tools/korvite/tool.h"

// The verb being run: its name leads every message.
static const command* current = nullptr;

// Points current at the verb so every later message leads with its name. lead is static, so the
// pointer handed to cli_message_lead still points at live text after this returns.
void enter_verb(const command& c) {
    current = &c;
    static std::string lead;
    lead = std::string("korvite ") + c.name;
    // The engine's fatal messages end a verb as its own do.
    cli_message_lead(lead.c_str());
}

// "korvite VERB: " and the text, on stderr.
static void put_message(const char* format, va_list args) {
    // Before enter_verb has run there is no verb, and the lead is plain "korvite: "; after it, the
    // lead is e.g. "korvite pack: ".
    fputs(current ? "korvite " : "korvite", stderr);
    if (current) fputs(current->name, stderr);
    fputs(": ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
}

// Reports and returns, for messages that do not end the verb.
void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    put_message(format, args);
    va_end(args);
}

// Same message form as say, then ends the process with status 1.
void die(const char* format, ...) {
    va_list args;
    va_start(args, format);
    put_message(format, args);
    va_end(args);
    exit(1);
}

// Adds the usage line and the pointer to the verb's help only once a verb is entered; either way
// the process ends with status 1.
void usage_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    put_message(format, args);
    va_end(args);
    if (current)
        fprintf(stderr, "usage: korvite %s %s\n(korvite help %s tells more)\n", current->name,
                current->usage, current->name);
    exit(1);
}

void print_help(const command& c) {
    // details is printed as it stands with nothing after it, so each verb's details text carries
    // its own final newline.
    printf("usage: korvite %s %s\n    %s\n\n%s", c.name, c.usage, c.summary, c.details);
}

// The edits that turn a into b, a swap of two neighbours counting as one.
static size_t slips_between(const std::string& a, const std::string& b) {
    // d[i][j] holds the slips between the first i letters of a and the first j of b; row 0 and
    // column 0 are the cost of adding or dropping every letter.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            // The cheapest of dropping a letter, adding one, or keeping or changing the last one.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours swapped cost one slip instead of two, so "stroe" is one slip from
            // "store".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    // The bottom-right cell compares the whole of both words.
    return d[a.size()][b.size()];
}

// A word without the dashes an option starts with.
static std::string letters_of(const char* word) {
    // strspn counts the leading dashes, so "--store" gives "store" and "-h" gives "h".
    return std::string(word + strspn(word, "-"));
}

const char* nearest_word(const char* word, const std::vector<const char*>& candidates) {
    std::string typed = letters_of(word);
    const char* best = nullptr;
    size_t best_slips = 0;
    bool tied = false;
    for (const char* c : candidates) {
        std::string name = letters_of(c);
        size_t slips = slips_between(typed, name);
        // At least one slip is allowed even for short names. "store" (5 letters) allows 1, and
        // "modules" (7 letters) allows 2.
        size_t allowed = std::max<size_t>(1, name.size() / 3);
        // A typed start of two or more letters counts as no slip at all, so "--mod" finds
        // "--modules". A single letter never counts as a start.
        bool begins = typed.size() >= 2 && name.compare(0, typed.size(), typed) == 0;
        if (begins) slips = 0;
        if (slips > allowed) continue;
        // A strictly nearer candidate clears any earlier tie; an equal one marks the best as tied.
        if (!best || slips < best_slips) {
            best = c;
            best_slips = slips;
            tied = false;
        } else if (slips == best_slips) {
            tied = true;
        }
    }
    // A tie at the best distance gives no suggestion rather than an arbitrary one.
    return tied ? nullptr : best;
}

namespace {

bool is_help(const char* word) {
    return strcmp(word, "--help") == 0 || strcmp(word, "-h") == 0;
}

// What the command line holds, and the first mistake in it.
struct reading {
    // operands are kept in command-line order, and mistake keeps only the first mistake found.
    std::vector<const char*> operands;
    std::string mistake;
    bool help = false;
};

// Names must match exactly; an abbreviation such as "--mod" is not taken, only suggested.
const option* find_option(std::initializer_list<option> options, const std::string& name) {
    for (const option& o : options)
        if (name == o.name) return &o;
    return nullptr;
}

std::string unknown_option(std::initializer_list<option> options, const std::string& name) {
    // "--help" is among the candidates so a slip of it is answered too; "-h" is not.
    std::vector<const char*> names{"--help"};
    for (const option& o : options) names.push_back(o.name);
    const char* near = nearest_word(name.c_str(), names);
    return "unknown option " + name + (near ? std::string("; did you mean ") + near + "?" : "");
}

// Takes argv[*i], an option, and its value; the first mistake goes to r.
void take_option(int argc, char** argv, int* i, std::initializer_list<option> options, reading* r) {
    // The name ends at the first '=', so "--title=a=b" gives the value "a=b".
    std::string word = argv[*i];
    size_t equals = word.find('=');
    std::string name = word.substr(0, equals);
    const option* o = find_option(options, name);
    std::string mistake;
    if (!o) {
        mistake = unknown_option(options, name);
    } else if (o->flag) {
        if (equals != std::string::npos)
            mistake = name + " takes no value";
        else
            *o->flag = true;
    } else if (equals != std::string::npos) {
        *o->value = argv[*i] + equals + 1;
    } else if (*i + 1 < argc && strncmp(argv[*i + 1], "--", 2) != 0) {
        *o->value = argv[++*i];
    } else {
        // Reached when the option is the last word, or the next word starts with "--".
        mistake = name + " needs a value";
    }
    // Parsing goes on after a mistake, so a later --help is still seen, but only the first mistake
    // is reported.
    if (r->mistake.empty()) r->mistake = mistake;
}

// The operand count against the names: the first missing, or the first too many.
std::string count_mistake(const std::vector<const char*>& given,
                          std::initializer_list<const char*> names) {
    std::vector<const char*> wanted(names);
    // more is true when the last operand name ends in "...", such as "FILE...".
    bool more = !wanted.empty() && strstr(wanted.back(), "...") != nullptr;
    if (given.size() < wanted.size()) {
        std::string name = wanted[given.size()];
        // With {"OUT", "FILE..."} and only OUT given, the name "FILE..." is cut to "FILE", giving
        // "no FILE given".
        if (more && given.size() + 1 == wanted.size()) name.erase(name.find("..."));
        return "no " + name + " given";
    }
    // With a last name ending in "...", extra operands are all accepted.
    if (!more && given.size() > wanted.size())
        return std::string("too many operands: ") + given[wanted.size()];
    return "";
}

}  // namespace

std::vector<const char*> parse_command_line(int argc, char** argv,
                                            std::initializer_list<option> options,
                                            std::initializer_list<const char*> operands) {
    reading r;
    bool in_options = true;
    // After "--", every word is an operand, even "--help" or a second "--".
    for (int i = 0; i < argc; ++i) {
        const char* word = argv[i];
        if (in_options && strcmp(word, "--") == 0)
            in_options = false;
        else if (in_options && is_help(word))
            r.help = true;
        else if (in_options && strncmp(word, "--", 2) == 0)
            take_option(argc, argv, &i, options, &r);
        else
            r.operands.push_back(word);
    }
    // Help wins over any mistake, because it is handled before the mistakes are looked at. A
    // failed flush of stdout ends the process with status 1 instead of 0.
    if (r.help && current) {
        print_help(*current);
        if (fflush(stdout) != 0) exit(1);
        exit(0);
    }
    // A mistake in the options is reported ahead of a wrong operand count.
    if (r.mistake.empty()) r.mistake = count_mistake(r.operands, operands);
    // usage_error never returns, so what comes back always satisfies the operand count.
    if (!r.mistake.empty()) usage_error("%s", r.mistake.c_str());
    // The returned pointers are argv's own strings.
    return r.operands;
}
