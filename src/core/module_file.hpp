// A module's file, opened below the content root and read in one go: the layer's own small
// wrapper of the POSIX file calls. The file is opened relative to a descriptor of the root,
// one path step at a time and never through a symbolic link by path, so that what is checked
// (that the file lies below the root) and what is read are the same file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace lookbook::core {

// A file descriptor the holder owns: closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) noexcept : descriptor_(descriptor) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool isOpen() const noexcept { return descriptor_ >= 0; }
  int get() const noexcept { return descriptor_; }

 private:
  int descriptor_ = -1;
};

// The content root, held open. Its own path may pass through links (the root is the host's
// choice); below it, a link is followed only as far as it stays below the root: a relative
// target from the folder the link stands in, an absolute target (or a relative one that climbs
// out of the root) only if it names a path below the root, by the root's path as given or as
// resolved when it was opened.
class RootFolder {
 public:
  // Opens the folder at `path`; false if there is none.
  bool open(const std::filesystem::path& path);
  bool isOpen() const noexcept { return descriptor_.isOpen(); }
  int descriptor() const noexcept { return descriptor_.get(); }
  // The root's path as given (made absolute) and resolved.
  const std::vector<std::filesystem::path>& names() const noexcept { return names_; }

 private:
  Descriptor descriptor_;
  std::vector<std::filesystem::path> names_;
};

// Reading a module's file: the outcome of opening it, then of reading it.
class ModuleFile {
 public:
  enum class Opened {
    regular,     // an open regular file
    missing,     // no such file below the root (or a folder, or a link that leads nowhere)
    outside,     // a link on the way leads outside the root
    notRegular,  // a FIFO, a device or a socket: never read
  };

  // Opens the file at `relative` ("serif/serifdata_0_1.json", plain names only) below `root`,
  // without blocking, whatever stands there.
  ModuleFile(const RootFolder& root, std::string_view relative);

  Opened opened() const noexcept { return opened_; }
  // The kind of file that stands where a module was not read ("a FIFO", ...), for notRegular.
  const char* kind() const noexcept { return kind_; }

  // The file's size when it was opened.
  std::size_t size() const noexcept { return expectedSize_; }

  enum class Read { whole, changed, failed };
  // Reads the whole file into `buffer` (of `capacity` bytes, grown as needed) and zeroes the
  // `padding` bytes after what was read; `size` is what was read. A file that shrank since it
  // was opened is read as it now stands; one that grew is `changed` and read no further.
  Read read(std::unique_ptr<char[]>& buffer, std::size_t& capacity, std::size_t padding,
            std::size_t& size);

 private:
  Descriptor descriptor_;
  Opened opened_ = Opened::missing;
  const char* kind_ = "";
  std::size_t expectedSize_ = 0;  // the size the file had when it was opened
};

}  // namespace lookbook::core
