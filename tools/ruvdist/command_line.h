// The command lines of ruvdist's commands, read alike: options anywhere among the arguments,
// "--" before arguments that begin with a dash, -h and --help on every command (its options and
// exit statuses), --quiet (-q) on every command, and anything else that begins with a dash
// refused as an unknown option, short ones too ("-x" is no file name).
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct option_spec {
    const char *name;    // "--config"
    const char *value;   // what it takes, "FILE"; nullptr: nothing
    const char *meaning; // one line for --help
};

struct command_spec {
    const char *name;        // "check"
    const char *arguments;   // "DIST"
    const char *description; // what the command does, lines of at most 100 characters
    std::vector<option_spec> options;
    const char *statuses; // what each exit status means
};

struct parsed_line {
    std::map<std::string, std::string> options; // by name; a flag's value is ""
    std::vector<std::string> arguments;
    bool help = false;
    bool has(const std::string &option) const { return options.count(option) > 0; }
};

// "" or the usage error, one line.
std::string parse_command_line(const command_spec &command, const std::vector<std::string> &args,
                               parsed_line &line);
// The usage line: "ruvdist check DIST [--dos] [--config FILE] ...".
std::string usage_line(const command_spec &command);
// The command's help: usage, description, options, exit statuses.
void print_help(const command_spec &command, std::FILE *to);

// --quiet, given before the command or to it: only warnings and errors are written.
extern bool quiet_output;
