#include "package/package_settings.h"

namespace isp {

std::string PackageSettings::DefaultMarkerPath() {
#ifdef _WIN32
  return "c:\\windows\\test.cfg";
#else
  return "/etc/isp/test.cfg";
#endif
}

namespace {

template <typename T>
void Take(const IniFile& ini, const char* key, T& field) {
  if (const auto v = ini.GetNumber("package", key); v && *v <= static_cast<T>(~T{0})) {
    field = static_cast<T>(*v);
  }
}

}  // namespace

void PackageSettings::ApplyIni(const IniFile& ini) {
  Take(ini, "length_mask", lengthMask);
  Take(ini, "key_seed", keySeed);
  Take(ini, "sum_seed", sumSeed);
  Take(ini, "tail_seed_a", tailSeedA);
  Take(ini, "tail_seed_b", tailSeedB);
  Take(ini, "hash_seed", hashSeed);
  // The marker is seven printable characters; the file holds them followed by CR LF.
  if (const auto v = ini.Get("package", "marker"); v && v->size() == 7) markerContent = *v + "\r\n";
  if (const auto v = ini.Get("package", "marker_path"); v && !v->empty()) markerPath = *v;
}

}  // namespace isp
