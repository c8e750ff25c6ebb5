// Running part of a test in another folder. The guard goes back to the
// folder it found whatever happens in its scope, so that a failed assertion
// cannot leave the rest of the run somewhere else.
#pragma once

#include <filesystem>
#include <system_error>

namespace test_support {

class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() {
        std::error_code ignored;
        std::filesystem::current_path(before_, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path before_;
};

}  // namespace test_support
