// tools/korvite/options.h -- the one command-line parser of korvite's verbs.
//
// A verb's run function hands its arguments (those after the verb's name) to
// parse_command_line with a table of its options and the names of its
// operands, and gets the operands back. The rules are the same for every verb:
// options stand anywhere among the operands; "--name value" and "--name=value"
// both give a value; "--" ends the options, so that what follows is an operand
// even when it starts with a dash; "-h" and "--help" show the verb's help. A
// word that starts with "--" is never taken for an option's value (write
// "--name=--value" for such a value), so a forgotten value is named as such.
// Every mistake is a usage error of the verb (tool.h): an unknown option
// (answered with the nearest valid one), a missing value, a value given to a
// flag, an operand missing or one too many.
#pragma once
#include <initializer_list>
#include <vector>

// One row of a verb's table: the option's name with its dashes, and where what
// it gives goes. A flag sets *flag; an option with a value stores the value
// (argv's own text) in *value, the last one given counting.
struct option {
    const char* name;
    bool* flag = nullptr;
    const char** value = nullptr;
};

inline option flag_option(const char* name, bool* flag) {
    return {name, flag, nullptr};
}
inline option value_option(const char* name, const char** value) {
    return {name, nullptr, value};
}

// The operands of argc, argv after the options in the table are taken out, in
// their order. operands names them as the usage shows them ("DISK", "OUT"); a
// last name ending in "..." stands for one or more. On -h or --help the verb's
// help is printed and the process ends with 0, whatever else is wrong; on a
// mistake it ends as usage_error says.
std::vector<const char*> parse_command_line(int argc, char** argv,
                                            std::initializer_list<option> options,
                                            std::initializer_list<const char*> operands);

// The candidate nearest to word, for "did you mean": one a typing slip away
// (letters swapped, missing, added or mistyped: at most one for every three
// letters), or one that word begins; null when none is that near, or when two
// are equally near.
const char* nearest_word(const char* word, const std::vector<const char*>& candidates);
