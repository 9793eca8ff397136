// The DOS programs built from these sources, by their bytes: INSTALL.COM, which the PC model
// runs as its installer, and the test builds that must never ship in its place.
#pragma once
#include <stddef.h>
#include <string>

struct known_installer {
    const char *name; // as built, "INSTDUMP.COM"
    const char *what; // "the test build INSTDUMP.COM, which ..."
    const unsigned char *bytes;
    size_t size;
    const char *sha256; // the digest of the bytes, in hex, as sha256sum gives it
};
// The installer first; none at all when the build made no DOS programs.
extern const known_installer KNOWN_INSTALLERS[];
extern const size_t KNOWN_INSTALLER_COUNT;

// What `tool --version` says: the tools' version and the INSTALL.COM that they model, by its size
// and digest ("ruvdist 1.0.0\nmodels INSTALL.COM: 11512 bytes, SHA-256 ...\n").
std::string version_text(const std::string &tool);

// "" when `bytes` are the INSTALL.COM that the model runs (or when this build knows none), else
// what they are, for a line "INSTALL.COM: ...": their size and which program they are instead.
std::string installer_identity_problem(const std::string &bytes);
