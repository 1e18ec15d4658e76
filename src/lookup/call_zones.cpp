/*
 * Gives a city its call zone by looking up its whole name in a fixed table, then comparing it with
 * the home city, and treating any other name as long distance. CallZoneName makes that decision,
 * and CallZoneSuffix wraps its result for the end of a line.
 */
#include "lookup/call_zones.h"

#include <array>

#include "text/text_rules.h"

namespace dialmap {
namespace {

enum class Zone { kLocal, kZone2, kZone3, kLongDistance };

// The city must be in capitals without trailing blanks, because the name looked up is brought to
// that form before the comparison.
struct ZoneRow {
  std::string_view city;
  Zone zone;
};

// Fixed zones; they do not move with the home city. VAN NUYS is local only
// as the home city; a bare LOS ANGELES is not listed.
constexpr std::array<ZoneRow, 54> kZones = {{
    {"AGOURA", Zone::kZone3},           {"ALHAMBRA", Zone::kZone3},
    {"ARCADIA", Zone::kZone3},          {"BEVERLY HILLS", Zone::kLocal},
    {"BURBANK", Zone::kLocal},          {"CANOGA PARK", Zone::kLocal},
    {"CONEJO", Zone::kZone3},           {"CULVER CITY", Zone::kLocal},
    {"DOWNEY", Zone::kZone3},           {"EL MONTE", Zone::kZone3},
    {"EL SEGUNDO", Zone::kZone2},       {"GLENDALE", Zone::kLocal},
    {"GRANADA HILLS", Zone::kLocal},    {"INGLEWOOD", Zone::kZone2},
    {"LA CANADA", Zone::kZone2},        {"LA CRESCENTA", Zone::kZone2},
    {"LOS ANGELES 1", Zone::kZone2},    {"LOS ANGELES 2", Zone::kLocal},
    {"LOS ANGELES 3", Zone::kZone2},    {"LOS ANGELES 4", Zone::kZone2},
    {"LOS ANGELES 5", Zone::kZone3},    {"LOS ANGELES 6", Zone::kZone3},
    {"LOS ANGELES 7", Zone::kZone2},    {"LOS ANGELES 8", Zone::kZone2},
    {"LOS ANGELES 9", Zone::kZone2},    {"LOS ANGELES 10", Zone::kZone2},
    {"LOS ANGELES 11", Zone::kLocal},   {"LOS ANGELES 12", Zone::kZone2},
    {"LOS ANGELES 13", Zone::kLocal},   {"LOS ANGELES 14", Zone::kLocal},
    {"MALIBU", Zone::kZone2},           {"MAR VISTA", Zone::kLocal},
    {"MONROVIA", Zone::kZone3},         {"MONTEBELLO", Zone::kZone3},
    {"MOORPARK", Zone::kZone3},         {"NEWBURY PARK", Zone::kZone3},
    {"NEWHALL", Zone::kZone3},          {"CASTAIC", Zone::kZone3},
    {"NORTH HOLLYWOOD", Zone::kLocal},  {"NORTHRIDGE", Zone::kLocal},
    {"PACOIMA", Zone::kLocal},          {"PASADENA", Zone::kZone3},
    {"PICO RIVERA", Zone::kZone3},      {"RESEDA", Zone::kLocal},
    {"SAN FERNANDO", Zone::kLocal},     {"SANTA MONICA", Zone::kLocal},
    {"SAUGUS CANYON", Zone::kZone3},    {"SEPULVEDA", Zone::kLocal},
    {"SIERRA MADRE", Zone::kZone3},     {"SIMI VALLEY", Zone::kZone3},
    {"SUNLAND-TUJUNGA", Zone::kLocal},  {"SUN VALLEY", Zone::kLocal},
    {"THOUSAND OAKS", Zone::kZone3},    {"WEST LOS ANGELES", Zone::kLocal},
}};

std::string_view Name(Zone zone) {
  switch (zone) {
    case Zone::kLocal: return "LOCAL";
    case Zone::kZone2: return "ZONE2";
    case Zone::kZone3: return "ZONE3";
    // Leaves the switch for the return below, which also gives every path a result.
    case Zone::kLongDistance: break;
  }
  return "LD";
}

}  // namespace

std::string_view CallZoneName(std::string_view city_name, std::string_view home_city) {
  // Leading blanks stay, so a name typed with them matches nothing.
  const std::string name = UpperCase(TrimRight(city_name));
  // The table is not strictly alphabetical (CASTAIC follows NEWHALL), so it is scanned from the
  // top. Whole names are compared: LOS ANGELES 1 does not match LOS ANGELES 10.
  for (const ZoneRow& row : kZones) {
    if (row.city == name) return Name(row.zone);
  }
  // The table comes first, so a listed home city keeps its fixed zone: MALIBU is ZONE2 even as the
  // home city. home_city is compared as given, so it must already be in capitals to match.
  if (name == home_city) return Name(Zone::kLocal);
  // Without this test a blank name would come out as LD.
  if (name.empty()) return {};
  return Name(Zone::kLongDistance);
}

std::string CallZoneSuffix(std::string_view city_name, std::string_view home_city) {
  const std::string_view zone = CallZoneName(city_name, home_city);
  return zone.empty() ? std::string() : " (" + std::string(zone) + ")";
}

}  // namespace dialmap
