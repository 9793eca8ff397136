/*
 * Builds a model PC over two host folders for each test and closes what the test left open, with
 * helpers that read and set host file modes and throw when the host does not comply.
 */
#include "model_fixture.h"

#include <stdexcept>
#include <sys/stat.h>

#include "platform/common/text_stream.h"
#include "platform/dos.h"

void model_test::SetUp() {
    ::make_dir(drive_c);
    ::make_dir(current_dir);
    configure();
}

void model_test::TearDown() {
    // Configuring again with default options comes first, so a fault set by the test does not hit
    // the closes below.
    configure();
    for (int i = STREAM_FIRST_FILE; i < STREAM_COUNT; i++)
        if (stream_table[i].in_use) stream_close(&stream_table[i]);
    // Every file handle number the model can give; closing one that is not open does nothing.
    for (int handle = 3; handle < 20; handle++)
        handle_close(handle);
}

void model_test::configure(sim_options options) {
    options.drive_c = drive_c;
    options.current_dir = current_dir;
    sim_configure(options);
}

mode_t host_mode(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
    return st.st_mode;
}

void set_host_mode(const std::string &path, mode_t mode) {
    if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("cannot chmod " + path);
    // chmod can succeed and still drop a bit such as set-group, so the mode is read back.
    if ((host_mode(path) & 07777) != mode) throw std::runtime_error("mode not taken: " + path);
}

bool host_writable(const std::string &path) {
    return (host_mode(path) & S_IWUSR) != 0;
}
