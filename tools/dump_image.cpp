// Image -> sources, in the canonical form that builds back to the same
// bytes. Every byte of a pair of files of the right sizes has a source
// form; bytes dialmap gives no meaning to are written only where they
// differ from what a build gives by default.
#include "data/data_layout.h"
#include "lookup/area_codes.h"
#include "text/cp437.h"
#include "text/text_rules.h"
#include "tools/data_sources.h"
#include "tools/source_lines.h"
#include "tools/source_rules.h"

namespace dialmap {
namespace {

// The sources open with their own format notes, so that someone editing a dump needs no other
// guide.
constexpr std::string_view kCitiesHeader =
    "# city number (1 to 203),name (at most 16 characters)\n"
    "# A number that is not listed is an unused, all-blank record. A name that\n"
    "# starts with a blank or holds a comma or a quote is written in quotes.\n";
constexpr std::string_view kCodeZeroNote = "# \u2400 stands for code 0, which shows as a blank.\n";
constexpr std::string_view kPrefixesHeader =
    "# area code,prefix (201 to 999),city number (1 to 203)\n"
    "# A prefix that is not listed is unassigned (city number 0).\n";
constexpr std::string_view kPastTheRecordsNote =
    "# A city number above 203 names no record: dialmap reads 16 code 0 characters.\n";
constexpr std::string_view kSettingsHeader =
    "# highlight, foreground and background colour (0 to 15), screen rows (25, 43 or 50)\n";
constexpr std::string_view kAsStoredNote =
    "# Bytes kept as stored, which dialmap gives no meaning to: a setting out of\n"
    "# its range (\"<setting> byte\"), the spare last byte of a block (\"spare <area code>\").\n";

// The cast matters where char is signed: a stored 200 would otherwise come out as -56 and fail the
// range tests. The offset is not checked here; DumpImage has compared the file sizes before any
// caller runs.
uint8_t ByteAt(const std::string& bytes, int32_t offset) {
  return static_cast<uint8_t>(bytes[static_cast<size_t>(offset)]);
}

bool CheckSize(const std::string& bytes, int32_t expected, const char* file,
               std::vector<SourceError>& errors) {
  if (bytes.size() == static_cast<size_t>(expected)) return true;
  errors.push_back({file, 0, std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected)});
  return false;
}

// City numbers count from 1. The result is a view into city_file, so it must not outlive that
// string.
std::string_view Record(const std::string& city_file, int city_number) {
  return std::string_view(city_file).substr(static_cast<size_t>(CityRecordOffset(city_number)),
                                            kCityRecordSize);
}

// As Cp437ToUtf8, but code 0 written so that it comes back as code 0.
std::string NameInSource(std::string_view name) {
  std::string utf8;
  // Code 0 needs its own character because the city text has to build back to the same byte, and a
  // blank would come back as a blank.
  for (char c : name) AppendUtf8(c == '\0' ? kCodeZeroInSource : Cp437ToUnicode(static_cast<uint8_t>(c)), utf8);
  return utf8;
}

std::string CitiesText(const std::string& city_file) {
  std::string text(kCitiesHeader);
  if (city_file.find('\0') != std::string::npos) text += kCodeZeroNote;
  for (int city = 1; city <= kCityCount; ++city) {
    // The blanks that pad a record are cut, and a record of nothing but blanks becomes empty and
    // gets no line. Building fills unlisted numbers with blanks, so nothing is lost.
    const std::string name = TrimRight(Record(city_file, city));
    if (!name.empty()) text += std::to_string(city) + "," + QuoteField(NameInSource(name)) + "\n";
  }
  return text;
}

// A pass of its own, because the note has to stand above the entries it explains. It stops at the
// first such entry.
bool HasEntryPastTheRecords(const std::string& prefix_file) {
  for (int area_index = 1; area_index <= kAreaCodeCount; ++area_index) {
    for (int prefix = kFirstPrefix; prefix <= kLastPrefix; ++prefix) {
      // An entry is one byte, so it can hold 204 to 255 although there are only 203 records. These
      // entries are still dumped as they are.
      if (ByteAt(prefix_file, PrefixEntryOffset(area_index, prefix)) > kCityCount) return true;
    }
  }
  return false;
}

std::string PrefixesText(const std::string& prefix_file) {
  std::string text(kPrefixesHeader);
  if (HasEntryPastTheRecords(prefix_file)) text += kPastTheRecordsNote;
  for (int area_index = 1; area_index <= kAreaCodeCount; ++area_index) {
    const std::string area_code = AreaCodeText(static_cast<int16_t>(area_index));
    for (int prefix = kFirstPrefix; prefix <= kLastPrefix; ++prefix) {
      const uint8_t city = ByteAt(prefix_file, PrefixEntryOffset(area_index, prefix));
      // City 0 means unassigned, which is also what leaving the prefix out means. An entry of 17
      // for prefix 555 in area code 212 becomes "212,555,17". The loops fix the order of lines, so
      // equal files give equal text.
      if (city != 0) text += area_code + "," + std::to_string(prefix) + "," + std::to_string(city) + "\n";
    }
  }
  return text;
}

// The settings out of their range and the spare bytes that are not 0, as
// lines of their own.
std::string AsStoredLines(const std::string& prefix_file) {
  std::string lines;
  for (const SettingRule& rule : kSettingRules) {
    const int value = ByteAt(prefix_file, rule.offset);
    // The opposite of the test in SettingsText: each setting gets exactly one line, either there
    // under its plain name or here with the suffix. Changing one test without the other would drop
    // a setting or list it twice.
    if (!rule.accepts(value)) {
      lines += std::string(rule.name) + std::string(kAsStoredSuffix) + "," + std::to_string(value) + "\n";
    }
  }
  for (int16_t area_index = 1; area_index <= kAreaCodeCount; ++area_index) {
    const int value = ByteAt(prefix_file, SpareByteOffset(area_index));
    // Zero is what a build gives by default, so only other values need a line.
    if (value != 0) lines += std::string(kSparePrefix) + AreaCodeText(area_index) + "," + std::to_string(value) + "\n";
  }
  return lines;
}

std::string SettingsText(const std::string& prefix_file) {
  std::string text(kSettingsHeader);
  for (const SettingRule& rule : kSettingRules) {
    const int value = ByteAt(prefix_file, rule.offset);
    if (rule.accepts(value)) text += std::string(rule.name) + "," + std::to_string(value) + "\n";
  }
  const std::string as_stored = AsStoredLines(prefix_file);
  // The note appears only with lines below it, so a dump of ordinary data stays free of it.
  if (!as_stored.empty()) text += std::string(kAsStoredNote) + as_stored;
  return text;
}

}  // namespace

// Both sizes are checked before returning, so one run reports both faults. Nothing is decoded
// unless both are right, since the text functions index by fixed offsets. The result holds either
// sources or errors.
DumpResult DumpImage(const DataImage& image) {
  DumpResult result;
  CheckSize(image.prefix_file, kPrefixFileSize, kPrefixFileName, result.errors);
  CheckSize(image.city_file, kCityFileSize, kCityFileName, result.errors);
  if (!result.errors.empty()) return result;
  result.sources = SourceTexts{CitiesText(image.city_file), PrefixesText(image.prefix_file),
                               SettingsText(image.prefix_file)};
  return result;
}

}  // namespace dialmap
