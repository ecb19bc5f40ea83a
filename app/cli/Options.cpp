/*
 * Turns command line text into checked values for the level commands. ParseLevelOption and
 * ParseVideoOption handle one option at a time, fetch its value through OptionValue and pass it to
 * a parser that either returns a value in range or throws UsageError naming the option.
 * CheckTapTimes and CheckFrameBound compare options with one another, so they belong after the
 * whole command line has been read.
 */
#include "app/cli/Options.h"

#include <cmath>
#include <sstream>

#include "engine/WholeNumber.h"
#include "engine/compat/FromChars.h"

namespace cli {

namespace {
// Gives the stream's short form with six significant digits, so a limit of 0.0001 reads "0.0001"
// and 1e6 reads "1e+06".
std::string Number(float v) {
  std::ostringstream ss;
  ss << v;
  return ss.str();
}
}  // namespace

// On entry i is at the option and on return at its value, so the caller's loop needs only its
// usual step. The next argument is taken whatever it looks like, even if it starts with "--". The
// reference points into args.
const std::string& OptionValue(const std::vector<std::string>& args, size_t& i) {
  if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
  return args[++i];
}

int ParseInt(const std::string& option, const std::string& text, int min, int max) {
  int v = 0;
  const eng::WholeNumberFault fault = eng::ReadWholeNumber(text, v, min, max);
  if (fault != eng::WholeNumberFault::none)
    throw UsageError(option + ": " + eng::WholeNumberError(text, fault, min, max));
  return v;
}

float ParseSeconds(const std::string& option, const std::string& text, float min, float max) {
  float v = 0;
  auto r = eng::compat::FromChars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: for "1.5x" the parser stops at the x, and the value is
  // refused.
  const bool whole = !text.empty() && r.ptr == text.data() + text.size();
  // A number too large or too small for a float is let through here, because it is a number; the
  // next check reports it as out of range. So "abc" and "1e99" get different messages.
  if (!whole || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) || std::isnan(v))
    throw UsageError(option + ": \"" + text + "\" is not a number");
  if (r.ec == std::errc::result_out_of_range || !std::isfinite(v) || v < min || v > max)
    throw UsageError(option + ": " + text + " is out of range (" + Number(min) + " to " + Number(max) + ")");
  return v;
}

void ParseSize(const std::string& option, const std::string& text, int& w, int& h) {
  // Splits at the first x: "1280x720" gives 1280 and 720. If the height is bad, w has already been
  // set when the error is thrown.
  size_t x = text.find('x');
  if (x == std::string::npos) throw UsageError(option + ": \"" + text + "\" is not WIDTHxHEIGHT");
  w = ParseInt(option, text.substr(0, x), 1, 16384);
  h = ParseInt(option, text.substr(x + 1), 1, 16384);
}

Tap ParseTap(const std::string& text) {
  Tap t;
  std::string cell = text;
  if (size_t at = text.find('@'); at != std::string::npos) {
    cell = text.substr(0, at);
    t.at = ParseSeconds("--tap", text.substr(at + 1), 0, 1e6f);
  }
  size_t comma = cell.find(',');
  if (comma == std::string::npos) throw UsageError("--tap: \"" + text + "\" is not ROW,COL[@T]");
  t.row = ParseInt("--tap", cell.substr(0, comma), 0, 99);
  t.col = ParseInt("--tap", cell.substr(comma + 1), 0, 99);
  return t;
}

ZoomOption ParseZoom(const std::string& text) {
  // Unlike in a tap, the '@' is required here, and the factor stands before it: "2@3,4" is factor
  // 2 at row 3, column 4.
  const size_t at = text.find('@');
  if (at == std::string::npos) throw UsageError("--zoom: \"" + text + "\" is not FACTOR@ROW,COL");
  ZoomOption z;
  z.factor = ParseSeconds("--zoom", text.substr(0, at), 1, 100);
  const std::string cell = text.substr(at + 1);
  const size_t comma = cell.find(',');
  if (comma == std::string::npos) throw UsageError("--zoom: \"" + text + "\" is not FACTOR@ROW,COL");
  z.row = ParseInt("--zoom", cell.substr(0, comma), 0, 99);
  z.col = ParseInt("--zoom", cell.substr(comma + 1), 0, 99);
  return z;
}

