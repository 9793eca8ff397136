// A fresh PC model for each test: drive C and the current directory are empty folders under a
// temporary folder, and whatever streams and handles a test leaves open are closed afterwards.
#pragma once
#include <string>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "harness.h"
#include "sim_machine.h"

class model_test : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the model up again over the same folders; drive_c and current_dir are filled in.
    void configure(sim_options options = {});
    // The number that the next counted DOS call will have, to aim the model's fault at it.
    static long next_call() { return sim_call_count() + 1; }

    std::string on_c(const std::string &host_name) const { return drive_c + "/" + host_name; }

    temp_dir root;
    std::string drive_c = root / "c";
    std::string current_dir = root / "dist";
};

mode_t host_mode(const std::string &path);
void set_host_mode(const std::string &path, mode_t mode);
bool host_writable(const std::string &path);
