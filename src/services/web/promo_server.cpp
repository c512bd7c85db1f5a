#include "services/promo_server.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

// In the page nothing can listen: the promotion files are served by the page's own web server
// under /promo/ (scripts/web puts them there), and what it served is read from the browser's
// record of the page's downloads.
namespace httplib {
class Server {};  // never made in the page
}  // namespace httplib

namespace ink {

PromoServer::PromoServer(std::filesystem::path folder, int) : folder_(std::move(folder)) {
  port_ = EM_ASM_INT({
    const port = parseInt(location.port, 10);
    return port > 0 ? port : (location.protocol == 'https:' ? 443 : 80);
  });
  EM_ASM({
    if (typeof performance != 'undefined' && performance.setResourceTimingBufferSize)
      performance.setResourceTimingBufferSize(100000);
  });
}

PromoServer::~PromoServer() = default;

std::string PromoServer::urlOf(int port) {
  return std::string("http://") + kHost + ":" + std::to_string(port) + "/promo/";
}

std::vector<std::string> PromoServer::takeServed() {
  // Each download of /promo/NAME the browser finished since the last call, oldest first.
  char* names = reinterpret_cast<char*>(EM_ASM_INT({
    if (typeof performance == 'undefined') return 0;
    const all = performance.getEntriesByType('resource');
    Module.inkPromoSeen = Module.inkPromoSeen || 0;
    let out = "";
    for (let i = Module.inkPromoSeen; i < all.length; ++i) {
      const path = new URL(all[i].name).pathname;
      if (path.startsWith('/promo/')) out += decodeURIComponent(path.substring(7)) + '\n';
    }
    Module.inkPromoSeen = all.length;
    return allocateUTF8(out);
  }));
  std::vector<std::string> served;
  if (!names) return served;
  std::string line;
  for (const char* c = names; *c; ++c) {
    if (*c != '\n') {
      line += *c;
    } else {
      served.push_back(std::exchange(line, {}));
    }
  }
  std::free(names);
  return served;
}

}  // namespace ink