Tap ParseClick(const std::string& text) {
  Tap t;
  t.uiPath = text;
  // The last '@' is the one that starts the time, so an object name may contain an '@' itself,
  // provided a time follows.
  if (size_t at = text.rfind('@'); at != std::string::npos) {
    t.uiPath = text.substr(0, at);
    t.at = ParseSeconds("--click", text.substr(at + 1), 0, 1e6f);
  }
  // Refuses paths with an empty part: nothing at all, a slash at either end, or two in a row. The
  // empty test comes first because front() and back() need a character.
  if (t.uiPath.empty() || t.uiPath.front() == '/' || t.uiPath.back() == '/' ||
      t.uiPath.find("//") != std::string::npos)
    throw UsageError("--click: \"" + text + "\" is not PATH[@T] (object names joined by '/')");
  return t;
}

void CheckTapTimes(const LevelOptions& opt) {
  // Looks only at taps that carry a time. The message is built from uiPath when there is one,
  // which tells a --click from a --tap.
  for (const Tap& t : opt.taps)
    if (t.at && *t.at > opt.maxSeconds)
      throw UsageError((t.uiPath.empty() ? "--tap " + std::to_string(t.row) + "," + std::to_string(t.col)
                                         : "--click " + t.uiPath) +
                       "@" + Number(*t.at) +
                       ": the time is beyond --max-seconds " + Number(opt.maxSeconds));
}

// Returns false with i unmoved when the option is not one of these, so the caller can try its own.
// On true, i is at the last argument used: the value, or the option itself for --cards.
bool ParseLevelOption(const std::vector<std::string>& args, size_t& i, LevelOptions& out) {
  // The reference stays on the option's name even after OptionValue has moved i, so the errors
  // below name the option and not its value.
  const std::string& a = args[i];
  if (a == "--mode") {
    out.mode = ParseInt(a, OptionValue(args, i), 1, 2);
  } else if (a == "--level") {
    out.level = ParseInt(a, OptionValue(args, i), 1, 1000000);
  } else if (a == "--level-file") {
    out.levelFile = OptionValue(args, i);
  } else if (a == "--tap") {
    out.taps.push_back(ParseTap(OptionValue(args, i)));
  } else if (a == "--click") {
    out.taps.push_back(ParseClick(OptionValue(args, i)));
  } else if (a == "--zoom") {
    out.zoom = ParseZoom(OptionValue(args, i));
  } else if (a == "--cards") {
    out.cards = true;
  } else if (a == "--dt") {
    // The lower limit also keeps dt above zero, which CheckFrameBound divides by.
    out.dt = ParseSeconds(a, OptionValue(args, i), 0.0001f, kMaxExactDt);
  } else if (a == "--screen") {
    ParseSize(a, OptionValue(args, i), out.screenWidth, out.screenHeight);
  } else if (a == "--max-seconds") {
    out.maxSeconds = ParseSeconds(a, OptionValue(args, i), 0, 1e5f);
  } else if (a == "--lang") {
    out.lang = OptionValue(args, i);
    if (out.lang != "zh" && out.lang != "en") throw UsageError("--lang: \"" + out.lang + "\" is not zh or en");
  } else if (a == "--store") {
    out.store = OptionValue(args, i);
    if (out.store->empty()) throw UsageError("--store needs a path");
  } else if (a == "--ads-config") {
    out.adsConfig = OptionValue(args, i);
    if (out.adsConfig->empty()) throw UsageError("--ads-config needs a path");
  } else {
    return false;
  }
  return true;
}

// Works like ParseLevelOption: false leaves i alone, and `video` is set only once the value is
// known to be one of the four words.
bool ParseVideoOption(const std::vector<std::string>& args, size_t& i, std::optional<std::string>& video) {
  if (args[i] != "--video") return false;
  const std::string& v = OptionValue(args, i);
  if (v != "reward" && v != "closed" && v != "nofill" && v != "playfail")
    throw UsageError("--video: \"" + v + "\" is not reward, closed, nofill or playfail");
  video = v;
  return true;
}

void CheckFrameBound(const LevelOptions& opt) {
  // Each wait (play opening, every tap, the end) lasts up to --max-seconds.
  const double waits = static_cast<double>(opt.taps.size()) + 3;
  // Rounds the frames of one wait up, then multiplies: 10 seconds at a dt of 0.03125 are 320
  // frames, and two taps make five waits, so 1600 frames. Doubles are used because long limits
  // with a tiny dt could overflow an int.
  const double frames = std::ceil(static_cast<double>(opt.maxSeconds) / opt.dt) * waits;
  if (frames > kMaxFrames)
    throw UsageError("--max-seconds " + Number(opt.maxSeconds) + " at --dt " + Number(opt.dt) +
                     " may run " + std::to_string(static_cast<long long>(frames)) + " frames, more than " + std::to_string(kMaxFrames) +
                     "; give a longer --dt or fewer --max-seconds");
}

}  // namespace cli
