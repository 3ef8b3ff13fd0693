// A content root of a test's own: a fresh folder under the system's temporary folder, unique to
// the test (so tests that run at the same time never share it), removed when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace lookbook::testing {

class ScratchRoot {
 public:
  ScratchRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lookbook_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    root_ = pattern;
  }
  ~ScratchRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Writes `text` to the file at `relative` below the root, making its folders.
  void write(const std::filesystem::path& relative, const std::string& text) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  // Copies a file into the root at `relative`.
  void copy(const std::filesystem::path& from, const std::filesystem::path& relative) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::filesystem::copy_file(from, root_ / relative,
                               std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace lookbook::testing
