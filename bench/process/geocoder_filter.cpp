// The peer of `dialmap-data query` for the throughput comparison:
// libphonenumber's offline geocoder over every line of standard input, one
// "number,place" line out for each (the place is a free-text name, or
// empty when the number cannot be parsed or placed).
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>

#include <cstdio>
#include <iostream>
#include <string>

int main() {
  using i18n::phonenumbers::PhoneNumber;
  using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
  using i18n::phonenumbers::PhoneNumberUtil;
  std::ios::sync_with_stdio(false);
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  const PhoneNumberOfflineGeocoder geocoder;
  const icu::Locale locale("en", "US");
  std::string line;
  std::string out;
  while (std::getline(std::cin, line)) {
    PhoneNumber number;
    out = line + ",";
    if (util.Parse(line, "US", &number) == PhoneNumberUtil::NO_PARSING_ERROR) {
      out += geocoder.GetDescriptionForNumber(number, locale);
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
