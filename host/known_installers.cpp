#include "known_installers.h"

#include <cstring>

static bool begins(const known_installer &k, const std::string &bytes) {
    return bytes.size() <= k.size && std::memcmp(k.bytes, bytes.data(), bytes.size()) == 0;
}

static std::string size_text(size_t size) {
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

std::string installer_identity_problem(const std::string &bytes) {
    if (KNOWN_INSTALLER_COUNT == 0) return "";
    const known_installer &installer = KNOWN_INSTALLERS[0];
    if (bytes.size() == installer.size && begins(installer, bytes)) return "";
    std::string modelled = "the installer this tool models (" + std::string(installer.name) + ", " +
                           size_text(installer.size) + ")";
    std::string its_size = "the installer this tool models has " + size_text(installer.size);
    std::string size = size_text(bytes.size());
    for (size_t i = 1; i < KNOWN_INSTALLER_COUNT; i++) {
        const known_installer &k = KNOWN_INSTALLERS[i];
        if (bytes.size() == k.size && begins(k, bytes))
            return size + ": " + k.what + ", not " + modelled;
    }
    if (bytes.empty()) return size + ": empty (" + its_size + ")";
    if (begins(installer, bytes)) return size + ": the installer cut short (" + its_size + ")";
    for (size_t i = 1; i < KNOWN_INSTALLER_COUNT; i++)
        if (begins(KNOWN_INSTALLERS[i], bytes))
            return size + ": " + KNOWN_INSTALLERS[i].what + ", cut short; not " + modelled;
    return size + ": not " + modelled + "; another version, or another program";
}

std::string version_text(const std::string &tool) {
    std::string text = tool + " " + RUV_TOOLS_VERSION + "\n";
    if (KNOWN_INSTALLER_COUNT == 0)
        return text + "models no INSTALL.COM: built without the DOS programs\n";
    const known_installer &installer = KNOWN_INSTALLERS[0];
    return text + "models " + installer.name + ": " + size_text(installer.size) + ", SHA-256 " +
           installer.sha256 + "\n";
}
