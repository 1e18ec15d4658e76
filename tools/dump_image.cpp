// Image -> sources, in the canonical form that builds back to the same
// bytes. Whatever the sources cannot express is refused, never altered.
#include "data/data_layout.h"
#include "lookup/area_codes.h"
#include "text/cp437.h"
#include "text/text_rules.h"
#include "tools/data_sources.h"
#include "tools/source_lines.h"
#include "tools/source_rules.h"

namespace dialmap {
namespace {

// The headers are part of the canonical form, so changing a word here changes the text of every
// dump. Each line starts with "#", which marks it as a comment to the build.
constexpr std::string_view kCitiesHeader =
    "# city number (1 to 203),name (at most 16 characters)\n"
    "# A number that is not listed is an unused, all-blank record. A name that\n"
    "# starts with a blank or holds a comma or a quote is written in quotes.\n";
constexpr std::string_view kPrefixesHeader =
    "# area code,prefix (201 to 999),city number (1 to 203)\n"
    "# A prefix that is not listed is unassigned (city number 0).\n";
constexpr std::string_view kSettingsHeader =
    "# highlight, foreground and background colour (0 to 15), screen rows (25, 43 or 50)\n";

// char may be signed: without the cast a byte of 204 could read as -52 and pass a test against an
// upper limit. The offset is not checked, so CheckSize() has to succeed first.
uint8_t ByteAt(const std::string& bytes, int32_t offset) {
  return static_cast<uint8_t>(bytes[static_cast<size_t>(offset)]);
}

std::string EntryName(int area_index, int prefix) {
  return AreaCodeText(static_cast<int16_t>(area_index)) + "-" + std::to_string(prefix);
}

bool CheckSize(const std::string& bytes, int32_t expected, const char* file,
               std::vector<SourceError>& errors) {
  if (bytes.size() == static_cast<size_t>(expected)) return true;
  errors.push_back({file, 0, std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected)});
  return false;
}

void CheckBlock(const std::string& bytes, int area_index, std::vector<SourceError>& errors) {
  for (int prefix = kFirstPrefix; prefix <= kLastPrefix; ++prefix) {
    const int32_t offset = PrefixEntryOffset(area_index, prefix);
    // 0 passes as unassigned and 203 as the last city; 204 is the first value reported. The loop
    // goes on, so that one run names every bad entry of the block.
    if (ByteAt(bytes, offset) <= kCityCount) continue;
    errors.push_back({kPrefixFileName, 0,
                      "offset " + std::to_string(offset) + " (" + EntryName(area_index, prefix) +
                          ") holds city number " + std::to_string(ByteAt(bytes, offset)) +
                          ", above " + std::to_string(kCityCount)});
  }
  // The sources have no field for this byte, so a value other than 0 would be lost on the way
  // back.
  const int32_t spare = SpareByteOffset(area_index);
  if (ByteAt(bytes, spare) == 0) return;
  errors.push_back({kPrefixFileName, 0,
                    "offset " + std::to_string(spare) + ", the spare byte of the " +
                        AreaCodeText(static_cast<int16_t>(area_index)) + " block, holds " +
                        std::to_string(ByteAt(bytes, spare)) + " where sources always give 0"});
}

void CheckPrefixFile(const std::string& bytes, std::vector<SourceError>& errors) {
  for (int area_index = 1; area_index <= kAreaCodeCount; ++area_index) CheckBlock(bytes, area_index, errors);
  // The settings share this file with the prefix blocks, and take their offsets and ranges from
  // the rules.
  for (const SettingRule& rule : kSettingRules) {
    const int value = ByteAt(bytes, rule.offset);
    if (rule.accepts(value)) continue;
    errors.push_back({kPrefixFileName, 0,
                      "offset " + std::to_string(rule.offset) + " (" + std::string(rule.name) +
                          ") holds " + std::to_string(value) + "; " + std::string(rule.name) +
                          " must be " + std::string(rule.allowed)});
  }
}

// A view into `city_file`, good only while that string lives unchanged.
std::string_view Record(const std::string& city_file, int city_number) {
  return std::string_view(city_file).substr(static_cast<size_t>(CityRecordOffset(city_number)),
                                            kCityRecordSize);
}

// Code 0 would come back as a blank: code page 437 text shows it as one.
void CheckCityFile(const std::string& bytes, std::vector<SourceError>& errors) {
  for (int city = 1; city <= kCityCount; ++city) {
    // Looks at the whole record, so a 0 after the name counts too.
    if (Record(bytes, city).find('\0') == std::string_view::npos) continue;
    errors.push_back({kCityFileName, 0,
                      "record " + std::to_string(city) + " holds code 0, which a source cannot hold"});
  }
}

std::string CitiesText(const std::string& city_file) {
  std::string text(kCitiesHeader);
  for (int city = 1; city <= kCityCount; ++city) {
    // Only the blanks at the end go: those in front belong to the name, and are kept by quoting.
    // An all-blank record becomes empty and gets no line, which the build takes as all blank
    // again.
    const std::string name = TrimRight(Record(city_file, city));
    if (!name.empty()) text += std::to_string(city) + "," + QuoteField(Cp437ToUtf8(name)) + "\n";
  }
  return text;
}

std::string PrefixesText(const std::string& prefix_file) {
  std::string text(kPrefixesHeader);
  for (int area_index = 1; area_index <= kAreaCodeCount; ++area_index) {
    const std::string area_code = AreaCodeText(static_cast<int16_t>(area_index));
    for (int prefix = kFirstPrefix; prefix <= kLastPrefix; ++prefix) {
      const uint8_t city = ByteAt(prefix_file, PrefixEntryOffset(area_index, prefix));
      // City 0 gets no line, since an unlisted prefix builds back to 0.
      if (city != 0) text += area_code + "," + std::to_string(prefix) + "," + std::to_string(city) + "\n";
    }
  }
  return text;
}

std::string SettingsText(const std::string& prefix_file) {
  std::string text(kSettingsHeader);
  for (const SettingRule& rule : kSettingRules) {
    text += std::string(rule.name) + "," + std::to_string(ByteAt(prefix_file, rule.offset)) + "\n";
  }
  return text;
}

}  // namespace

std::vector<SourceError> CheckImage(const DataImage& image) {
  std::vector<SourceError> errors;
  // Both sizes are tested before either content, and a file of the wrong size is not looked into,
  // as its offsets could lie past the end. A short prefix file still leaves the city file fully
  // checked.
  const bool prefix_size_ok = CheckSize(image.prefix_file, kPrefixFileSize, kPrefixFileName, errors);
  const bool city_size_ok = CheckSize(image.city_file, kCityFileSize, kCityFileName, errors);
  if (prefix_size_ok) CheckPrefixFile(image.prefix_file, errors);
  if (city_size_ok) CheckCityFile(image.city_file, errors);
  return errors;
}

DumpResult DumpImage(const DataImage& image) {
  DumpResult result;
  result.errors = CheckImage(image);
  // The text functions below check nothing themselves; they rely on an image without faults.
  if (!result.errors.empty()) return result;
  result.sources = SourceTexts{CitiesText(image.city_file), PrefixesText(image.prefix_file),
                               SettingsText(image.prefix_file)};
  return result;
}

}  // namespace dialmap
