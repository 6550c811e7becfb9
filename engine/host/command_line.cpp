/*
 * Turns the program's arguments into HostOptions in one pass from left to right, a repeated option
 * overwriting the earlier value. Problems do not stop the pass: each adds a message to
 * options.errors, so one run can report them all. Numbers are stored before their range is
 * checked, so the fields are meaningful only when errors is empty.
 */
#include "engine/host/command_line.h"

#include <charconv>
#include <cstdlib>

namespace engine {
namespace {

// The whole text must be a number: "12x" stops at the x and fails, though out already holds 12.
// Empty text, a leading space or plus sign, and values too large for int fail as well.
bool ParseInt(const std::string& text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // For empty text strtod leaves end at the start, which is also the end of the string, so
  // emptiness needs its own test.
  return !text.empty() && end == text.c_str() + text.size();
}

}  // namespace

HostOptions ParseCommandLine(int argc, const char* const* argv) {
  HostOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    size_t equals = arg.find('=');
    // Splits at the first equals sign and only after a double dash: "--data-dir=a=b" gives the
    // value "a=b", while "-h=1" stays whole and is unknown.
    bool inlineValue = arg.rfind("--", 0) == 0 && equals != std::string::npos;
    if (inlineValue) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    // Finds the value of the current option, inline or as the next argument. Taking the next one
    // moves the loop's own index, so with "--frames 30" the pass resumes after 30. On false the
    // error is already recorded, which is why callers test it before parsing and add no second
    // message.
    auto takeValue = [&](std::string& out) {
      if (inlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= argc) {
        options.errors.push_back(arg + " needs a value");
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--real-time") {
      options.realTime = true;
    } else if (arg == "--frames") {
      // Zero frames is allowed; a negative count is refused because it stands for "not given" in
      // HostOptions.
      if (takeValue(text) && (!ParseInt(text, options.frames) || options.frames < 0))
        options.errors.push_back("--frames needs a whole number of frames, not '" + text + "'");
    } else if (arg == "--seconds") {
      if (takeValue(text) && (!ParseDouble(text, options.seconds) || options.seconds < 0))
        options.errors.push_back("--seconds needs a number of seconds, not '" + text + "'");
    } else if (arg == "--step") {
      // Zero is excluded since it would never move the stepped clock; exactly 1 is accepted.
      if (takeValue(text) && (!ParseDouble(text, options.step) || options.step <= 0 || options.step > 1))
        options.errors.push_back("--step needs seconds between 0 and 1, not '" + text + "'");
    } else if (arg == "--data-dir") {
      takeValue(options.dataDir);
    } else if (arg == "--package") {
      takeValue(options.packageDir);
    } else if (arg == "--services") {
      takeValue(options.servicesDir);
    } else if (arg == "--screenshot") {
      // An empty path means "no screenshot" to the host, so giving one explicitly is reported
      // instead of being ignored.
      if (takeValue(options.screenshot) && options.screenshot.empty())
        options.errors.push_back("--screenshot needs a file path");
    } else if (arg == "--url") {
      takeValue(options.url);
    } else if (arg == "--window") {
      if (takeValue(text)) {
        size_t x = text.find('x');
        // "540x960" splits into 540 and 960; "540x960x2" fails because "960x2" is not a whole
        // number. Zero is refused, as it asks the window host for its default size.
        if (x == std::string::npos || !ParseInt(text.substr(0, x), options.windowWidth) ||
            !ParseInt(text.substr(x + 1), options.windowHeight) || options.windowWidth <= 0 || options.windowHeight <= 0)
          options.errors.push_back("--window needs WIDTHxHEIGHT, not '" + text + "'");
      }
    } else {
      options.errors.push_back("unknown option '" + arg + "'");
    }
  }
  return options;
}

// The defaults quoted here are plain text: the 10 seconds, the 1/60 step and the 540x960 window
// are set in the hosts and HostOptions, and must be changed together with this.
std::string HelpText(const std::string& program) {
  return "Usage: " + program + " [options]\n"
         "A doll dress-up game. Opens a window when a display is available.\n\n"
         "  --headless        run without a window (tests, benchmarks, CI)\n"
         "  --frames N        headless: stop after N frames\n"
         "  --seconds S       headless: stop after S seconds of game time (default 10)\n"
         "  --step S          seconds per frame of a fixed-step headless run (default 1/60)\n"
         "  --real-time       headless: follow the wall clock instead of fixed steps\n"
         "  --data-dir DIR    where saved games and pictures go\n"
         "                    (default $XDG_DATA_HOME/pellimore or ~/.local/share/pellimore)\n"
         "  --package DIR     the application package built by the content baker\n"
         "  --services DIR    folder of JSON files configuring the local service stand-ins\n"
         "  --url URL         open the game as if through this link\n"
         "  --window WxH      window size in pixels (default 540x960); F12 in the window\n"
         "                    saves a screenshot into the data folder's Screenshots folder\n"
         "  --screenshot PNG  headless: write the screen to this PNG file after the last frame\n"
         "  --help            show this text\n";
}

}  // namespace engine
