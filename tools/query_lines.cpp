/*
 * Takes input from a line of bytes to records in the sink. AnswerLines pulls lines from a
 * LineReader, AnswerInput turns each into code page 437, and Answer tidies it, splits it and has
 * its words looked up. A line that cannot be used becomes an error record naming its number, and
 * reading goes on.
 */
#include "tools/query_lines.h"

#include "text/cp437.h"
#include "tools/line_reader.h"

namespace dialmap {
namespace {

std::string LineName(int64_t number) { return "line " + std::to_string(number); }

// Expects single blanks: "212 555" has one blank and so two words. A blank at the end starts no
// further word.
size_t WordCount(std::string_view collapsed) {
  if (collapsed.empty()) return 0;
  size_t blanks = 0;
  for (char c : collapsed) blanks += c == ' ';
  return blanks + (collapsed.back() == ' ' ? 0 : 1);
}

// Blanks cut at both ends and runs of them shortened, as a typed line's.
std::string_view TidyLine(std::string_view line, std::string& storage) {
  // The result points into `line` or into `storage`, so it holds only until either changes.
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  if (line.find("  ") == std::string_view::npos) return line;
  storage = CollapseBlanks(line);
  return storage;
}

}  // namespace

void LineAnswerer::Answer(std::string_view cp437, int64_t line_number) {
  const std::string_view line = TidyLine(cp437, tidied_);
  const size_t count = FillQueryWords(line, words_);
  for (size_t i = 0; i < count; ++i) answerer_.Answer(words_[i], sink_);
  // Comes after the answers, so the error record follows those of the words that fitted.
  if (WordCount(line) > kWordListSize) {
    Refuse({}, LineName(line_number) + " has more than " +
                   std::to_string(kWordListSize) + " words; the rest are not answered");
  }
}

void LineAnswerer::RefuseLongLine(int64_t number) {
  Refuse({}, LineName(number) + " is longer than " + std::to_string(kMaxQueryLine) + " bytes");
}

void LineAnswerer::Refuse(std::string_view shown, const std::string& reason) {
  shown_.clear();
  AppendInputText(shown, shown_);
  sink_({shown_, "error", {}, {}, {}, {}, reason});
}

void LineAnswerer::AnswerInput(std::string_view utf8, int64_t number) {
  // The limit counts bytes as they came, before decoding.
  if (utf8.size() > kMaxQueryLine) {
    RefuseLongLine(number);
  } else if (IsAscii(utf8)) {  // no copy needed
    Answer(utf8, number);
  } else if (!Utf8ToCp437(utf8, decoded_)) {
    Refuse(decoded_, LineName(number) + " is not valid UTF-8");
  } else {
    Answer(decoded_, number);
  }
}

int AnswerLines(int fd, LineAnswerer& answerer, const std::function<bool()>& stop,
                std::function<void()> before_wait) {
  LineReader reader(fd, kMaxQueryLine, std::move(before_wait));
  std::string_view line;
  // Refused and empty lines are counted too, so a number in an error matches the input.
  for (int64_t number = 1; !stop(); ++number) {
    const LineReader::Result result = reader.Next(line);
    if (result == LineReader::Result::kEnd) return 0;
    if (result == LineReader::Result::kError) return reader.error();
    if (result == LineReader::Result::kTooLong) {
      answerer.RefuseLongLine(number);
    } else {
      answerer.AnswerInput(line, number);
    }
  }
  return 0;
}

}  // namespace dialmap
