// Sources -> image: every line is checked, every fault kept, and the image
// is given only when there is none.
#include <array>
#include <charconv>
#include <map>
#include <optional>

#include "data/data_layout.h"
#include "lookup/area_codes.h"
#include "lookup/city_area_codes.h"
#include "text/cp437.h"
#include "text/text_rules.h"
#include "tools/data_sources.h"
#include "tools/source_lines.h"
#include "tools/source_rules.h"

namespace dialmap {
namespace {

// Faults of one source file.
class Faults {
 public:
  // The sink is shared, not owned: SplitSourceLines is given the same error list, so both kinds of
  // fault of a file end up together, and the list must outlive this object.
  Faults(std::vector<SourceError>& sink, const char* file) : sink_(sink), file_(file) {}
  void Add(int line, std::string message) { sink_.push_back({file_, line, std::move(message)}); }
  const char* file() const { return file_; }

 private:
  std::vector<SourceError>& sink_;
  const char* file_;
};

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// Decimal digits only; a value too long for an int saturates, so that it
// fails the range check that follows.
std::optional<int> ParseNumber(std::string_view field) {
  // The test for empty comes first because find_first_not_of also gives npos for an empty field,
  // which would then pass as digits. Signs and blanks are refused, so a value read here is never
  // negative.
  if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  // from_chars leaves `value` at 0 when the digits overflow, and 0 is a legal city number in
  // prefixes.csv. "99999999999" therefore becomes 1000000000, which still fits an int and lies
  // above every range checked here.
  if (std::from_chars(field.data(), field.data() + field.size(), value).ec != std::errc()) {
    return 1'000'000'000;
  }
  return value;
}

// The field at `index` must exist, so callers run CheckFieldCount on the line first.
std::optional<int> NumberField(const SourceLine& line, size_t index, std::string_view what,
                               Faults& faults) {
  std::optional<int> value = ParseNumber(line.fields[index]);
  if (!value) faults.Add(line.number, std::string(what) + " " + Quoted(line.fields[index]) + " is not a number");
  return value;
}

// Messages show the field as typed, not the value read from it.
bool CheckRange(const SourceLine& line, size_t index, int value, int low, int high,
                std::string_view what, Faults& faults) {
  // Both ends belong to the range.
  if (value >= low && value <= high) return true;
  faults.Add(line.number, std::string(what) + " " + line.fields[index] + " is outside " +
                              std::to_string(low) + " to " + std::to_string(high));
  return false;
}

bool CheckFieldCount(const SourceLine& line, size_t count, std::string_view form, Faults& faults) {
  if (line.fields.size() == count) return true;
  faults.Add(line.number, "expected " + std::string(form) + ", found " +
                              std::to_string(line.fields.size()) + " field(s)");
  return false;
}

// The code of one decoded character of a name, or nullopt with `fault`.
std::optional<uint8_t> NameCharacter(const Utf8Decoded& decoded, std::string_view bytes,
                                     std::string& fault) {
  if (!decoded.ch) {
    fault = "name is not valid UTF-8";
    return std::nullopt;
  }
  // This 0 is a character code inside a set optional, not a failure: callers test has-value, not
  // the value. A raw NUL in the source does not come this way; it is refused below as a control
  // character.
  if (*decoded.ch == kCodeZeroInSource) return 0;
  if (*decoded.ch < 32 || *decoded.ch == 127) {
    fault = "name holds a control character";
    return std::nullopt;
  }
  const std::optional<uint8_t> code = UnicodeToCp437(*decoded.ch);
  if (!code) {
    fault = "name holds ";
    fault.append(bytes).append(", which has no code page 437 form");
  }
  return code;
}

// The code page 437 form of a UTF-8 name; nullopt with `fault` when it has
// none or is too long for a record.
std::optional<std::string> NameToCp437(std::string_view utf8, std::string& fault) {
  std::string name;
  // Each round converts one character and drops the bytes it used. The first character that fails
  // ends the loop, so a name gets one fault at most.
  for (std::string_view rest = utf8; !rest.empty();) {
    const Utf8Decoded decoded = DecodeUtf8(rest);
    const std::optional<uint8_t> code = NameCharacter(decoded, rest.substr(0, decoded.used), fault);
    if (!code) return std::nullopt;
    name += static_cast<char>(*code);
    rest.remove_prefix(decoded.used);
  }
  // Trimming comes before the length check, so a 16-character name followed by blanks is accepted.
  // The length counts converted characters, not UTF-8 bytes: an e with an acute accent takes two
  // bytes in the source but one here.
  name = TrimRight(name);  // trailing blanks are the record's padding
  if (name.size() <= kCityRecordSize) return name;
  fault = "name " + Quoted(utf8) + " has " + std::to_string(name.size()) + " characters, at most " +
          std::to_string(kCityRecordSize);
  return std::nullopt;
}

void AddCity(const SourceLine& line, std::string& city_file, std::vector<int>& line_of,
             Faults& faults) {
  const std::optional<int> number = NumberField(line, 0, "city number", faults);
  // The range check must come before the number is used as an index into `line_of` and as a record
  // number.
  if (!number || !CheckRange(line, 0, *number, 1, kCityCount, "city number", faults)) return;
  std::string fault;
  const std::optional<std::string> name = NameToCp437(line.fields[1], fault);
  if (!name) return faults.Add(line.number, fault);
  // 0 means that no line has given this city yet. The name is checked before this point, so a line
  // with a faulty name does not claim the number, and a later good line for it is not called a
  // duplicate.
  int& first_line = line_of[static_cast<size_t>(*number)];
  if (first_line != 0) {
    return faults.Add(line.number, "city number " + std::to_string(*number) +
                                       " already given on line " + std::to_string(first_line));
  }
  first_line = line.number;
  // Replaces exactly as many bytes as the name has, so the file keeps its size and the rest of the
  // record keeps its blanks: a 6-character name leaves 10 of them.
  city_file.replace(static_cast<size_t>(CityRecordOffset(*number)), name->size(), *name);
}

// Gives a file of full size even when lines were faulty. Cities that were not given, or were
// refused, stay all blank.
std::string BuildCities(std::string_view text, std::vector<SourceError>& errors) {
  Faults faults(errors, kCitiesSource);
  std::string city_file(kCityFileSize, ' ');
  // Indexed by city number, which starts at 1; element 0 is unused.
  std::vector<int> line_of(kCityCount + 1, 0);
  for (const SourceLine& line : SplitSourceLines(text, kCitiesSource, errors)) {
    if (CheckFieldCount(line, 2, "city number,name", faults)) AddCity(line, city_file, line_of, faults);
  }
  return city_file;
}

// Legal entries that the program will not treat as the source means them.
void WarnAboutEntry(int area_code, int city, int line, const std::string& city_file,
                    Faults& warnings) {
  // City 0 marks an unassigned prefix, so there is no record to compare.
  if (city == 0) return;
  // Must return before the record is taken below, since there is none for such a number.
  if (city > kCityCount) {
    return warnings.Add(line, "city " + std::to_string(city) + " is past the " + std::to_string(kCityCount) +
                                  " records, so the prefix reads as a city of 16 code 0 characters");
  }
  const std::string_view record =
      std::string_view(city_file).substr(static_cast<size_t>(CityRecordOffset(city)), kCityRecordSize);
  // Blankness is tested before the area code, as a blank record makes the prefix unassigned
  // whatever its number. A city line refused in cities.csv also leaves a blank record, so its
  // prefixes are warned about here too.
  if (TrimRight(record).empty()) {
    warnings.Add(line, "city " + std::to_string(city) + " is an all-blank record, so the prefix reads as unassigned");
  } else if (CityAreaCode(static_cast<int16_t>(city)) != area_code) {
    warnings.Add(line, "city " + std::to_string(city) + " belongs to area code " +
                           std::to_string(CityAreaCode(static_cast<int16_t>(city))) + ", not " +
                           std::to_string(area_code));
  }
}

struct PrefixEntry {
  int area_code = 0;
  int prefix = 0;
  int city = 0;
};

std::optional<PrefixEntry> ReadPrefixEntry(const SourceLine& line, Faults& faults) {
  // All three fields are read before any is judged, so one line can report several bad numbers.
  const std::optional<int> area_code = NumberField(line, 0, "area code", faults);
  const std::optional<int> prefix = NumberField(line, 1, "prefix", faults);
  const std::optional<int> city = NumberField(line, 2, "city number", faults);
  if (!area_code || !prefix || !city) return std::nullopt;
  bool valid = true;
  // The limit is tested before the cast to 16 bits: 65738 would otherwise wrap to 202 and be
  // looked up as that. Index 0 means an unknown area code.
  if (*area_code > 32767 || AreaCodeIndex(static_cast<int16_t>(*area_code)) == 0) {
    faults.Add(line.number, "unknown area code " + line.fields[0]);
    valid = false;
  }
  // `&=` does not short-circuit, so the later checks still run and report after an earlier one
  // failed.
  valid &= CheckRange(line, 1, *prefix, kFirstPrefix, kLastPrefix, "prefix", faults);
  // The upper end is what one byte can hold, not the number of records; WarnAboutEntry deals with
  // the numbers in between.
  valid &= CheckRange(line, 2, *city, 0, 255, "city number", faults);
  if (!valid) return std::nullopt;
  return PrefixEntry{*area_code, *prefix, *city};
}

// Needs the finished city file, which the warnings are judged against. The settings bytes are left
// at 0 for BuildSettings.
std::string BuildPrefixes(std::string_view text, const std::string& city_file,
                          std::vector<SourceError>& errors, std::vector<SourceError>& warning_list) {
  Faults faults(errors, kPrefixesSource);
  Faults warnings(warning_list, kPrefixesSource);
  std::string prefix_file(kPrefixFileSize, '\0');
  // Indexed by offset in the prefix file, so every prefix entry must lie below kSettingsOffset.
  std::vector<int> line_of(kSettingsOffset, 0);
  for (const SourceLine& line : SplitSourceLines(text, kPrefixesSource, errors)) {
    if (!CheckFieldCount(line, 3, "area code,prefix,city number", faults)) continue;
    const std::optional<PrefixEntry> entry = ReadPrefixEntry(line, faults);
    if (!entry) continue;
    const auto offset = static_cast<size_t>(
        PrefixEntryOffset(AreaCodeIndex(static_cast<int16_t>(entry->area_code)), entry->prefix));
    // The line number is tested, not the stored byte: an entry that gives city 0 leaves its byte
    // at 0, and a second line for it would go unnoticed.
    if (line_of[offset] != 0) {
      faults.Add(line.number, std::to_string(entry->area_code) + "-" + std::to_string(entry->prefix) +
                                  " already assigned on line " + std::to_string(line_of[offset]));
      continue;
    }
    line_of[offset] = line.number;
    prefix_file[offset] = static_cast<char>(entry->city);
    WarnAboutEntry(entry->area_code, entry->city, line.number, city_file, warnings);
  }
  return prefix_file;
}

// The byte a line of settings.csv names, and what it may hold.
struct SettingsByte {
  std::string name;  // the setting, for the message of a second line for it
  int32_t offset;
  bool (*accepts)(int value);
  std::string_view allowed;
};

// Takes three forms: a setting's own name, held to that rule's values; the name with the as-stored
// suffix, which reaches the same offset but accepts any byte; and the spare prefix followed by a
// known area code.
std::optional<SettingsByte> FindSettingsByte(std::string_view name) {
  for (const SettingRule& rule : kSettingRules) {
    if (name == rule.name) return SettingsByte{std::string(rule.name), rule.offset, rule.accepts, rule.allowed};
    if (name == std::string(rule.name) + std::string(kAsStoredSuffix)) {
      return SettingsByte{std::string(rule.name), rule.offset, IsByte, kAnyByte};
    }
  }
  if (name.substr(0, kSparePrefix.size()) != kSparePrefix) return std::nullopt;
  for (int16_t area_index = 1; area_index <= kAreaCodeCount; ++area_index) {
    // The text must equal the area code's own spelling; it is not read as a number.
    if (name.substr(kSparePrefix.size()) != AreaCodeText(area_index)) continue;
    return SettingsByte{std::string(name), SpareByteOffset(area_index), IsByte, kAnyByte};
  }
  return std::nullopt;
}

// The line that gave each byte, by offset.
using GivenBytes = std::map<int32_t, int>;

void AddSetting(const SourceLine& line, std::string& prefix_file, GivenBytes& line_of, Faults& faults) {
  const std::string& name = line.fields[0];
  const std::optional<SettingsByte> byte = FindSettingsByte(name);
  if (!byte) {
    return faults.Add(line.number, "unknown setting " + Quoted(name) +
                                       " (highlight, foreground, background, rows, <setting> byte"
                                       " or spare <area code>)");
  }
  const std::optional<int> value = NumberField(line, 1, name, faults);
  if (!value) return;
  if (!byte->accepts(*value)) {
    return faults.Add(line.number, name + " must be " + std::string(byte->allowed) + ", not " + line.fields[1]);
  }
  // The key is the offset, not the name, so "rows" and "rows byte" count as the same setting given
  // twice. emplace keeps the first line and `given` then points to it.
  const auto [given, first] = line_of.emplace(byte->offset, line.number);
  if (!first) {
    return faults.Add(line.number, byte->name + " already given on line " + std::to_string(given->second));
  }
  prefix_file[static_cast<size_t>(byte->offset)] = static_cast<char>(*value);
}

// Writes into the file that BuildPrefixes made, so it must run after it.
void BuildSettings(std::string_view text, std::string& prefix_file, std::vector<SourceError>& errors) {
  Faults faults(errors, kSettingsSource);
  GivenBytes line_of;
  for (const SourceLine& line : SplitSourceLines(text, kSettingsSource, errors)) {
    if (CheckFieldCount(line, 2, "setting,value", faults)) AddSetting(line, prefix_file, line_of, faults);
  }
  for (const SettingRule& rule : kSettingRules) {
    if (!line_of.count(rule.offset)) faults.Add(0, "missing setting " + std::string(rule.name));
  }
}

}  // namespace

// The order matters: prefixes are checked against the built cities, and settings go into the built
// prefix file. Every step runs even after faults, so one build reports those of all three sources.
// Warnings do not hold the image back.
BuildResult BuildImage(const SourceTexts& sources) {
  BuildResult result;
  DataImage image;
  image.city_file = BuildCities(sources.cities, result.errors);
  image.prefix_file = BuildPrefixes(sources.prefixes, image.city_file, result.errors, result.warnings);
  BuildSettings(sources.settings, image.prefix_file, result.errors);
  if (result.errors.empty()) result.image = std::move(image);
  return result;
}

}  // namespace dialmap
