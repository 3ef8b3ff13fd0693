#include "core/module_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace lookbook::core {

ModuleFile::ModuleFile(const std::string& path, bool refuseLink) {
  const int flags = O_RDONLY | O_CLOEXEC | (refuseLink ? O_NOFOLLOW : 0);
  do {
    descriptor_ = ::open(path.c_str(), flags);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) {
    link_ = refuseLink && errno == ELOOP;
    return;
  }
  struct stat status {};
  if (::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode)) {
    regular_ = true;
    size_ = static_cast<std::size_t>(status.st_size);
  }
}

ModuleFile::~ModuleFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

ModuleFile& ModuleFile::operator=(ModuleFile&& other) noexcept {
  std::swap(descriptor_, other.descriptor_);
  std::swap(link_, other.link_);
  std::swap(regular_, other.regular_);
  std::swap(size_, other.size_);
  return *this;
}

bool ModuleFile::read(char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(descriptor_, out + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  // A file that grew since it was opened is read no further: its size was taken at opening.
  char extra = 0;
  ssize_t more = 0;
  do {
    more = ::read(descriptor_, &extra, 1);
  } while (more < 0 && errno == EINTR);
  return more == 0;
}

}  // namespace lookbook::core
