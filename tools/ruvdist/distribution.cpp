#include "distribution.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/dos.h"
#include "sim_machine.h"

namespace fs = std::filesystem;

scratch_dir::scratch_dir(const std::string &tag) {
    std::string pattern = (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    std::error_code ignored;
    for (auto &entry : fs::recursive_directory_iterator(path_, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

static std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

std::string read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const dist_file *find_file(const distribution &dist, const std::string &dos_name) {
    for (const dist_file &f : dist.files)
        if (f.dos_name == upper(dos_name)) return &f;
    return nullptr;
}

static void load_folder(const std::string &path, distribution &dist) {
    dist.folder = fs::absolute(path).lexically_normal().string();
    if (dist.folder.size() > 1 && dist.folder.back() == '/') dist.folder.pop_back();
    // Names that are one for DOS come one after the other; the first by host name is kept.
    std::vector<sim_entry> entries = sim_list(dist.folder);
    std::sort(entries.begin(), entries.end(), [](const sim_entry &a, const sim_entry &b) {
        return a.dos_name != b.dos_name ? a.dos_name < b.dos_name : a.host_name < b.host_name;
    });
    for (const sim_entry &e : entries) {
        dist_file f;
        f.dos_name = e.dos_name;
        f.host_path = dist.folder + "/" + e.host_name;
        f.directory = e.directory;
        f.hidden = e.hidden;
        f.system = e.system;
        f.read_only = e.read_only;
        f.size = e.size;
        if (find_file(dist, f.dos_name))
            dist.name_findings.push_back(
                {true, e.host_name,
                 "a second file named " + f.dos_name + " for DOS; DOS has one name for both"});
        else
            dist.files.push_back(f);
    }
    // The names that the model (and a floppy) cannot take as they stand.
    std::vector<std::string> hidden_names;
    DIR *dir = opendir(path.c_str());
    while (dir) {
        dirent *d = readdir(dir);
        if (!d) break;
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        std::string canonical = dos_canonical_name(name, false);
        if (canonical.empty() || canonical != upper(name)) hidden_names.push_back(name);
    }
    if (dir) closedir(dir);
    std::sort(hidden_names.begin(), hidden_names.end());
    for (const std::string &name : hidden_names)
        dist.name_findings.push_back(
            {true, name,
             "not an 8.3 name (at most 8 characters, a dot, at most 3); DOS never sees it"});
}

static std::string load_image(const std::string &path, distribution &dist) {
    std::string problem = read_floppy(path, dist.floppy);
    if (!problem.empty()) return problem;
    dist.image = true;
    dist.scratch = std::make_unique<scratch_dir>("ruvdist-image");
    dist.folder = dist.scratch->path();
    problem = extract_floppy(dist.floppy, dist.folder);
    if (!problem.empty()) return problem;
    for (const floppy_entry &e : dist.floppy.root) {
        dist_file f;
        f.dos_name = e.dos_name;
        f.host_path = dist.folder + "/" + e.dos_name;
        f.directory = e.attrib & DOS_ATTR_DIRECTORY;
        f.hidden = e.attrib & DOS_ATTR_HIDDEN;
        f.system = e.attrib & DOS_ATTR_SYSTEM;
        f.read_only = e.attrib & DOS_ATTR_READ_ONLY;
        f.size = e.size;
        dist.order.push_back(e.dos_name);
        dist.files.push_back(f);
        // A long name that is not the short one: the file was copied under a name that is not
        // 8.3, and DOS sees only the short alias that the copying program made up.
        if (!e.long_name.empty() && upper(e.long_name) != e.dos_name)
            dist.name_findings.push_back(
                {true, e.dos_name,
                 "copied as '" + e.long_name + "', not an 8.3 name; DOS sees only " + e.dos_name});
    }
    return "";
}

std::string load_distribution(const std::string &path, distribution &dist) {
    dist.source = path;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "no such folder or floppy image";
    if (S_ISDIR(st.st_mode)) {
        load_folder(path, dist);
        return "";
    }
    return load_image(path, dist);
}
