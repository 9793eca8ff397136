#include "command_line.h"

#include <algorithm>

#include "host/printable.h"

bool quiet_output = false;

namespace {

const option_spec HELP = {"--help", nullptr, "this help (also -h)"};
const option_spec QUIET = {"--quiet", nullptr, "only warnings and errors (also -q)"};

const option_spec *find_option(const command_spec &command, const std::string &name) {
    for (const option_spec &o : command.options)
        if (name == o.name) return &o;
    return nullptr;
}

} // namespace

std::string parse_command_line(const command_spec &command, const std::vector<std::string> &args,
                               parsed_line &line) {
    std::string see = " (see ruvdist " + std::string(command.name) + " --help)";
    bool options_end = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
            line.arguments.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "-h" || arg == HELP.name) {
            line.help = true;
            continue;
        }
        if (arg == "-q" || arg == QUIET.name) {
            quiet_output = true;
            continue;
        }
        const option_spec *o = find_option(command, arg);
        if (!o) return "unknown option '" + printable_name(arg) + "' for " + command.name + see;
        if (!o->value) {
            line.options[arg] = "";
            continue;
        }
        if (i + 1 >= args.size()) return std::string(o->name) + " needs " + o->value + see;
        line.options[arg] = args[++i];
    }
    return "";
}

std::string usage_line(const command_spec &command) {
    std::string text = std::string("ruvdist ") + command.name + " " + command.arguments;
    for (const option_spec &o : command.options)
        text += std::string(" [") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
    return text;
}

void print_help(const command_spec &command, std::FILE *to) {
    std::fprintf(to, "usage: %s\n\n%s\n\noptions:\n", usage_line(command).c_str(),
                 command.description);
    std::vector<option_spec> all = command.options;
    all.push_back(QUIET);
    all.push_back(HELP);
    auto name_of = [](const option_spec &o) {
        return std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    };
    size_t width = 0;
    for (const option_spec &o : all)
        width = std::max(width, name_of(o).size());
    // Each meaning filled into lines of at most 100 characters beside its option.
    for (const option_spec &o : all) {
        std::string line = "  " + name_of(o) + std::string(width - name_of(o).size() + 2, ' ');
        const size_t indent = line.size();
        std::string meaning = o.meaning;
        for (size_t at = 0; at < meaning.size();) {
            size_t end = meaning.find(' ', at);
            if (end == std::string::npos) end = meaning.size();
            std::string word = meaning.substr(at, end - at);
            if (line.size() > indent && line.size() + 1 + word.size() > 100) {
                std::fprintf(to, "%s\n", line.c_str());
                line = std::string(indent, ' ');
            }
            line += (line.size() > indent ? " " : "") + word;
            at = end + 1;
        }
        std::fprintf(to, "%s\n", line.c_str());
    }
    std::fprintf(to, "\nexit status:\n%s\n", command.statuses);
}
