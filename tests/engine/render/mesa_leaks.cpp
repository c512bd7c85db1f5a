// Mesa keeps some one-time allocations for the life of the process and unloads its driver when
// the last display goes, after which LeakSanitizer cannot even name the module. Pinning the
// driver libraries keeps them nameable, and the suppressions below leave them out of the report.

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa\n"
         "leak:libglapi\n";
}

namespace ink::test {

void pinGlDrivers() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                     std::strstr(name, "libLLVM") || std::strstr(name, "libEGL_mesa") ||
                     std::strstr(name, "libglapi")))
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &paths);
  // Already loaded: this only marks them never to be unloaded.
  for (const std::string& p : paths)
    dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace ink::test
