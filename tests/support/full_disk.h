// A real full file system for the tests of what a full disk does: a small tmpfs, mounted where
// this process may mount one (root with CAP_SYS_ADMIN; a container without it cannot), and a
// file that takes the last of its room.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class MountedTmpfs {
public:
    MountedTmpfs(const std::filesystem::path& at, const char* size) : m_at(at) {
        std::filesystem::create_directories(at);
        std::string options = std::string("size=") + size;
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted) m_error = std::strerror(errno);
    }
    ~MountedTmpfs() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    // Why the host refused the mount, for the test's skip message.
    std::string refusal() const { return "no tmpfs can be mounted here (" + m_error + "): a full disk needs one"; }

private:
    std::filesystem::path m_at;
    bool m_mounted = false;
    std::string m_error;
};

// Bytes written to `file` until the disk refuses more.
inline std::size_t fillUp(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    std::vector<char> block(512, 'f');
    std::size_t total = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) total += std::size_t(n);
    ::close(fd);
    return total;
}

}  // namespace test_support
