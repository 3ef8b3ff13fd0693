// A module's file opened for one read: the layer's own small wrapper of the POSIX file calls,
// which read a module with fewer system calls than the C library's streams.
#pragma once

#include <cstddef>
#include <string>

namespace lookbook::core {

class ModuleFile {
 public:
  // Opens `path` for reading; with `refuseLink`, a path whose last step is a symbolic link is
  // not opened, and isLink() tells so.
  ModuleFile(const std::string& path, bool refuseLink);
  ~ModuleFile();
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;
  ModuleFile& operator=(ModuleFile&& other) noexcept;

  bool isOpen() const noexcept { return descriptor_ >= 0; }
  bool isLink() const noexcept { return link_; }
  // An open regular file (not a folder or a device).
  bool isRegular() const noexcept { return regular_; }
  std::size_t size() const noexcept { return size_; }
  // Reads the whole file, size() bytes, into `out`; false if it cannot, or if the file is no
  // longer that size.
  bool read(char* out, std::size_t size);

 private:
  int descriptor_ = -1;
  bool link_ = false;
  bool regular_ = false;
  std::size_t size_ = 0;
};

}  // namespace lookbook::core
