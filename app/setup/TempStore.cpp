/*
 * Creates a uniquely named folder and later deletes it with everything inside.
 */
#include "app/setup/TempStore.h"

#include <unistd.h>

namespace setup {

TempStore::TempStore(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the unique name into tmpl itself.
  if (::mkdtemp(tmpl.data())) dir_ = tmpl;
}

TempStore::~TempStore() {
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace setup
