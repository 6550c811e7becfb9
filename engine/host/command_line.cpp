#include "engine/host/command_line.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

constexpr int kMaxWindowSide = 16384;

bool ParseInt(const std::string& text, int& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// A finite decimal number: digits, a point and an exponent, nothing else.
bool ParseDecimal(const std::string& text, double& out) {
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// "YYYY-MM-DDTHH:MM:SS" (or a space for the T), a valid local date and time.
bool ParseLocalTime(const std::string& text, DateTime& out) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
      text[13] != ':' || text[16] != ':')
    return false;
  int fields[6] = {};
  const size_t starts[6] = {0, 5, 8, 11, 14, 17};
  const size_t lengths[6] = {4, 2, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i)
    if (!ParseInt(text.substr(starts[i], lengths[i]), fields[i])) return false;
  if (!DateTime::IsValid(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5])) return false;
  out = DateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
  return true;
}

}  // namespace

HostOptions ParseCommandLine(int argc, const char* const* argv) {
  HostOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    size_t equals = arg.find('=');
    bool inlineValue = arg.rfind("--", 0) == 0 && equals != std::string::npos;
    if (inlineValue) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    // A value in the next argument; one that is itself an option means the value was left out.
    auto takeValue = [&](std::string& out) {
      if (inlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        options.errors.push_back(arg + " needs a value");
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto takeFolder = [&](std::string& out) {
      if (takeValue(out) && out.empty()) options.errors.push_back(arg + " needs a folder, not an empty text");
    };
    auto flag = [&](bool& out) {
      if (inlineValue)
        options.errors.push_back(arg + " takes no value");
      else
        out = true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      flag(options.help);
    } else if (arg == "--headless") {
      flag(options.headless);
    } else if (arg == "--real-time") {
      flag(options.realTime);
    } else if (arg == "--frames") {
      if (takeValue(text) && !ParseInt(text, options.frames))
        options.errors.push_back("--frames needs a whole number of frames, not '" + text + "'");
    } else if (arg == "--seconds") {
      if (takeValue(text) && (!ParseDecimal(text, options.seconds) || options.seconds < 0))
        options.errors.push_back("--seconds needs a decimal number of seconds, not '" + text + "'");
    } else if (arg == "--step") {
      if (takeValue(text) && (!ParseDecimal(text, options.step) || options.step <= 0 || options.step > 1))
        options.errors.push_back("--step needs decimal seconds above 0 and at most 1, not '" + text + "'");
    } else if (arg == "--local-time") {
      DateTime start;
      if (takeValue(text)) {
        if (ParseLocalTime(text, start))
          options.localTime = start;
        else
          options.errors.push_back("--local-time needs a date and time as YYYY-MM-DDTHH:MM:SS, not '" + text + "'");
      }
    } else if (arg == "--data-dir") {
      takeFolder(options.dataDir);
    } else if (arg == "--package") {
      takeFolder(options.packageDir);
    } else if (arg == "--services") {
      takeFolder(options.servicesDir);
    } else if (arg == "--screenshot") {
      if (takeValue(options.screenshot) && options.screenshot.empty())
        options.errors.push_back("--screenshot needs a file path");
    } else if (arg == "--url") {
      takeValue(options.url);
    } else if (arg == "--window") {
      if (takeValue(text)) {
        size_t x = text.find('x');
        if (x == std::string::npos || !ParseInt(text.substr(0, x), options.windowWidth) ||
            !ParseInt(text.substr(x + 1), options.windowHeight) || options.windowWidth <= 0 ||
            options.windowHeight <= 0 || options.windowWidth > kMaxWindowSide || options.windowHeight > kMaxWindowSide)
          options.errors.push_back("--window needs WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxWindowSide) +
                                   " pixels, not '" + text + "'");
      }
    } else {
      options.errors.push_back("unknown option '" + arg + "'");
    }
  }
  return options;
}

void CheckPaths(HostOptions& options) {
  namespace fs = std::filesystem;
  auto kind = [](const std::string& path) {
    std::error_code error;
    return fs::status(path, error).type();
  };
  auto folder = [&](const char* option, const std::string& path, bool mayBeMissing) {
    if (path.empty()) return;
    const fs::file_type type = kind(path);
    if (type == fs::file_type::directory || (mayBeMissing && type == fs::file_type::not_found)) return;
    options.errors.push_back(std::string(option) + " needs a folder; '" + path + "' " +
                             (type == fs::file_type::not_found ? "is not there" : "is not a folder"));
  };
  folder("--package", options.packageDir, false);
  folder("--services", options.servicesDir, false);
  folder("--data-dir", options.dataDir, true);
  if (!options.screenshot.empty() && kind(options.screenshot) == fs::file_type::directory)
    options.errors.push_back("--screenshot needs a file path; '" + options.screenshot + "' is a folder");
}

std::string HelpText(const std::string& program) {
  return "Usage: " + program + " [options]\n"
         "A doll dress-up game. Opens a window when a display is available.\n\n"
         "  --headless        run without a window (tests, benchmarks, CI)\n"
         "  --frames N        headless: stop after N frames\n"
         "  --seconds S       headless: stop after S seconds of game time (default 10)\n"
         "  --step S          seconds per frame of a fixed-step headless run, above 0 and at\n"
         "                    most 1 (default 1/60); the services answer on the same clock\n"
         "  --real-time       headless: follow the wall clock instead of fixed steps\n"
         "  --local-time T    fixed-step headless: the local date and time the run starts at,\n"
         "                    as YYYY-MM-DDTHH:MM:SS (default: the computer's)\n"
         "  --data-dir DIR    where saved games and pictures go\n"
         "                    (default $XDG_DATA_HOME/pellimore or ~/.local/share/pellimore)\n"
         "  --package DIR     the application package built by the content baker\n"
         "  --services DIR    folder of JSON files configuring the local service stand-ins\n"
         "  --url URL         open the game as if through this link\n"
         "  --window WxH      window size in pixels (default 540x960); F12 in the window\n"
         "                    saves a screenshot into the data folder's Screenshots folder\n"
         "  --screenshot PNG  headless: write the screen to this PNG file after the last frame\n"
         "  --help            show this text\n"
         "Numbers are decimal (0.02, 1e-3). A headless run with fixed steps is the same every\n"
         "time it is run with the same options and data folder.\n";
}

}  // namespace engine
