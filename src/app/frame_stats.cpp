#include "app/frame_stats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ink::app {

namespace {
std::string ms(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f ms", v);
  return buf;
}

// The value at share q (0 to 1) of the sorted times, the nearest rank.
double quantile(const std::vector<double>& sorted, double q) {
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}
}  // namespace

std::string FrameStats::line(double peakRssMb) const {
  std::string out = "frame stats: frames " + std::to_string(frames_.size());
  if (frames_.empty()) {
    out += ", median none, p95 none, max none";
  } else {
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    out += ", median " + ms(quantile(sorted, 0.5)) + ", p95 " + ms(quantile(sorted, 0.95)) +
           ", max " + ms(sorted.back());
  }
  out += ", first game frame " + (firstGame_ ? ms(*firstGame_) : std::string("none"));
  char rss[32];
  std::snprintf(rss, sizeof rss, "%.0f MB", peakRssMb);
  return out + ", peak rss " + rss;
}

std::optional<double> FrameStats::msSinceProcessStart() {
  // Field 22 of /proc/self/stat is the start time in clock ticks since boot; the command name
  // (field 2) may hold spaces, so fields are counted after its closing parenthesis.
  std::ifstream in("/proc/self/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), {}};
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  if (!fields) return std::nullopt;
  const long ticks = ::sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const double started = std::stod(field) / static_cast<double>(ticks);
  const double nowS = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  return std::max(0.0, (nowS - started) * 1000);
}

double FrameStats::peakRssMb() {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

}  // namespace ink::app
