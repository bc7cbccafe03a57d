// A data folder of the test's own (data.bar goes into `data`), with a save folder beside it, in
// place of the host's folders and the runtime's resource opener while it lives: a fixture's member,
// so that it is there before the fixture's SetUp and gone after its TearDown.
#pragma once

#include <filesystem>
#include <string_view>

#include "host/fs/paths.h"
#include "platform/io/files.h"
#include "runtime/core/static_class.h"
#include "tests/support/temp_folder.h"

namespace test_support {

class DataFolder {
public:
    explicit DataFolder(std::string_view tag) : m_root(tag), m_previous(host::fs::folders()) {
        std::filesystem::create_directories(data());
        mrc::platform::initFiles(data(), save());
    }
    ~DataFolder() {
        host::fs::setFolders(m_previous);
        mrc::StaticClass::setResourceOpener(nullptr);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return m_root.path(); }
    std::filesystem::path data() const { return m_root / "data"; }
    std::filesystem::path save() const { return m_root / "save"; }
    std::filesystem::path operator/(std::string_view relative) const { return m_root / relative; }

private:
    TempFolder m_root;
    host::fs::Folders m_previous;
};

}  // namespace test_support
